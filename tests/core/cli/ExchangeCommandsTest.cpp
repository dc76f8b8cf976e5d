// The exchange commands between two real account sets: exports, imports that a repeat leaves
// byte for byte as they were, refusals that change nothing, and an import killed half-way.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

struct CliResult {
    int exitCode;
    QString out;
    QString err;
};

// Waits up to five minutes, since a set with a year of bills takes time to export and import. A
// crash or kill reports -1.
CliResult Cli(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(QELVO_BIN_DIR "/qelvo-cli"), args);
    p.waitForFinished(300000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Runs the sqlite3 shell on a database file and returns what it prints. A .dump of the whole file
// is how the tests compare two states byte for byte.
QString Sqlite(const QString &file, const QString &command)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {file, command});
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Copies a directory tree recursively, hidden entries included, but leaves out every file whose
// name ends in -inuse.
void CopyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo &entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.isDir())
            CopyTree(entry.filePath(), QDir(to).filePath(entry.fileName()));
        else if (!entry.fileName().endsWith(QLatin1String("-inuse")))
            QFile::copy(entry.filePath(), QDir(to).filePath(entry.fileName()));
    }
}

// Two account sets in one data directory: the head office with a year of bills, and a shop's
// copy with none of its own.
class TwoSets {
public:
    // Both sets get two stores and twelve styles. Only the head office, code ho, gets bills, for
    // the given number of years.
    TwoSets(int years = 1)
    {
        EXPECT_EQ(Cli({"demo", "--data", data(), "--code", "ho", "--stores", "2", "--styles", "12",
                       "--years", QString::number(years)}).exitCode, 0);
        EXPECT_EQ(Cli({"demo", "--data", data(), "--code", "shop", "--stores", "2", "--styles", "12", "--years", "0"})
                      .exitCode, 0);
    }
    // Every set lives under data/, while the export folders sit beside it in the temporary
    // directory.
    QString data() const { return m_dir.path() + QStringLiteral("/data"); }
    QString folder(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }
    QString file(const QString &code, const QString &dataDir = QString()) const
    {
        // An empty dataDir means the shared data directory. Tests pass a copied one to work on a
        // duplicate.
        return (dataDir.isEmpty() ? data() : dataDir) + QLatin1Char('/') + code + QStringLiteral("/spData.mdb");
    }
    CliResult run(QStringList args, const QString &dataDir = QString()) const
    {
        return Cli(args << QStringLiteral("--data") << (dataDir.isEmpty() ? data() : dataDir));
    }
    QString dump(const QString &code, const QString &dataDir = QString()) const
    {
        return Sqlite(file(code, dataDir), QStringLiteral(".dump"));
    }
    // The first day of the head office's last `days` days of bills.
    QString since(int days) const
    {
        // The last sale date's first ten characters are read as yyyy-MM-dd. Adding 1 − days gives
        // a window that includes the last day, so a last sale on 2024-06-30 with 30 days starts on
        // 2024-06-01.
        const QString last = Sqlite(file(QStringLiteral("ho")), QStringLiteral("select max(dDate) from Sell")).trimmed();
        return QDate::fromString(last.left(10), QStringLiteral("yyyy-MM-dd")).addDays(1 - days).toString(QStringLiteral("yyyy-MM-dd"));
    }
    QString shopName() const
    {
        // Store 2 of the head office stands for the shop.
        return Sqlite(file(QStringLiteral("ho")), QStringLiteral("select cStoName from Store where StoreID=2")).trimmed();
    }

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST(ExchangeCommands, BaseAndBillsGoFromOneSetToAnotherAndARepeatLeavesItByteForByte)
{
    TwoSets sets;
    CliResult r = sets.run({"exchange", "export-base", "ho", sets.folder("base")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(sets.folder("base") + "/INVENTORY.DAT"));
    // Only transfers and sales of the shop's store from the last 30 days are exported.
    r = sets.run({"exchange", "export-bills", "ho", sets.folder("bills"), "--store", sets.shopName(), "--kind",
                  "transfer,sale", "--from", sets.since(30)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("调拨单")) << r.out.toStdString();
    // Six files are written for the two kinds.
    EXPECT_EQ(QDir(sets.folder("bills")).entryList(QDir::Files).size(), 6);

    // A dry run says what would come and writes nothing.
    const QString empty = sets.dump("shop");
    // The dump taken just before is compared afterwards to show the dry run wrote nothing.
    r = sets.run({"exchange", "import", "shop", sets.folder("bills"), "--dry-run"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("试运行")) << r.out.toStdString();
    EXPECT_EQ(sets.dump("shop"), empty);

    // Base data is imported before the bills.
    ASSERT_EQ(sets.run({"exchange", "import", "shop", sets.folder("base")}).exitCode, 0);
    r = sets.run({"exchange", "import", "shop", sets.folder("bills")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("新增 调拨单")) << r.out.toStdString();
    const QString imported = sets.dump("shop");
    // Importing each folder a second time must add nothing and leave the dump identical.
    for (const char *folder : {"base", "bills"}) {
        r = sets.run({"exchange", "import", "shop", sets.folder(folder)});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_FALSE(r.out.contains("新增")) << r.out.toStdString();
        EXPECT_EQ(sets.dump("shop"), imported) << folder;
    }
    // The stock the import left is what a rebuild from the bills makes.
    ASSERT_EQ(sets.run({"stock", "recalc", "shop"}).exitCode, 0);
    EXPECT_EQ(sets.dump("shop"), imported);

    // The shop's own sales go up; what came down does not go up again.
    r = sets.run({"exchange", "export-bills", "shop", sets.folder("up"), "--store", sets.shopName()});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString head = sets.dump("ho");
    r = sets.run({"exchange", "import", "ho", sets.folder("up")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("跳过")) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("新增")) << r.out.toStdString();
    EXPECT_EQ(sets.dump("ho"), head);
}

TEST(ExchangeCommands, ARefusedImportSaysWhyExitsOneAndChangesNothing)
{
    // No years of bills, since this test needs only base data.
    TwoSets sets(0);
    ASSERT_EQ(sets.run({"exchange", "export-base", "ho", sets.folder("base")}).exitCode, 0);
    QFile file(sets.folder("base") + "/CUSTOMER.DAT");
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Cutting the customer file to half its size leaves it incomplete.
    file.resize(file.size() / 2);
    file.close();
    const QString before = sets.dump("shop");
    // The import names the broken file and exits 1, and the shop's dump stays as before.
    CliResult r = sets.run({"exchange", "import", "shop", sets.folder("base")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("CUSTOMER.DAT")) << r.err.toStdString();
    EXPECT_EQ(sets.dump("shop"), before);

    // Opening stock is not an exchange kind, and the error lists the kinds that are.
    r = sets.run({"exchange", "export-bills", "ho", sets.folder("x"), "--kind", "opening"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("purchase|purback|transfer|count|sale|sellback")) << r.err.toStdString();
    // A missing folder argument and an option the command does not take are usage errors with exit
    // 2. A folder that does not exist is a refusal with exit 1.
    EXPECT_EQ(sets.run({"exchange", "import", "shop"}).exitCode, 2);
    EXPECT_EQ(sets.run({"exchange", "export-base", "ho", sets.folder("y"), "--dry-run"}).exitCode, 2);
    EXPECT_EQ(sets.run({"exchange", "import", "shop", sets.folder("nowhere")}).exitCode, 1);
}

// The process is killed at several moments of an import: the set is always as before or as
// after, its stock is what a rebuild makes, and the database is sound.
TEST(ExchangeCommands, AnImportKilledHalfWayLeavesTheSetAsBeforeOrAsAfter)
{
    TwoSets sets;
    ASSERT_EQ(sets.run({"exchange", "export-base", "ho", sets.folder("base")}).exitCode, 0);
    ASSERT_EQ(sets.run({"exchange", "export-bills", "ho", sets.folder("bills"), "--from", sets.since(120)}).exitCode, 0);
    ASSERT_EQ(sets.run({"exchange", "import", "shop", sets.folder("base")}).exitCode, 0);
    // This is the shop with base data only.
    const QString before = sets.dump("shop");

    const QString finished = sets.folder("finished");
    // The full import runs on a copy, so the shared set stays at the before state while the after
    // state becomes known.
    CopyTree(sets.data(), finished);
    ASSERT_EQ(sets.run({"exchange", "import", "shop", sets.folder("bills")}, finished).exitCode, 0);
    const QString after = sets.dump("shop", finished);
    // If the import changed nothing, the before and after states could not be told apart.
    ASSERT_NE(after, before);

    int killedMidway = 0;
    for (int delay : {100, 300, 700}) {
        SCOPED_TRACE(delay);
        // Each delay works on its own fresh copy of the data directory.
        const QString copy = sets.folder(QStringLiteral("killed-%1").arg(delay));
        CopyTree(sets.data(), copy);
        QProcess p;
        p.start(QStringLiteral(QELVO_BIN_DIR "/qelvo-cli"),
                {"exchange", "import", "shop", sets.folder("bills"), "--data", copy});
        ASSERT_TRUE(p.waitForStarted());
        QThread::msleep(delay);
        p.kill();
        p.waitForFinished();
        const QString state = sets.dump("shop", copy);
        // Only one of the two whole states is allowed, never a mix.
        EXPECT_TRUE(state == before || state == after);
        // Each kill that leaves the before state is counted.
        killedMidway += state == before ? 1 : 0;
        // The sqlite3 integrity check must print ok for the killed file.
        EXPECT_EQ(Sqlite(sets.file("shop", copy), "pragma integrity_check").trimmed(), "ok");
        ASSERT_EQ(sets.run({"stock", "recalc", "shop"}, copy).exitCode, 0);
        // A stock rebuild changes nothing, whichever state the kill left.
        EXPECT_EQ(sets.dump("shop", copy), state);
    }
    // At least the shortest wait catches the import at work.
    EXPECT_GT(killedMidway, 0);
}
