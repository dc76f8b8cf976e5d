/*
 * Tests that refused saves, closes and deletes in master-data list windows and their edit dialogs
 * tell the user and leave nothing half-done. Each test seeds a table and opens a
 * TMasterDataListWindow. It drives the edit dialog with WhileModal and TypeInto, answering yes/no
 * questions from the answers queued in ScriptedMessages. It then checks whether the dialog stays
 * open, where focus lands, which messages were shown, and how many rows the table and the grid
 * hold. Shown reads the text a grid cell displays.
 */
#include "MasterDataGuiSupport.h"
#include "ScriptedMessages.h"
#include "TestAccountSet.h"
#include "gui/masterdata/MasterDataEditDialog.h"
#include "gui/masterdata/MasterDataListWindow.h"
#include "gui/widgets/DBGrid.h"
#include "core/masterdata/MasterDataSet.h"
#include "core/foundation/AppContext.h"
#include "core/shell/UserInfo.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Refusals : MasterDataWindowFixture {};

// Reads a cell's display text by row and column name.
QString Shown(const TDBGrid *grid, int row, const char *column)
{
    return grid->model()->index(row, grid->columnOf(column)).data().toString();
}

} // namespace

// A code another row has once closed the dialog and left the refused row in the list, looking
// saved; clicking another row brought the error back.
TEST_F(Refusals, DuplicateCodeKeepsTheDialogOpenOnTheCode)
{
    struct Case {
        MasterDataKind kind;
        const char *seed;
        QList<QPair<const char *, const char *>> typed;   // the code last
        const char *reason;
    };
    // Each case seeds a different table, so seeds from earlier cases do not collide. In the
    // Customer case "kh001" is refused against "KH001" despite the case; in the Unit case the name
    // itself is the unique field.
    const QList<Case> cases{
        {MasterDataKind::Vendor,
         "insert into Vendor(VendorID,cVenCode,cVenShortName,cVenName) values(1,'GYS001','恒丰','恒丰针织')",
         {{"cVenShortName", "裕隆"}, {"cVenName", "裕隆制衣"}, {"cVenCode", "GYS001"}},
         "供应商代码“GYS001”已经存在，不能重复！"},
        {MasterDataKind::Customer, "insert into Customer(CustomerID,cCusCode,cCusShortName) values(1,'KH001','华联')",
         {{"cCusShortName", "百盛"}, {"cCusCode", "kh001"}}, "客户代码“kh001”已经存在，不能重复！"},
        {MasterDataKind::Color, "insert into Color(ColorID,Name,barcode) values(1,'红','01')",
         {{"name", "大红"}, {"barcode", "01"}}, "颜色条码“01”已经存在，不能重复！"},
        {MasterDataKind::Employ, "insert into employ(employid,employno,name) values(1,'007','王五')",
         {{"name", "张'三"}, {"employno", "007"}}, "员工编号“007”已经存在，不能重复！"},
        {MasterDataKind::Unit, "insert into Unit(cUnName) values('盒')", {{"cUnName", "盒"}},
         "计量单位“盒”已经存在，不能重复！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason);
        // The fixture is shared by all cases, so each case clears the earlier messages.
        messages.clear();
        op().ExecCommand(c.seed);
        TMasterDataListWindow window(c.kind);
        const QString count = QStringLiteral("select count(*) from %1").arg(window.member().table);
        const int rows = op().ScalarInt(count);
        TMasterDataEditDialog *dialog = window.editDialog();
        // The code pair is listed last, so its column is where focus must return after the
        // refusal.
        const char *code = c.typed.last().first;
        WhileModal(dialog, [&] { window.acNew->trigger(); }, [&] {
            for (const auto &[column, text] : c.typed)
                TypeInto(dialog->editor(column), QString::fromUtf8(text));
            dialog->okButton()->click();
            ASSERT_TRUE(dialog->isVisible()) << "refused: the dialog stays open";
            EXPECT_EQ(dialog->focusWidget(), dialog->editor(code)) << "on the field to mend";
            ASSERT_EQ(messages.shown.size(), 1);
            EXPECT_TRUE(messages.last().endsWith(QString::fromUtf8(c.reason))) << messages.last().toStdString();
            dialog->cancelButton()->click();
        });
        // After cancel the data set is back in Browse, with no pending row left behind.
        EXPECT_EQ(window.dataSet()->state(), TDataSet::State::Browse);
        EXPECT_EQ(window.grid()->model()->rowCount(), rows) << "nothing half-saved in the list";
        EXPECT_EQ(op().ScalarInt(count), rows);
        // Moving to another row must not raise the refusal again, so the count stays at one
        // message.
        window.dataSet()->first(); // moving in the list brings no error back
        EXPECT_EQ(messages.shown.size(), 1);
    }
}

TEST_F(Refusals, ACodeChangedToAnothersIsMendedInTheDialogOrDropped)
{
    op().ExecCommand("insert into Vendor(VendorID,cVenCode,cVenShortName,cVenName) "
                     "values(1,'GYS001','恒丰','恒丰针织'),(2,'GYS002','裕隆','裕隆制衣')");
    TMasterDataListWindow window(MasterDataKind::Vendor);
    TMasterDataEditDialog *dialog = window.editDialog();
    ASSERT_TRUE(window.dataSet()->locate("VendorID", 2));
    WhileModal(dialog, [&] { window.acEdit->trigger(); }, [&] {
        // Changing GYS002 to GYS001 is refused. Typing GYS003 over it then saves, and grid row 1
        // shows the new code.
        TypeInto(dialog->editor("cVenCode"), "GYS001");
        dialog->okButton()->click();
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->focusWidget(), dialog->editor("cVenCode"));
        TypeInto(dialog->editor("cVenCode"), "GYS003");
        dialog->okButton()->click();
        EXPECT_FALSE(dialog->isVisible());
    });
    EXPECT_EQ(op().ScalarText("select cVenCode from Vendor where VendorID=2"), "GYS003");
    EXPECT_EQ(Shown(window.grid(), 1, "cVenCode"), "GYS003");
}

// Closing the staff list dropped a pending 张'三 without a word.
TEST_F(Refusals, AWindowHoldingAnUnsavedRowAsksBeforeClosing)
{
    op().ExecCommand("insert into employ(employid,employno,name) values(1,'007','王五')");
    struct Case {
        const char *what;
        bool save;
        const char *employNo;
        bool closes;
        int stored;
    };
    const Case cases[] = {
        {"否 drops the row", false, "008", true, 1},
        {"是 saves it", true, "008", true, 2},
        {"是, but the save is refused: the window stays to mend it", true, "007", false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // The queued answer replies to the save question asked on close.
        messages.answers.enqueue(c.save);
        TMasterDataListWindow window(MasterDataKind::Employ);
        window.show();
        TMasterDataSet *ds = window.dataSet();
        // An unsaved row is appended, so closing has a pending change to ask about.
        ds->append();
        (*ds)["name"].setValue(QStringLiteral("张'三"));
        (*ds)["employno"].setValue(QString::fromUtf8(c.employNo));
        // close() returns false when the refused save keeps the window open.
        EXPECT_EQ(window.close(), c.closes);
        ASSERT_FALSE(messages.shown.isEmpty());
        EXPECT_EQ(messages.shown.first().text, "当前记录已经修改，是否保存？");
        EXPECT_EQ(op().ScalarInt("select count(*) from employ"), c.stored);
        if (!c.closes)
            ds->cancel();
        // Removing every row but the seed gives each case the same starting table.
        op().ExecCommand("delete from employ where employid<>1");
    }
    // nothing pending: no question
    messages.clear();
    TMasterDataListWindow window(MasterDataKind::Employ);
    window.show();
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Escape in the dialog is no answer to what was typed either; "取消" is the way to drop it.
TEST_F(Refusals, EscapeOverTypedChangesAsksCancelDropsThem)
{
    op().ExecCommand("insert into Brand(BrandID,cBraName) values(1,'甲')");
    TMasterDataListWindow window(MasterDataKind::Brand);
    TMasterDataEditDialog *dialog = window.editDialog();
    // This yes answers the question that Escape asks, so the typed 乙 is saved and the dialog
    // closes.
    messages.answers.enqueue(true);
    WhileModal(dialog, [&] { window.acEdit->trigger(); }, [&] {
        TypeInto(dialog->editor("cBraName"), "乙");
        QTest::keyClick(dialog->editor("cBraName"), Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible());
    });
    EXPECT_EQ(messages.texts(), QStringList{"当前记录已经修改，是否保存？"});
    EXPECT_EQ(op().ScalarText("select cBraName from Brand"), "乙");

    messages.clear();
    WhileModal(dialog, [&] { window.acEdit->trigger(); }, [&] {
        TypeInto(dialog->editor("cBraName"), "丙");
        // Cancel drops 丙 with no question, leaving 乙 stored.
        dialog->cancelButton()->click();
        EXPECT_FALSE(dialog->isVisible());
    });
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(op().ScalarText("select cBraName from Brand"), "乙");
}

TEST_F(Refusals, StoreDialogRefusesASecondHeadWarehouse)
{
    // Only the two seeded stores exist, and only 101 is the head warehouse.
    op().ExecCommand("delete from Store");
    op().ExecCommand("insert into Store(StoreID,cStoName,bStoDefaultFlag) values(101,'总仓',1),(102,'一店',0)");
    TMasterDataListWindow window(MasterDataKind::Store);
    TMasterDataEditDialog *dialog = window.editDialog();
    ASSERT_TRUE(window.dataSet()->locate("StoreID", 102));
    WhileModal(dialog, [&] { window.acEdit->trigger(); }, [&] {
        auto *head = qobject_cast<QCheckBox *>(dialog->editor("bStoDefaultFlag"));
        ASSERT_NE(head, nullptr);
        // Ticking head warehouse on 102 is refused, and focus goes back to that check box.
        head->click();
        dialog->okButton()->click();
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->focusWidget(), head);
        dialog->cancelButton()->click();
    });
    EXPECT_EQ(messages.texts(),
              QStringList{"“总仓”已经是总仓库，只能有一个总仓库！要改设总仓库，请先取消“总仓”的总仓库标志。"});
    EXPECT_EQ(op().ScalarInt("select count(*) from Store where bStoDefaultFlag<>0"), 1);
}

// A vendor still owed 30,000.00 went without a word.
TEST_F(Refusals, DeletingAVendorWithABalanceWarnsWithTheAmountAndDefaultsToCancel)
{
    op().ExecCommand("insert into Vendor(VendorID,cVenCode,cVenShortName,cVenName,iVenBMoney) "
                     "values(1,'GYS001','恒丰','恒丰针织',30000),(2,'GYS002','裕隆','裕隆制衣',0)");
    TMasterDataListWindow window(MasterDataKind::Vendor);
    // The balance 30000 is shown with grouping and two decimals as 30,000.00.
    const QString warning = "供应商“恒丰”的应付金额为30,000.00，不为零。删除后不能恢复，您确实要删除吗？";
    ASSERT_TRUE(window.dataSet()->locate("VendorID", 1));
    // The first answer is no, so the vendor stays. The warning must default to Cancel.
    messages.answers.enqueue(false);
    window.acDelete->trigger();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.first().text, warning);
    EXPECT_EQ(messages.shown.first().kind, IMessageService::Kind::WarningConfirm);
    EXPECT_EQ(messages.shown.first().answer, DefaultAnswer::Cancel);
    EXPECT_EQ(op().ScalarInt("select count(*) from Vendor"), 2);

    messages.clear();
    // This time the warning is accepted and the row is deleted, with no second, usual question.
    window.acDelete->trigger(); // 确定 this time: one question, not two
    EXPECT_EQ(messages.texts(), QStringList{warning});
    EXPECT_EQ(op().ScalarInt("select count(*) from Vendor where VendorID=1"), 0);

    messages.clear();
    ASSERT_TRUE(window.dataSet()->locate("VendorID", 2));
    // A zero balance gets only the usual delete question.
    window.acDelete->trigger(); // settled: the usual question
    EXPECT_EQ(messages.texts(), QStringList{"删除后不能恢复，您确实要删除当前行吗?"});
    EXPECT_EQ(op().ScalarInt("select count(*) from Vendor"), 0);
}
