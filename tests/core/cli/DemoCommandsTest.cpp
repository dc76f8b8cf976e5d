/*
 * Runs the program's demo command and its help in child processes. The tests check which calls
 * make a set and which leave one alone, and which exit code and stream each mistake uses.
 */
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
struct Result {
    int exitCode;
    QString out;
    QString err;
};

Result Demo(const QStringList &args)
{
    QProcess p;
    // Every call goes through the demo command, and the caller adds only its options.
    p.start(QStringLiteral(QELVO_BIN_DIR "/qelvo-cli"), QStringList{QStringLiteral("demo")} + args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}
} // namespace

// The run script calls "demo --if-missing" before every start: the first call makes the set,
// every later one must leave it alone and still succeed.
TEST(DemoCommand, IfMissingMakesTheSetOnceAndThenLeavesItAlone)
{
    QTemporaryDir dir;
    // A small set with no years of bills keeps each run short.
    const QStringList small = {"--data", dir.path(), "--stores", "2", "--styles", "25", "--years", "0"};
    Result r = Demo(QStringList{"--if-missing"} + small);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("演示帐套"))) << r.out.toStdString();

    // The second call finds the set, reports that it exists and still exits 0.
    r = Demo(QStringList{"--if-missing"} + small);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("已存在")));

    // Exit 1 marks a refused request, and exit 2 marks an option the program does not know.
    EXPECT_EQ(Demo(small).exitCode, 1);                                  // asked to make it again
    EXPECT_EQ(Demo(small + QStringList{"--styles", "many"}).exitCode, 1); // not a number
    EXPECT_EQ(Demo(small + QStringList{"--colour"}).exitCode, 2);         // no such option

    // A second set with its own code and name goes beside the first in the same directory.
    r = Demo({"--data", dir.path(), "--code", "big", "--name", "大帐套", "--stores", "30", "--styles", "500",
              "--years", "0"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QProcess list;
    list.start(QStringLiteral(QELVO_BIN_DIR "/qelvo-cli"), {"list-sets", "--data", dir.path()});
    list.waitForFinished(60000);
    const QString sets = QString::fromUtf8(list.readAllStandardOutput());
    // list-sets shows both codes, each followed by a tab and its name.
    EXPECT_TRUE(sets.contains(QStringLiteral("demo\t演示帐套"))) << sets.toStdString();
    EXPECT_TRUE(sets.contains(QStringLiteral("big\t大帐套"))) << sets.toStdString();
}

// "--help" is a question, not a mistake: the usage goes to standard output and the call succeeds.
TEST(DemoCommand, HelpIsAnsweredOnStandardOutput)
{
    const QString cli = QStringLiteral(QELVO_BIN_DIR "/qelvo-cli");
    struct Case {
        QStringList args;
        const char *mustShow;
    };
    const Case cases[] = {
        {{"--help"}, "demo [--if-missing]"},
        {{"help"}, "list-sets"},
        {{"demo", "--help"}, "--stores N"},
    };
    // Each way of asking for help exits 0 and prints the expected text on standard output.
    for (const Case &c : cases) {
        QProcess p;
        p.start(cli, c.args);
        p.waitForFinished(60000);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        EXPECT_EQ(p.exitCode(), 0) << c.args.join(' ').toStdString();
        EXPECT_TRUE(out.contains(QLatin1String(c.mustShow))) << out.toStdString();
    }
    QProcess wrong;
    wrong.start(cli, {"no-such-command"});
    wrong.waitForFinished(60000);
    // An unknown command, unlike a help request, exits 2 and writes to standard error.
    EXPECT_EQ(wrong.exitCode(), 2);
    EXPECT_TRUE(QString::fromUtf8(wrong.readAllStandardError()).contains(QStringLiteral("unknown command")));
}
