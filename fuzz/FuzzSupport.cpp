/*
 * Keeps the state every fuzz target shares for the whole process: one Process object, made on
 * first use and never freed, holding the Qt core application, a temporary folder and the shop
 * fixture. FuzzProcessSetUp makes the application and folder once; FuzzShop makes the fixture on
 * its first call; FuzzScratch opens a transaction on the shop's database through its Impl.
 * RunFuzzTarget swallows AppError and AbortError, so only other exceptions reach the fuzzer.
 */
#include "FuzzSupport.h"
#include "core/data/DataModule.h"
#include "core/foundation/AppError.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct Process {
    int argc = 1;
    char name[16] = "qelvo-fuzz";
    char *argv[2] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<BillFixture> shop;
};

Process &TheProcess()
{
    // Never destroyed: libFuzzer leaves through exit(), after which nothing may still run.
    static Process *process = new Process;
    return *process;
}

} // namespace

void FuzzProcessSetUp()
{
    Process &p = TheProcess();
    // A second call finds the application already made and changes nothing.
    if (p.app)
        return;
    // A quiet run: Qt's own warnings (a bad plugin path) are no findings.
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    p.app = std::make_unique<QCoreApplication>(p.argc, p.argv);
    p.folder = std::make_unique<QTemporaryDir>();
}

BillFixture &FuzzShop()
{
    Process &p = TheProcess();
    if (!p.shop)
        p.shop = std::make_unique<BillFixture>();
    return *p.shop;
}

struct FuzzScratch::Impl {
    explicit Impl(const QSqlDatabase &db) : transaction(db) {}
    TTransaction transaction;
};

FuzzScratch::FuzzScratch() : m_impl(new Impl(FuzzShop().op().database())) {}
FuzzScratch::~FuzzScratch() { delete m_impl; }

// The folder exists only after FuzzProcessSetUp, so this must not be called before it.
QString FuzzFolder() { return TheProcess().folder->path() + QLatin1Char('/'); }

void FuzzCheck(bool condition, const char *what)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

void RunFuzzTarget(void (*target)(const FuzzInput &), const uint8_t *data, size_t size)
{
    try {
        target(FuzzInput(data, size));
    } catch (const AppError &) {
    } catch (const AbortError &) {
    }
}
