#include "core/data/TextSearch.h"
#include "core/data/DataSet.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <memory>
#include <mutex>
#include <thread>

#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace {

// One syllable per Han character, looked up once: ICU's transliterators are slow to build and
// not cheap to run, and a list of thousands of names uses only a few thousand characters.
class PinyinTable {
public:
    static PinyinTable &instance()
    {
        // Never destroyed: the loading thread may still run while the program ends.
        static auto *table = new PinyinTable;
        return *table;
    }

    // The toneless syllable of a Han character ("" when ICU has none).
    QString syllable(char32_t ch)
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_syllables.constFind(ch);
        if (found != m_syllables.constEnd())
            return *found;
        load();
        QString result;
        if (m_hanLatin && m_latinAscii) {
            icu::UnicodeString text{static_cast<UChar32>(ch)};
            m_hanLatin->transliterate(text);
            // ü before its accents go: pinyin keyboards type it as v
            for (const UChar32 u : {0x00FC, 0x01D6, 0x01D8, 0x01DA, 0x01DC})
                text.findAndReplace(icu::UnicodeString(u), icu::UnicodeString(UChar32('v')));
            m_latinAscii->transliterate(text);
            std::string utf8;
            text.toUTF8String(utf8);
            result = QString::fromUtf8(utf8).trimmed().toLower();
            // an unknown character comes back as itself: no syllable
            if (result.isEmpty() || !result.at(0).isLetter() || result.at(0).unicode() > 127)
                result.clear();
        }
        m_syllables.insert(ch, result);
        return result;
    }

    void load()
    {
        if (m_loaded)
            return;
        m_loaded = true;
        UErrorCode status = U_ZERO_ERROR;
        m_hanLatin.reset(icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            m_hanLatin.reset();
        status = U_ZERO_ERROR;
        m_latinAscii.reset(icu::Transliterator::createInstance("Latin-ASCII", UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            m_latinAscii.reset();
    }

    void loadLocked()
    {
        QMutexLocker lock(&m_mutex);
        load();
    }

private:
    QMutex m_mutex;
    bool m_loaded = false;
    std::unique_ptr<icu::Transliterator> m_hanLatin;
    std::unique_ptr<icu::Transliterator> m_latinAscii;
    QHash<char32_t, QString> m_syllables;
};

bool IsHan(char32_t ch) { return QChar::script(ch) == QChar::Script_Han; }

bool HasHan(const QString &text)
{
    for (const uint ch : text.toUcs4())
        if (IsHan(ch))
            return true;
    return false;
}

QString Folded(const QString &text) { return text.normalized(QString::NormalizationForm_KC).toCaseFolded(); }

// The pinyin of a folded text, each Han character as `part` of its syllable, other letters and
// digits as they are.
template <class Part> QString Pinyin(const QString &folded, Part part)
{
    QString out;
    for (const uint code : folded.toUcs4()) {
        const char32_t ch = code;
        if (IsHan(ch)) {
            const QString syllable = PinyinTable::instance().syllable(ch);
            if (!syllable.isEmpty())
                out += part(syllable);
        } else if (QChar::isLetterOrNumber(ch)) {
            out += QString::fromUcs4(&ch, 1);
        }
    }
    return out;
}

} // namespace

namespace {
QString Initial(const QString &syllable) { return syllable.left(1); }
QString Whole(const QString &syllable) { return syllable; }
} // namespace

QString PinyinInitials(const QString &text) { return Pinyin(Folded(text), Initial); }

QString PinyinSpelling(const QString &text) { return Pinyin(Folded(text), Whole); }

void PreparePinyin()
{
    static std::once_flag started;
    std::call_once(started, [] { std::thread([] { PinyinTable::instance().loadLocked(); }).detach(); });
}

TTextSearch::TTextSearch(const QString &query) : m_query(Folded(query.trimmed()))
{
    m_pinyinQuery = !m_query.isEmpty();
    for (const QChar ch : std::as_const(m_query))
        if (ch.unicode() > 127 || !ch.isLetterOrNumber())
            m_pinyinQuery = false;
}

bool TTextSearch::matches(const QString &text) const
{
    if (m_query.isEmpty())
        return true;
    if (text.isEmpty())
        return false;
    const QString folded = Folded(text);
    if (folded.contains(m_query))
        return true;
    if (!m_pinyinQuery || !HasHan(folded))
        return false;
    return Pinyin(folded, Initial).contains(m_query) || Pinyin(folded, Whole).contains(m_query);
}

std::function<bool(const TRecordView &)> SearchFilter(const QString &query, const QStringList &columns)
{
    const TTextSearch search(query);
    if (search.isEmpty())
        return nullptr;
    return [search, columns](const TRecordView &row) {
        for (const QString &column : columns)
            if (search.matches(row.value(column).toString()))
                return true;
        return false;
    };
}
