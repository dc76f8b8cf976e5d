/*
 * Drives the utility-tool window over a test account set. The window lists two tools, shows the
 * selected tool's description in a read-only box that follows the current row, and runs the
 * selected tool when the run button is clicked. Each tool's questions are answered through
 * scripted message answers. The first test removes the VIP counter row and checks that the second
 * tool writes it back. The second test checks that the cost-price tool asks before it rewrites
 * sale lines.
 */
#include "ScriptedMessages.h"
#include "TestAccountSet.h"
#include "gui/data/BugFix.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(BugFix, ShowsTheSelectedToolAndRunsIt)
{
    TestAccountSet set;
    ScriptedMessages messages;
    // With the VIP row gone from TablesID, the second tool has something to repair; after the run
    // the row must read NextID 1.
    set.op().ExecCommand("delete from TablesID where TableName='VIP'");

    TfrmBugFix window;
    EXPECT_EQ(window.windowTitle(), "实用工具程序");
    ASSERT_EQ(window.toolList()->count(), 2);
    EXPECT_EQ(window.toolList()->currentRow(), 0);
    EXPECT_TRUE(window.description()->isReadOnly());
    EXPECT_TRUE(window.description()->toPlainText().startsWith("有些用户在建立期初数据时未输入成本价"));

    window.toolList()->setCurrentRow(1);
    EXPECT_EQ(window.toolList()->currentItem()->text(), "VIP用户输入错误");
    EXPECT_TRUE(window.description()->toPlainText().startsWith("早期版本中没有VIP用户基础资料"));
    QTest::mouseClick(window.runButton(), Qt::LeftButton);
    EXPECT_EQ(messages.last(), "修复完成！");
    EXPECT_EQ(set.op().ScalarInt("select NextID from TablesID where TableName='VIP'"), 1);
    EXPECT_EQ(window.runButton()->text(), "执行");
    EXPECT_EQ(window.closeButton()->text(), "退出");
}

// The cost-price tool rewrites past bills: it asks first, with 取消 as the default, and a
// cancelled question changes nothing.
TEST(BugFix, RewritingPastCostPricesAsksFirstAndCancelKeepsThem)
{
    TestAccountSet set;
    ScriptedMessages messages;
    // The item's cost is 35 while the sale line holds 2 pieces at cost 20, which is cost money 40;
    // an accepted run must recompute it as 2 × 35 = 70.
    set.op().ExecCommand("insert into Inventory(InventoryID,cInvCode,iInvCPrice) values(1,'K001',35)");
    set.op().ExecCommand("insert into SellD(SellID,ItemNo,cInvCode,iNum,iCPrice,iCMoney) values(1,1,'K001',2,20,40)");
    auto cost = [&] { return set.op().ScalarFloat("select iCMoney from SellD where SellID=1"); };

    TfrmBugFix window;
    window.toolList()->setCurrentRow(0);
    // The queued false answers the tool's confirmation, so exactly one message is shown and the
    // line keeps its 40.
    messages.answers.enqueue(false);
    QTest::mouseClick(window.runButton(), Qt::LeftButton);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown.first().text.contains("不能恢复"));
    EXPECT_EQ(messages.shown.first().answer, DefaultAnswer::Cancel);
    EXPECT_DOUBLE_EQ(cost(), 40);

    messages.clear();
    // With true queued, the same click goes through and the message list ends with the completion
    // message.
    messages.answers.enqueue(true);
    QTest::mouseClick(window.runButton(), Qt::LeftButton);
    EXPECT_EQ(messages.last(), "修复完成！");
    EXPECT_DOUBLE_EQ(cost(), 70);
}
