/*
 * Orders text by ICU's "zh" collation, opened once per strength and shared: one strength ignores
 * case, the other puts capitals first. Sort keys, direct comparison and the SQLite collation all
 * take their collator from SharedCollator. Each of them falls back to code-point order when ICU
 * cannot open the locale.
 */
#include "core/data/TextCollation.h"

#include <sqlite3.h>
#include <unicode/ucol.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

struct CollatorCloser {
    void operator()(UCollator *c) const { ucol_close(c); }
};
using Collator = std::unique_ptr<UCollator, CollatorCloser>;

Collator OpenCollator(bool caseInsensitive)
{
    UErrorCode status = U_ZERO_ERROR;
    Collator c(ucol_open("zh", &status));
    if (U_FAILURE(status) || !c)
        return nullptr;
    // Normalization makes composed and decomposed forms of a character compare alike. Secondary
    // strength ignores case; tertiary strength with upper first orders A before a.
    ucol_setAttribute(c.get(), UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    if (caseInsensitive) {
        ucol_setAttribute(c.get(), UCOL_STRENGTH, UCOL_SECONDARY, &status);
    } else {
        ucol_setAttribute(c.get(), UCOL_STRENGTH, UCOL_TERTIARY, &status);
        ucol_setAttribute(c.get(), UCOL_CASE_FIRST, UCOL_UPPER_FIRST, &status);
    }
    return c;
}

// Opened once and only read afterwards: ICU collators may be shared for comparing.
const UCollator *SharedCollator(bool caseInsensitive)
{
    // Function-local statics are initialised once, thread-safely, on the first call, so a null
    // collator stays null and its fallback holds for the whole run.
    static const Collator folding = OpenCollator(true);
    static const Collator exact = OpenCollator(false);
    return caseInsensitive ? folding.get() : exact.get();
}

const UChar *Chars(QStringView text) { return reinterpret_cast<const UChar *>(text.utf16()); }

// SQLite passes UTF-8 bytes with lengths and no terminating zero. Without a collator it compares
// bytes over the shorter length, then puts the shorter text first, e.g. "ab" before "abc".
int PinyinCompare(void *, int lengthA, const void *a, int lengthB, const void *b)
{
    if (!SharedCollator(true)) {
        const int c = memcmp(a, b, size_t(std::min(lengthA, lengthB)));
        return c != 0 ? c : lengthA - lengthB;
    }
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult r = ucol_strcollUTF8(SharedCollator(true), static_cast<const char *>(a), lengthA,
                                                static_cast<const char *>(b), lengthB, &status);
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

} // namespace

int AppendTextSortKey(QStringView text, bool caseInsensitive, std::string &keys)
{
    const UCollator *collator = SharedCollator(caseInsensitive);
    if (!collator) {   // no ICU data: code-point order, as before
        // The zero byte after each key puts a text before any longer text it begins, under memcmp.
        const QByteArray bytes = (caseInsensitive ? text.toString().toCaseFolded() : text.toString()).toUtf8();
        keys.append(bytes.constData(), size_t(bytes.size()));
        keys.push_back('\0');
        return int(bytes.size()) + 1;
    }
    const size_t at = keys.size();
    // Room starts at four bytes per UTF-16 unit plus 16; when ICU reports more, the buffer grows
    // to exactly that and the key is made again. The final resize trims unused room, so keys stay
    // packed back to back.
    int room = int(text.size()) * 4 + 16;
    keys.resize(at + size_t(room));
    // The length includes the key's terminating zero, which stays in: it sorts first.
    int needed = ucol_getSortKey(collator, Chars(text), int(text.size()), reinterpret_cast<uint8_t *>(&keys[at]), room);
    if (needed > room) {
        room = needed;
        keys.resize(at + size_t(room));
        needed = ucol_getSortKey(collator, Chars(text), int(text.size()), reinterpret_cast<uint8_t *>(&keys[at]), room);
    }
    keys.resize(at + size_t(needed));
    return needed;
}

int CompareTextOrder(QStringView a, QStringView b, bool caseInsensitive)
{
    const UCollator *collator = SharedCollator(caseInsensitive);
    if (!collator)
        return a.compare(b, caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    const UCollationResult r = ucol_strcoll(collator, Chars(a), int(a.size()), Chars(b), int(b.size()));
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

void RegisterPinyinCollation(sqlite3 *db)
{
    if (db)
        sqlite3_create_collation_v2(db, kPinyinCollation, SQLITE_UTF8, nullptr, &PinyinCompare, nullptr);
}
