/*
 * Tests decoding scanned codes under the fixture's three barcode rules, and adding decoded scans
 * to a sales bill's line dataset. Check runs one table row through DecodeBarcode and compares
 * either the refusal text or the style, colour, size and price. The second half builds a line
 * dataset like a sales window's and drives DecodeBarcodeToLine. It checks that scans merge into
 * existing lines, that refusals leave the lines untouched and that a pending line is settled
 * first.
 */
#include "BarcodeFixture.h"
#include "core/bills/BarcodeDecode.h"
#include "core/data/DataSet.h"
#include "core/data/SimpleValueDB.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"

#include <gtest/gtest.h>

namespace {

struct DecodeCase {
    const char *code;
    const char *style;   // expected style; nullptr: refused
    int color;
    int size;
    double price;        // < 0: none
    const char *message; // part of the refusal
};

void Check(const TBarcodeRule &rule, TOpData &op, const DecodeCase &c)
{
    const TBarcodeScan scan = DecodeBarcode(rule, op, QString::fromUtf8(c.code));
    SCOPED_TRACE(c.code);
    // A refusal is matched by containment, so each row lists only the distinguishing part of the
    // message.
    if (!c.style) {
        EXPECT_FALSE(scan.ok());
        EXPECT_TRUE(scan.message.contains(QString::fromUtf8(c.message))) << scan.message.toStdString();
        return;
    }
    // An ASSERT here ends only this Check call, so the remaining table rows still run.
    ASSERT_TRUE(scan.ok()) << scan.message.toStdString();
    EXPECT_EQ(scan.style, QString::fromUtf8(c.style));
    EXPECT_EQ(scan.colorId, c.color);
    EXPECT_EQ(scan.sizeId, c.size);
    if (c.price < 0)
        EXPECT_FALSE(scan.price.has_value());
    else
        EXPECT_DOUBLE_EQ(scan.price.value_or(-1), c.price);
}

struct BarcodeDecode : ::testing::Test, BarcodeFixture {};

} // namespace

TEST_F(BarcodeDecode, FixedPositions)
{
    // Under FixedRule the first row reads A00001, colour 01 (key 1), size 02 (key 2) and price
    // 0199 = 199. The rows below cover lower case, a missing price, trimming, unknown and shared
    // colour and size barcodes, bad price text and codes too short for a part.
    const DecodeCase cases[] = {
        {"A0000101020199", "A00001", 1, 2, 199, nullptr},
        {"a0000102010", "A00001", 2, 1, 0, nullptr},  // style as the item list writes it; price "0"
        {"A000010102", "A00001", 1, 2, -1, nullptr},   // no price characters: no price
        {" A0000101020199 ", "A00001", 1, 2, 199, nullptr},
        {"A000019902", nullptr, 0, 0, 0, "无此颜色！99"},
        {"A000010199", nullptr, 0, 0, 0, "无此尺码！99"},
        {"A000010702", nullptr, 0, 0, 0, "颜色条码“07”同时属于多个颜色"},
        {"A000010106", nullptr, 0, 0, 0, "尺码条码“06”同时属于多个尺码"},
        {"A0000101021x.5", nullptr, 0, 0, 0, "价格“1x.5”不是有效的数字"},
        {"A00001", nullptr, 0, 0, 0, "没有颜色部分"},
        {"A0000101", nullptr, 0, 0, 0, "没有尺码部分"},
        {"", nullptr, 0, 0, 0, "请扫描或输入条码"},
    };
    for (const DecodeCase &c : cases)
        Check(FixedRule(), op(), c);

    // An unknown style has its own status and keeps the style that was read, so a caller can act
    // on it rather than only show the message.
    const TBarcodeScan unknown = DecodeBarcode(FixedRule(), op(), "C0000301020199");
    EXPECT_EQ(unknown.status, TBarcodeScan::Status::UnknownStyle);
    EXPECT_EQ(unknown.style, "C00003");
    EXPECT_EQ(unknown.message, "款号“C00003”不在货品资料中！");
}

TEST_F(BarcodeDecode, FixedPositionsWithoutColourOrSizeAddNoHalfLines)
{
    TBarcodeRule rule = FixedRule();
    rule.color.enabled = false;
    // With colour or size parsing disabled, a fixed-position code is refused outright rather than
    // yielding a line without that part.
    Check(rule, op(), {"A0000101020199", nullptr, 0, 0, 0, "没有启用颜色解析"});
    rule = FixedRule();
    rule.size.enabled = false;
    Check(rule, op(), {"A0000101020199", nullptr, 0, 0, 0, "没有启用尺码解析"});
}

TEST_F(BarcodeDecode, Separator)
{
    // Separator parts count from just after the separator: in A00001-0201 the size is 02 (key 2)
    // and the colour 01 (key 1); in B00002-01020259 the price 0259 gives 259.
    const DecodeCase cases[] = {
        {"A00001-0201", "A00001", 1, 2, -1, nullptr},
        {"B00002-01020259", "B00002", 2, 1, 259, nullptr},
        {"A00001-0299", nullptr, 0, 0, 0, "无此颜色！99"},
        // Without its separator a code has no style; reading colour and size from the start of
        // the code would take them from the style's own characters.
        {"A000010201", nullptr, 0, 0, 0, "没有分隔符“-”"},
        {"-0201", nullptr, 0, 0, 0, "没有款号"},
        {"A00001-02", nullptr, 0, 0, 0, "没有颜色部分"},
    };
    for (const DecodeCase &c : cases)
        Check(SeparatorRule(), op(), c);
}

TEST_F(BarcodeDecode, ItemTable)
{
    // The rows are a full mapping, one with colour 0 and one with colour 9, which no colour record
    // has; the last two are both refused as having no colour.
    op().ExecCommand("insert into iBarcode(cBarcode,cInvCode,ColorID,SizeID) values('6901234567892','A00001',2,3),"
                     "('6901234567908','A00001',0,3),('6901234567915','A00001',9,3)");
    const DecodeCase cases[] = {
        {"6901234567892", "A00001", 2, 3, -1, nullptr},
        {"6901234567908", nullptr, 0, 0, 0, "没有设置颜色"},
        {"6901234567915", nullptr, 0, 0, 0, "没有设置颜色"},  // its colour was deleted since
        {"6900000000000", nullptr, 0, 0, 0, "没有对应的货品"},
    };
    for (const DecodeCase &c : cases)
        Check(TableRule(), op(), c);
}

TEST_F(BarcodeDecode, RuleIsStoredForItsSchemeOnlyAndLoadedForScanning)
{
    TSimpleValueDB &settings = SimpleValues();
    StoreBarcodeRule(settings, FixedRule());
    TBarcodeRule separator = SeparatorRule();
    separator.separator = "*";
    StoreBarcodeRule(settings, separator);
    LoadBarcodeRule();
    // The separator scheme's settings are stored; the fixed positions stay as they were.
    TBarcodeRule expected = FixedRule();
    expected.scheme = TBarcodeRule::Separator;
    expected.separator = "*";
    expected.sepSize = separator.sepSize;
    expected.sepColor = separator.sepColor;
    expected.sepPrice = separator.sepPrice;
    EXPECT_EQ(CurrentBarcodeRule(), expected);
    EXPECT_TRUE(DecodeBarcode(CurrentBarcodeRule(), op(), "A00001*0201").ok());

    StoreBarcodeRule(settings, TableRule());
    // Storing the item-table rule changes the scheme but keeps the separator stored before.
    EXPECT_EQ(ReadBarcodeRule(settings).separator, "*");
    EXPECT_EQ(ReadBarcodeRule(settings).scheme, TBarcodeRule::ItemTable);

    TBarcodeRule noSeparator = SeparatorRule();
    noSeparator.separator.clear();
    // A separator rule without a separator is refused, and nothing is stored.
    EXPECT_THROW(StoreBarcodeRule(settings, noSeparator), AppError);
    EXPECT_EQ(ReadBarcodeRule(settings).scheme, TBarcodeRule::ItemTable);
}

// --- adding scans to a bill's lines -----------------------------------------------------------

namespace {

// The columns a sales bill's line dataset has, with sizes 1..7.
std::unique_ptr<TDataSet> SaleLines()
{
    // Only sizes 1 to 6 get columns, so a size key outside that range cannot be placed on a line.
    auto lines = std::make_unique<TDataSet>();
    QList<FieldDef> defs{{"cInvCode", FieldType::String, 20}, {"cInvName", FieldType::String, 60},
                         {"ColorID", FieldType::Integer}};
    for (int size = 1; size <= 6; ++size)
        defs << FieldDef(QStringLiteral("S_%1").arg(size), FieldType::Float);
    defs << FieldDef("iNum", FieldType::Float) << FieldDef("iPrice", FieldType::Float)
         << FieldDef("iDiscount", FieldType::Float);
    lines->setFieldDefs(defs);
    lines->createDataSet();
    // What the window's style validation does: refuse unknown styles, fill name and price.
    lines->fieldByName("cInvCode").onValidate = [](TField &, const QVariant &value) {
        if (value.toString() == "B00002")
            throw AppError("该款式已停用！");
    };
    lines->fieldByName("cInvCode").onChange = [](TField &f) {
        f.dataSet()->fieldByName("cInvName").setValue("衬衫");
        f.dataSet()->fieldByName("iPrice").setValue(199.0);
        f.dataSet()->fieldByName("iDiscount").setValue(1.0);
    };
    return lines;
}

} // namespace

TEST_F(BarcodeDecode, ScanningTheSameCodeTwiceCountsTwoInOneCell)
{
    auto lines = SaleLines();
    const TBarcodeRule rule = FixedRule();
    // Same style, colour and size: the second scan adds 1 to S_2 instead of starting a new line,
    // and the discount typed with it is ignored because the line already exists.
    EXPECT_TRUE(DecodeBarcodeToLine(rule, op(), *lines, "A000010102", "").ok());
    EXPECT_TRUE(DecodeBarcodeToLine(rule, op(), *lines, "A000010102", "0.8").ok());
    EXPECT_TRUE(DecodeBarcodeToLine(rule, op(), *lines, "A000010103", "").ok());
    ASSERT_EQ(lines->recordCount(), 1);
    lines->first();
    EXPECT_EQ((*lines)["S_2"].asFloat(), 2);
    EXPECT_EQ((*lines)["S_3"].asFloat(), 1);
    EXPECT_TRUE((*lines)["S_1"].isNull());
    EXPECT_EQ((*lines)["iDiscount"].asFloat(), 1.0); // a later scan changes no discount

    // Another colour is another line, with the code's price and the discount typed.
    EXPECT_TRUE(DecodeBarcodeToLine(rule, op(), *lines, "A0000102020150", "0.85").ok());
    EXPECT_EQ(lines->recordCount(), 2);
    EXPECT_EQ((*lines)["ColorID"].asInteger(), 2);
    EXPECT_EQ((*lines)["iPrice"].asFloat(), 150);
    EXPECT_EQ((*lines)["iDiscount"].asFloat(), 0.85);
    EXPECT_EQ((*lines)["cInvName"].asString(), "衬衫");
    EXPECT_EQ(lines->state(), TDataSet::State::Browse);
}

TEST_F(BarcodeDecode, ARefusedScanLeavesNoLine)
{
    auto lines = SaleLines();
    const TBarcodeRule rule = FixedRule();
    ASSERT_TRUE(DecodeBarcodeToLine(rule, op(), *lines, "A000010102", "").ok());
    // Size 8 is added after the dataset was built, so it has a barcode but no S_8 column.
    op().ExecCommand("insert into SizeTable(SizeID,ItemNo,Name,BarCode) values(8,8,'加大','08')");
    struct Case {
        const char *code;
        const char *message;
    } cases[] = {
        {"A000019902", "无此颜色！99"},
        {"C0000301020199", "款号“C00003”不在货品资料中！"},
        {"B000020102", "该款式已停用！"},            // the window's own validation refuses it
        {"A000010108", "不在本单的尺码列中"},        // a size added after the bill was opened
        {"A00001010201x9", "不是有效的数字"},
    };
    for (const Case &c : cases) {
        const TBarcodeScan scan = DecodeBarcodeToLine(rule, op(), *lines, QString::fromUtf8(c.code), "");
        EXPECT_FALSE(scan.ok()) << c.code;
        EXPECT_TRUE(scan.message.contains(QString::fromUtf8(c.message))) << scan.message.toStdString();
        // Every refusal leaves one posted line and no half-inserted record.
        EXPECT_EQ(lines->recordCount(), 1) << c.code;
        EXPECT_EQ(lines->state(), TDataSet::State::Browse) << c.code;
    }
    lines->first();
    EXPECT_EQ((*lines)["S_2"].asFloat(), 1);
}

TEST_F(BarcodeDecode, APendingLineIsSettledFirstAndABlankOneDropped)
{
    auto lines = SaleLines();
    const TBarcodeRule rule = FixedRule();
    // The scan drops this blank line rather than posting it.
    lines->append(); // the blank line the grid keeps ready
    ASSERT_TRUE(DecodeBarcodeToLine(rule, op(), *lines, "A000010102", "").ok());
    EXPECT_EQ(lines->recordCount(), 1);

    lines->append();
    (*lines)["cInvCode"].setValue("A00001");
    (*lines)["ColorID"].setValue(1);
    (*lines)["S_4"].setValue(3);
    // The typed line is still being inserted; the scan joins the finished line of A00001 red.
    ASSERT_TRUE(DecodeBarcodeToLine(rule, op(), *lines, "A000010104", "").ok());
    EXPECT_EQ(lines->recordCount(), 2);
    EXPECT_EQ((*lines)["S_4"].asFloat(), 1);
    lines->last();
    EXPECT_EQ((*lines)["S_4"].asFloat(), 3);
}
