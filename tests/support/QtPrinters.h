#pragma once
// GoogleTest prints Qt values as text instead of object bytes: a failed EXPECT_EQ on Chinese
// texts shows the texts. Included into every test file by the build.
#include <QString>
#include <QVariant>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

inline void PrintTo(const QVariant &value, std::ostream *os)
{
    if (value.isNull())
        *os << "null";
    else
        *os << value.typeName() << '(' << value.toString().toStdString() << ')';
}
