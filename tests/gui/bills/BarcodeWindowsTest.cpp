/*
 * Tests the barcode rule window, the per-style barcode window and label printing. The fixture's
 * account set holds the colours 红 ('01') and 蓝 ('02') and two styles. useSeparatorRule stores a
 * rule in SimpleValues and reloads it, so CurrentBarcodeRule returns that rule. The label tests
 * print with the rule, read the output back with the external zbarimg and pdfinfo tools, and
 * decode the result through DecodeBarcode, so printing and scanning are checked against each
 * other.
 */
#include <QRegularExpression>
#include "core/masterdata/ItemStore.h"
#include "core/bills/ItemBarcodes.h"
#include "ScriptedMessages.h"
#include "TestAccountSet.h"
#include "core/bills/BarcodeDecode.h"
#include "core/data/SimpleValueDB.h"
#include "core/foundation/AppContext.h"
#include "gui/bills/BarcodeLabelPainter.h"
#include "gui/bills/BarcodeLabelsDialog.h"
#include "gui/bills/BarcodeRuleWindow.h"
#include "gui/bills/IBarcode.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct BarcodeWindows : ::testing::Test {
    TestAccountSet set;
    ScriptedMessages messages;
    TOpData &op() { return set.op(); }
    BarcodeWindows()
    {
        op().ExecCommand("insert into Color(ColorID,Name,BarCode) values(1,'红','01'),(2,'蓝','02')");
        op().ExecCommand("insert into Inventory(InventoryID,cInvCode,cInvName,iInvOPrice) values(1,'A00001','衬衫',199),"
                         "(2,'B00002','长裤',259)");
    }
    // StoreBarcodeRule only writes the rule. LoadBarcodeRule must follow so that
    // CurrentBarcodeRule returns the stored rule.
    void useSeparatorRule()
    {
        TBarcodeRule rule;
        rule.scheme = TBarcodeRule::Separator;
        rule.separator = "*";
        rule.sepSize = {1, 2, true};
        rule.sepColor = {3, 2, true};
        rule.sepPrice = {5, 4, true};
        StoreBarcodeRule(SimpleValues(), rule);
        LoadBarcodeRule();
    }
};

// What a scanner reads off an image; empty when it reads nothing.
QString Scan(const QString &png)
{
    // Returns an empty string when zbarimg runs past 30 seconds or reads nothing. trimmed() drops
    // the line end that --raw output carries.
    QProcess zbar;
    zbar.start("zbarimg", {"--raw", "-q", png});
    if (!zbar.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

} // namespace

TEST_F(BarcodeWindows, RuleWindowShowsStoresAndTriesTheRuleBeingEdited)
{
    TfrmBarcodeRule window;
    EXPECT_TRUE(window.schemeButton(0)->isChecked()); // a new set reads fixed positions
    EXPECT_TRUE(window.fixedBox()->isEnabled());
    EXPECT_FALSE(window.separatorBox()->isEnabled());

    // The trial box decodes with the rule being edited, before it is saved. With the fixture's
    // data, the last two digits pick the colour: 01 is 红, and 99 matches no colour.
    window.schemeButton(1)->click();
    EXPECT_FALSE(window.fixedBox()->isEnabled());
    EXPECT_TRUE(window.separatorBox()->isEnabled());
    window.separatorChoice()->setCurrentText("-");
    window.trialBox()->setText("A00001-0201");
    EXPECT_EQ(window.trialResult()->text(), "款号 A00001（衬衫），颜色 红，尺码 M");
    window.trialBox()->setText("A00001-0299");
    EXPECT_EQ(window.trialResult()->text(), "无此颜色！99");

    // An empty separator is refused, and Rule stays "0". Once "-" is saved, Rule becomes "1", and
    // the rule in use decodes the new form at once.
    window.separatorChoice()->setCurrentText("");
    window.save();
    EXPECT_EQ(messages.last(), "请选择或输入货号分隔符！");
    EXPECT_EQ(SimpleValues().GetValue("Rule"), "0");

    window.separatorChoice()->setCurrentText("-");
    window.save();
    EXPECT_EQ(SimpleValues().GetValue("Rule"), "1");
    EXPECT_EQ(SimpleValues().GetValue("sInvSeparator"), "-");
    EXPECT_TRUE(DecodeBarcode(CurrentBarcodeRule(), op(), "A00001-0201").ok()); // the rule in use is the new one

    // The third scheme uses neither the fixed-position box nor the separator box.
    window.schemeButton(2)->click();
    EXPECT_FALSE(window.fixedBox()->isEnabled());
    EXPECT_FALSE(window.separatorBox()->isEnabled());
}

// B00002 owns 690001 and A00001 owns 690100, so the window for A00001 opens with one row. A blank
// scan adds nothing, and a code already in the list is refused with a message. 690001 is still
// appended, because the check against other styles happens only on save.
TEST_F(BarcodeWindows, ItemBarcodeWindowScansAndRefusesACodeOfAnotherStyleWithoutLoss)
{
    TItemBarcodes(op()).Save("B00002", {{"690001", "B00002", 1, 1}});
    TItemBarcodes(op()).Save("A00001", {{"690100", "A00001", 2, 2}});
    TfrmIBarcode window("A00001", "衬衫");
    EXPECT_EQ(window.findChild<QLabel *>("lblStyle")->text(), "货号：A00001      名称：衬衫");
    EXPECT_EQ(window.codes()->recordCount(), 1);
    EXPECT_EQ(window.codes()->fieldByName("ColorName").asString(), "蓝");

    window.scanBox()->setText("  ");
    window.scan();
    EXPECT_EQ(window.codes()->recordCount(), 1);
    window.scanBox()->setText("690100");
    window.scan();
    EXPECT_EQ(messages.last(), "该货号条码已存在，请继续扫描下一个！");
    window.scanBox()->setText("690001");
    window.scan();
    EXPECT_EQ(window.codes()->recordCount(), 2);
    EXPECT_TRUE(window.scanBox()->text().isEmpty());
    EXPECT_EQ(window.positionLabel()->text(), "第2行，共2行");
    window.codes()->edit();
    window.codes()->fieldByName("ColorName").setValue("红");
    window.codes()->fieldByName("SizeName").setValue("L");
    // The save names the style that already owns the code and writes nothing. The row stays in the
    // list, so correcting its code to 690101 lets the next save succeed.
    window.save();
    EXPECT_EQ(messages.last(), "条码“690001”已是款号“B00002”的条码，不能重复使用！");
    EXPECT_EQ(op().ScalarInt("select count(*) from iBarcode where cInvCode='A00001'"), 1);

    window.codes()->edit();
    window.codes()->fieldByName("cbarcode").setValue("690101");
    window.codes()->post();
    window.save();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    // The saved colour 红 and size L come back as ids 1 and 3, and B00002's own code is untouched.
    EXPECT_EQ(TItemBarcodes(op()).Lookup("690101")->colorId, 1);
    EXPECT_EQ(TItemBarcodes(op()).Lookup("690101")->sizeId, 3);
    EXPECT_EQ(TItemBarcodes(op()).Lookup("690001")->style, "B00002");
}

// The printed label carries a code that scanning reads back, through the set's own rule, as the
// style, colour and size printed on it.
TEST_F(BarcodeWindows, APrintedLabelScansBackToItsStyleColourAndSize)
{
    // Style 1 is given colour 2 (蓝). The plan asks for one label of A00001 in colour 2 and size 3.
    // The decoded scan must return that colour, size L, and the style's iInvOPrice of 199.
    useSeparatorRule();
    TItemStore(op()).SaveColorGroup(1, {2});
    const TLabelPlan plan = PlanLabels(CurrentBarcodeRule(), op(), {{"A00001", {2}, {3}, 1}});
    ASSERT_EQ(plan.labels.size(), 1) << plan.problems.join('\n').toStdString();
    QTemporaryDir dir;
    const QString png = dir.filePath("label.png");
    ASSERT_TRUE(RenderBarcodeLabel(plan.labels.first(), TLabelStock::Roll, 300).save(png));
    const QString read = Scan(png);
    ASSERT_FALSE(read.isEmpty()) << "zbarimg read nothing";
    const TBarcodeScan scan = DecodeBarcode(CurrentBarcodeRule(), op(), read);
    ASSERT_TRUE(scan.ok()) << scan.message.toStdString();
    EXPECT_EQ(scan.style, "A00001");
    EXPECT_EQ(scan.colorName, "蓝");
    EXPECT_EQ(scan.sizeName, "L");
    EXPECT_EQ(scan.price.value_or(0), 199);

    // A twelve-digit code is printed as EAN-13: the check digit the scanner adds must not
    // change what the rule reads.
    op().ExecCommand("insert into iBarcode(cBarcode,cInvCode,ColorID,SizeID) values('690123456789','B00002',1,2)");
    TBarcodeRule table;
    table.scheme = TBarcodeRule::ItemTable;
    const TLabelPlan ean = PlanLabels(table, op(), {{"B00002", {1}, {2}, 1}});
    ASSERT_EQ(ean.labels.size(), 1);
    EXPECT_FALSE(ean.labels.first().symbol.ean13); // 6901234567892 is no code of the table
    ASSERT_TRUE(RenderBarcodeLabel(ean.labels.first(), TLabelStock::Sheet, 300).save(png));
    EXPECT_EQ(Scan(png), "690123456789");
}

TEST_F(BarcodeWindows, LabelDialogPrintsTheChosenColoursAndSizesToPdf)
{
    useSeparatorRule();
    // Only the style passed as current starts checked. The colour and size lists come from
    // A00001's groups, with 2 colours and 3 sizes.
    TItemStore(op()).SaveColorGroup(1, {1, 2});
    TItemStore(op()).SaveSizeGroupSizes(1, {1, 2, 3});
    TfrmBarcodeLabels dialog({"A00001", "B00002"}, "A00001");
    EXPECT_EQ(dialog.styleList()->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(dialog.styleList()->item(1)->checkState(), Qt::Unchecked);
    EXPECT_EQ(dialog.colorList()->count(), 2);
    EXPECT_EQ(dialog.sizeList()->count(), 3);
    dialog.sizeList()->item(0)->setCheckState(Qt::Unchecked);
    dialog.copiesBox()->setValue(2);
    EXPECT_EQ(dialog.plan().labels.size(), 8); // 2 colours x 2 sizes x 2
    EXPECT_TRUE(dialog.summaryLabel()->text().startsWith("共 8 张标签。"));

    // Checking B00002, which has no colours, adds its code to the summary.
    dialog.styleList()->item(1)->setCheckState(Qt::Checked); // B00002 has no colours
    EXPECT_TRUE(dialog.summaryLabel()->text().contains("B00002")) << dialog.summaryLabel()->text().toStdString();

    QTemporaryDir dir;
    const QString pdf = dir.filePath("labels.pdf");
    dialog.stockChoice()->setCurrentIndex(1);
    ASSERT_TRUE(dialog.writePdf(pdf));
    QProcess info;
    info.start("pdfinfo", {pdf});
    ASSERT_TRUE(info.waitForFinished());
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QRegularExpression("Pages:\\s+8"))) << out.toStdString();
    // pdfinfo reports points, so 50 mm comes out as about 141.7 and 30 mm as about 85. That is why
    // the pattern accepts 141 or 142 by 85.
    EXPECT_TRUE(out.contains(QRegularExpression("Page size:\\s+14[12](\\.\\d+)? x 85"))) << out.toStdString(); // 50 x 30 mm
}
