#pragma once
#include <QString>
#include <QStringList>
#include <functional>

class TRecordView;

// Finding rows of a list by what a clerk types: part of a code or a name, or the pinyin of a
// Chinese name — its initials ("zs" finds 张三) or its spelling ("zhangs"). Han characters take
// their common reading, one at a time, so a polyphone may read otherwise than in its word; the
// name itself is matched as well, so typing the characters always finds it.

// 张三 → "zs"; characters other than Han pass through (lower case), blanks and punctuation go.
QString PinyinInitials(const QString &text);
// 张三 → "zhangsan"; ü is spelled "v", as pinyin keyboards type it (绿 → "lv").
QString PinyinSpelling(const QString &text);
// Loads the pinyin tables in the background, so that the first search typed does not wait for
// them (about a second on a busy machine). Harmless to call again.
void PreparePinyin();

class TTextSearch {
public:
    explicit TTextSearch(const QString &query = QString());
    bool isEmpty() const { return m_query.isEmpty(); }
    // Case and full-width/half-width forms are ignored ("ｇｙｓ" finds "GYS001").
    bool matches(const QString &text) const;

private:
    QString m_query;
    bool m_pinyinQuery = false;   // letters and digits only: may be pinyin
};

// The search filter of a list over the given columns: a row is kept when one of them matches.
// An empty query gives no filter (nullptr), which shows every row.
std::function<bool(const TRecordView &)> SearchFilter(const QString &query, const QStringList &columns);
