/*
 * Tests for the item list window and the dialogs it opens: the item edit dialog, the colour
 * picker, the stock-limit dialog, the size-group window, import and print, and the hook that adds
 * an unknown style code. Each test seeds tables through op() and opens a window. It drives a modal
 * dialog either with WhileModal, when the dialog object is known beforehand, or with
 * AnswerNextModal, which finds it as the active modal widget once the next call starts its event
 * loop. It then checks stored rows and the messages recorded by ScriptedMessages. SetUp names the
 * current user 管理员 before any window is built.
 */
#include "MasterDataGuiSupport.h"
#include "core/masterdata/ItemStore.h"
#include "ScriptedMessages.h"
#include "TestAccountSet.h"
#include "core/data/DataSetHelpers.h"
#include "core/masterdata/MasterDataSet.h"
#include "core/foundation/AppContext.h"
#include "core/shell/UserInfo.h"
#include "gui/masterdata/Inventory.h"
#include "gui/masterdata/InvStock.h"
#include "gui/masterdata/SelColor.h"
#include "gui/masterdata/SizeG.h"
#include "gui/widgets/DBGrid.h"
#include "gui/widgets/GridPrint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

struct ItemWindows : ::testing::Test {
    TestAccountSet set;
    ScriptedMessages messages;
    TOpData &op() { return set.op(); }
    void SetUp() override { CurrentUser().userName = QStringLiteral("管理员"); }
};

// Looks up the editor for a column and casts it to QLineEdit. A non-line-edit records a failure
// naming the column, and nullptr is returned.
QLineEdit *Edit(TMasterDataEditDialog *dialog, const char *column)
{
    auto *edit = qobject_cast<QLineEdit *>(dialog->editor(column));
    EXPECT_NE(edit, nullptr) << column;
    return edit;
}

// Answers the next modal dialog of type D (opened by the action that follows).
template <class D> void AnswerNextModal(const std::function<void(D *)> &answer)
{
    // A zero-delay timer fires only once control enters the modal loop started by the following
    // call. The ASSERT_NE inside the lambda leaves only the lambda, not the test.
    QTimer::singleShot(0, [answer] {
        auto *dialog = qobject_cast<D *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        answer(dialog);
        // If the answer left the dialog open, it is rejected so its modal loop ends and the test
        // cannot hang.
        if (dialog->isVisible())
            dialog->reject();
    });
}

QStringList Texts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

TEST_F(ItemWindows, ItemDialogCopiesThePurchasePriceAndKeepsARefusedCodeAsTyped)
{
    op().ExecCommand("insert into Inventory(InventoryID,cInvCode,cInvName) values(1,'A01','衬衫')");
    // The seeded row already holds InventoryID 1, so the counter is moved on before a new item
    // takes an id.
    op().ExecCommand("update TablesID set NextID=2 where TableName='Inventory'");
    TfrmInventory window;
    TfrmInventoryEdit *dialog = window.itemDialog();
    WhileModal(dialog, [&] { window.acNew->trigger(); }, [&] {
        EXPECT_EQ(dialog->focusWidget(), dialog->editor("cInvCode"));
        TypeInto(Edit(dialog, "cInvCode"), "A02");
        TypeInto(Edit(dialog, "cInvName"), "长裤");
        TypeInto(Edit(dialog, "iInvIPrice"), "80");
        // Typing the purchase price 80 copies it into the cost price as "80.00"; the test then
        // overrides that with 75.
        EXPECT_EQ(Edit(dialog, "iInvCPrice")->text(), "80.00");
        TypeInto(Edit(dialog, "iInvCPrice"), "75");
        // Save-and-add stores A02 and keeps the dialog open for the next item, with no message.
        dialog->addButton()->click(); // 保存并增加
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.last().toStdString();
        // "a01" differs from the stored "A01" only in case, and the expected message shows it is
        // still refused as a duplicate.
        TypeInto(Edit(dialog, "cInvCode"), "a01");
        TypeInto(Edit(dialog, "cInvName"), "又一件衬衫");
        dialog->okButton()->click();
        // Refused: the reason is shown and the dialog stays on what was typed.
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(messages.last(), "保存数据库发生错误，输入的数据不唯一！\r错误原因:款号“a01”已经存在，不能重复！");
        EXPECT_EQ(Edit(dialog, "cInvName")->text(), "又一件衬衫");
    });
    // Only A02 was added; the refused item is not stored, so the count is 2.
    EXPECT_EQ(op().ScalarText("select cInvName||','||iInvIPrice||','||iInvCPrice from Inventory where cInvCode='A02'"),
              "长裤,80.0,75.0");
    EXPECT_EQ(op().ScalarInt("select count(*) from Inventory"), 2);
}

TEST_F(ItemWindows, ColoursBarcodesAndStockLimitsOfAnItem)
{
    op().ExecCommand("insert into Color(ColorID,Name) values(1,'红'),(2,'蓝'),(3,'白')");
    op().ExecCommand("insert into Store(StoreID,cStoName) values(2,'一店')");
    op().ExecCommand("insert into Inventory(InventoryID,cInvCode,cInvName) values(1,'A01','衬衫')");
    TfrmInventory window;
    TfrmInventoryEdit *dialog = window.itemDialog();
    WhileModal(dialog, [&] { window.acEdit->trigger(); }, [&] {
        AnswerNextModal<TfrmSelColor>([](TfrmSelColor *picker) {
            // Every colour but 白 is checked, giving "红,蓝".
            for (QCheckBox *box : picker->boxes())
                box->setChecked(box->text() != "白");
            picker->accept();
        });
        dialog->chooseColors();
        EXPECT_EQ(dialog->colorBox()->text(), "红,蓝");
        // None chosen: the box empties, the stored colours stay.
        AnswerNextModal<TfrmSelColor>([](TfrmSelColor *picker) {
            // The picker reopens with the earlier choice checked.
            EXPECT_TRUE(picker->boxes().at(0)->isChecked() || picker->boxes().at(1)->isChecked());
            for (QCheckBox *box : picker->boxes())
                box->setChecked(false);
            picker->accept();
        });
        dialog->chooseColors();
        EXPECT_EQ(dialog->colorBox()->text(), "");

        AnswerNextModal<TfrmInvStock>([](TfrmInvStock *limits) {
            EXPECT_EQ(limits->limits()->recordCount(), 2);
            // The last limit row is the one for StoreID 2, as the check on iInvLnum below shows.
            limits->limits()->last();
            limits->limits()->edit();
            limits->limits()->fieldByName("iinvlnum").setValue(5);
            limits->save();
        });
        dialog->editStockLimits();
    });
    EXPECT_EQ(TItemStore(op()).GetColorNames(1), "红,蓝");
    EXPECT_EQ(op().ScalarInt("select count(*) from InvStock where cInvCode='A01'"), 2);
    EXPECT_EQ(op().ScalarFloat("select iInvLnum from InvStock where cInvCode='A01' and StoreID=2"), 5);
}

TEST_F(ItemWindows, CategoryChoiceShowsTheCategoryAndThoseBelowIt)
{
    op().ExecCommand("insert into InventoryC(InventoryCID,cInvCCode,cInvCName) values(1,'01','上装'),(2,'0101','衬衫'),"
                     "(3,'02','下装')");
    op().ExecCommand("insert into Inventory(InventoryID,cInvCode,cInvName,InventoryCID) values(1,'A01','牛津衬衫',2),"
                     "(2,'B01','西裤',3),(3,'C01','未分类',null)");
    TfrmInventory window;
    QComboBox *category = window.categoryChoice();
    EXPECT_EQ(category->itemText(1), "上装");
    // A sub-category is listed under its parent, indented by two spaces.
    EXPECT_EQ(category->itemText(2), "  衬衫");
    category->setCurrentIndex(1);
    // Choosing 上装 shows items in it and in the categories below it. Only A01, in 衬衫 (0101),
    // qualifies; B01 is under 02 and C01 has no category.
    ASSERT_EQ(window.dataSet()->recordCount(), 1);
    EXPECT_EQ(window.dataSet()->fieldByName("cInvCode").asString(), "A01");
    category->setCurrentIndex(0);
    // Index 0 shows all three items, uncategorised ones included.
    EXPECT_EQ(window.dataSet()->recordCount(), 3);
}

TEST_F(ItemWindows, ImportAndPrintFromTheList)
{
    op().ExecCommand("insert into Color(ColorID,Name) values(1,'红'),(2,'蓝')");
    QTemporaryDir dir;
    const QString file = dir.filePath("货品.csv");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first line is a whole item whose colours are separated by "/". The second has no name
    // and is reported as row 2.
    f.write("A01,衬衫,50,99,60,红/蓝\nA02,,1,2,3\n");
    f.close();
    TfrmInventory window;
    messages.files << file;
    window.acImport->trigger();
    EXPECT_EQ(messages.last(), "数据导入成功！共导入 1 条记录。\r以下 1 行未导入：\r第2行：货品名称不能为空！");
    EXPECT_EQ(window.dataSet()->recordCount(), 1);

    QStringList colours;
    // The hook takes the place of real printing. It reads cColors of the first printed row, where
    // the colours appear as names joined by commas.
    SetGridPrintHook([&](TGridPrinter &printer, bool) {
        TDataSet *ds = printer.grid().dataSet();
        ds->first();
        colours << ds->fieldByName("cColors").asString();
        EXPECT_EQ(printer.title, "货品资料");
    });
    window.acPrint->trigger();
    // The hook is cleared so later printing is real again.
    SetGridPrintHook(nullptr);
    EXPECT_EQ(colours, QStringList{"红,蓝"});
    // coalesce turns a null barcode into "", so the check holds whether the column is null or
    // empty.
    EXPECT_EQ(op().ScalarText("select coalesce(cInvBarCode,'') from Inventory"), ""); // printing writes nothing
}

TEST_F(ItemWindows, SizeGroupDialogMovesSizesAndMarksTheOnlyDefault)
{
    // Raising SizeID 1's ItemNo to 10 makes S sort after every other size.
    op().ExecCommand("update SizeTable set ItemNo=10 where SizeID=1"); // S now sorts last
    // Group 1 holds SizeID 1 (S) and SizeID 3 (L), which lists as L, S once ordered by ItemNo.
    TItemStore(op()).SaveSizeGroupSizes(1, {1, 3});
    TfrmSizeG window;
    TfrmSizeGEdit *dialog = window.sizeGroupDialog();
    WhileModal(dialog, [&] { window.editRow(); }, [&] {
        EXPECT_EQ(Texts(dialog->memberList()), QStringList({"L", "S"}));
        EXPECT_EQ(dialog->availableList()->count(), 5);
        dialog->reject();
    });

    WhileModal(dialog, [&] { window.acNew->trigger(); }, [&] {
        EXPECT_TRUE(dialog->memberList()->count() == 0);
        EXPECT_FALSE(dialog->btnDel1()->isEnabled());
        TypeInto(Edit(dialog, "Name"), "上衣");
        qobject_cast<QCheckBox *>(dialog->editor("bFlag"))->click();
        QListWidget *left = dialog->availableList();
        // A new group starts with all seven sizes available, in ItemNo order, S last.
        ASSERT_EQ(Texts(left), QStringList({"M", "L", "XL", "XXL", "XXXL", "均码", "S"}));
        // XL is selected before L; they still move in list order, L then XL.
        left->item(2)->setSelected(true);
        left->item(1)->setSelected(true);
        dialog->btnAdd1()->click();
        EXPECT_EQ(Texts(dialog->memberList()), QStringList({"L", "XL"}));
        // The list moved from keeps a selection where the first size left.
        EXPECT_EQ(left->currentItem()->text(), "XXL");
        dialog->okButton()->click();
        EXPECT_FALSE(dialog->isVisible());
    });
    const int id = op().ScalarInt("select SizeGID from SizeG where Name='上衣'");
    // L and XL are SizeIDs 3 and 4.
    EXPECT_EQ(TItemStore(op()).GetSizeGroupSizes(id), (QList<int>{3, 4}));
    EXPECT_EQ(TItemStore(op()).GetDefaultSizeGroup(), id);
    // Ticking bFlag makes this group the default and leaves only one flagged group.
    EXPECT_EQ(op().ScalarInt("select count(*) from SizeG where bFlag"), 1);
}

TEST_F(ItemWindows, ASizeThatBillsUseCannotBeDeleted)
{
    // A sale line refers to SizeID 2, so that size can no longer be deleted.
    op().ExecCommand("insert into SellDS(SellID,ItemNo,SizeID,iNum) values(1,1,2,3)");
    TMasterDataListWindow window(MasterDataKind::Size);
    window.dataSet()->locate("SizeID", 2);
    window.acDelete->trigger();
    // The reason ends the message, so only the end is compared.
    EXPECT_TRUE(messages.last().endsWith("该尺码已被销售单使用，不能删除！")) << messages.last().toStdString();
    EXPECT_EQ(op().ScalarInt("select count(*) from SizeTable where SizeID=2"), 1);
}

TEST_F(ItemWindows, ABillMeetingAnUnknownStyleAddsItThroughTheItemDialog)
{
    // AddItemWithStyleCode opens the item dialog with the unknown code filled in. The answer adds
    // a name and saves.
    AnswerNextModal<TfrmInventoryEdit>([](TfrmInventoryEdit *dialog) {
        EXPECT_EQ(qobject_cast<QLineEdit *>(dialog->editor("cInvCode"))->text(), "N100");
        TypeInto(dialog->editor("cInvName"), "新款");
        dialog->okButton()->click();
    });
    EXPECT_TRUE(AddItemWithStyleCode("N100", nullptr));
    EXPECT_EQ(op().ScalarText("select cInvName from Inventory where cInvCode='N100'"), "新款");
}
