#pragma once
// What every fuzz target shares: the process set up once (a Qt core application, a small shop
// in a temporary account set), the input as bytes or text, and a check that aborts — the
// fuzzer then keeps the input that broke it.
//
// A target is one file fuzz/<reader>.cpp:
//
//     #include "FuzzSupport.h"
//     QELVO_FUZZ_TARGET(input) { ...feed input.bytes() or input.text() to the reader... }
//
// and one line qelvo_fuzz_target(<reader>) in fuzz/CMakeLists.txt; seeds go in
// fuzz/corpus/<reader>/ (any files; an empty folder is made when there is none).
#include "BillFixture.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

class FuzzInput {
public:
    FuzzInput(const uint8_t *data, size_t size) : m_bytes(reinterpret_cast<const char *>(data), qsizetype(size)) {}
    const QByteArray &bytes() const { return m_bytes; }
    // UTF-8, as a file or a scanner would hand it over (invalid sequences become U+FFFD).
    QString text() const { return QString::fromUtf8(m_bytes); }
    // The first byte (0 when there is none), for targets that pick a variant from it; the rest
    // as bytes and text.
    uint8_t selector() const { return m_bytes.isEmpty() ? 0 : uint8_t(m_bytes.at(0)); }
    QByteArray restBytes() const { return m_bytes.mid(1); }
    QString restText() const { return QString::fromUtf8(restBytes()); }

private:
    QByteArray m_bytes;
};

// The small shop of the bill tests (two stores, two styles A100 and B200, black and white,
// the template's sizes), made once per process and open as the current account set. Targets
// that write run inside FuzzScratch, so every input meets the same shop.
BillFixture &FuzzShop();

// A transaction that is always rolled back.
class FuzzScratch {
public:
    FuzzScratch();
    ~FuzzScratch();
    FuzzScratch(const FuzzScratch &) = delete;
    FuzzScratch &operator=(const FuzzScratch &) = delete;

private:
    struct Impl;
    Impl *m_impl;
};

// A folder of the process's own, removed at exit, for readers that take a file.
QString FuzzFolder();

// Aborts with the message when the condition fails: a broken promise of the reader.
void FuzzCheck(bool condition, const char *what);

void FuzzProcessSetUp();
void RunFuzzTarget(void (*target)(const FuzzInput &), const uint8_t *data, size_t size);

// Expected refusals (AppError, AbortError) are the reader doing its job; anything else escapes
// and the fuzzer reports it.
#define QELVO_FUZZ_TARGET(input)                                                                  \
    static void QelvoFuzzTarget(const FuzzInput &input);                                          \
    extern "C" int LLVMFuzzerInitialize(int *, char ***)                                          \
    {                                                                                             \
        FuzzProcessSetUp();                                                                       \
        return 0;                                                                                 \
    }                                                                                             \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)                       \
    {                                                                                             \
        RunFuzzTarget(&QelvoFuzzTarget, data, size);                                              \
        return 0;                                                                                 \
    }                                                                                             \
    static void QelvoFuzzTarget(const FuzzInput &input)
