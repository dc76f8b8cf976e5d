#pragma once
#include <QStringView>
#include <string>

struct sqlite3;

// The order of text the users of the program expect: Chinese characters by their pinyin (ICU's
// collation for zh: 阿 宋 孙 唐 张 周), Latin letters alphabetically among them, digits before
// letters, so codes of one length keep their order. Without regard to case "a" and "A" are
// equal; with it a capital comes before its small letter (A a B b).
//
// Equality is not this: finding a row or a second code compares as the database does (NOCASE,
// QString::compare), never by collation, which holds some different texts equal.

// Appends to `keys` a key whose bytes compare (memcmp) as the texts collate, and returns its
// length. A sorting dataset makes one per record into one buffer: a key per comparison, or an
// allocation per record, would make sorting many records several times slower.
int AppendTextSortKey(QStringView text, bool caseInsensitive, std::string &keys);
int CompareTextOrder(QStringView a, QStringView b, bool caseInsensitive);

// The collation name SQL uses for the same order, without regard to case: "order by cName
// collate pinyin". PostgreSQL gets a collation of that name (ICU, zh) when it comes.
inline constexpr const char kPinyinCollation[] = "pinyin";
// Registers it on one SQLite connection; every connection needs its own registration.
void RegisterPinyinCollation(sqlite3 *db);
