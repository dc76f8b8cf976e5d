#include "DrawerProcesses.h"
#include "TestAccountSet.h"

#include <QSet>
#include <gtest/gtest.h>

// Two processes drawing from one file at the same moment: the write lock taken up front and the
// busy time-out make each wait for the other, so every code and key is handed out exactly once.
// Many short draws with a pause between them let the lock change hands all the time; a test in
// which one process finished before the other began would prove nothing.
TEST(ConcurrentKeys, TwoProcessesDrawingTogetherNeverDrawTheSameNumber)
{
    TestAccountSet set;
    const int perProcess = 100;
    DrawerProcesses drawers;
    for (int i = 0; i < 2; ++i)
        drawers.start(set.databaseFile(), {QStringLiteral("--pause-us"), QStringLiteral("1500")}, perProcess);
    drawers.go();
    drawers.waitForAll();

    QSet<int> codes;
    QSet<int> keys;
    for (const DrawerProcesses::Draws &d : drawers.results()) {
        ASSERT_EQ(d.codes.size(), perProcess);
        for (int code : d.codes)
            codes.insert(code);
        for (int key : d.keys)
            keys.insert(key);
        // A draw that waited near the busy time-out would fail on a slower disk.
        EXPECT_LT(d.longestMs, 10000);
    }
    EXPECT_EQ(codes.size(), 2 * perProcess);
    EXPECT_EQ(keys.size(), 2 * perProcess);
    EXPECT_EQ(set.op().ScalarInt("select iNkNextKey from NextKey where cNkPrefix='XS'"), 2 * perProcess + 1);
    // The lock really changed hands while both were drawing.
    EXPECT_GE(drawers.handovers(), 20);
}
