/*
 * Checks that FindCalculatorProgram looks for a calculator on PATH and prefers galculator to
 * xcalc, and that StartCalculator shows exactly one message naming gnome-calculator when none is
 * found. Each test points PATH at an empty temporary folder and then places scripts there.
 */
#include "ScriptedMessages.h"
#include "core/shell/Calculator.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Points PATH at one folder for the life of the object.
class OnlyPath {
public:
    // The old PATH is saved before it is replaced, so the destructor can restore it even when an
    // assertion ends the test early.
    explicit OnlyPath(const QString &dir) : m_saved(qgetenv("PATH")) { qputenv("PATH", QFile::encodeName(dir)); }
    ~OnlyPath() { qputenv("PATH", m_saved); }

private:
    QByteArray m_saved;
};

void MakeProgram(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\nexit 0\n");
    f.close();
    // Owner read, write and execute bits make the script runnable.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
} // namespace

TEST(Calculator, TheDesktopsCalculatorIsFoundOnThePathInOrderOfPreference)
{
    QTemporaryDir dir;
    OnlyPath path(dir.path());
    EXPECT_TRUE(FindCalculatorProgram().isEmpty());

    MakeProgram(dir.filePath(QStringLiteral("xcalc")));
    EXPECT_EQ(FindCalculatorProgram(), dir.filePath(QStringLiteral("xcalc")));
    // Once both exist galculator is returned, even though xcalc was made first.
    MakeProgram(dir.filePath(QStringLiteral("galculator")));
    EXPECT_EQ(FindCalculatorProgram(), dir.filePath(QStringLiteral("galculator")));
}

TEST(Calculator, WithoutACalculatorTheUserIsToldWhatToInstall)
{
    QTemporaryDir dir;
    OnlyPath path(dir.path());
    ScriptedMessages messages;
    StartCalculator();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.last().contains(QStringLiteral("gnome-calculator")));
}
