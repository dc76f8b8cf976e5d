/*
 * Tests composing barcodes, encoding them as printable symbols and planning label runs. Each
 * composed code must decode back to the same colour and size under its rule. Codes a rule cannot
 * hold are refused with a reason. A label plan expands a style over its colour and size groups and
 * lists what it could not print.
 */
#include "BarcodeFixture.h"
#include "core/masterdata/ItemStore.h"
#include "core/bills/BarcodeDecode.h"
#include "core/bills/BarcodeLabels.h"
#include "core/foundation/AppError.h"

#include <gtest/gtest.h>

namespace {
struct BarcodeLabels : ::testing::Test, BarcodeFixture {};

// Returns the AppError's message, or an empty string when nothing is thrown, which then fails the
// caller's contains check.
QString Refusal(const std::function<void()> &f)
{
    try {
        f();
    } catch (const AppError &e) {
        return e.message();
    }
    return QString();
}
} // namespace

TEST_F(BarcodeLabels, ComposedCodesDecodeBackUnderEachRule)
{
    op().ExecCommand("insert into iBarcode(cBarcode,cInvCode,ColorID,SizeID) values('6901234567892','A00001',2,3)");
    const struct {
        const char *name;
        TBarcodeRule rule;
        const char *code;
    } cases[] = {
        {"fixed", FixedRule(), "A0000102030199"},
        {"separator", SeparatorRule(), "A00001-03020199"},
        {"item table", TableRule(), "6901234567892"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = ComposeBarcode(c.rule, op(), "A00001", 2, 3, 199);
        EXPECT_EQ(code, c.code);
        const TBarcodeScan scan = DecodeBarcode(c.rule, op(), code);
        ASSERT_TRUE(scan.ok());
        EXPECT_EQ(scan.colorId, 2);
        EXPECT_EQ(scan.sizeId, 3);
    }
}

TEST_F(BarcodeLabels, CodesTheRuleCannotCarryAreRefusedWithTheReason)
{
    op().ExecCommand("insert into Inventory(InventoryID,cInvCode,cInvName) values(3,'A1','短款'),(4,'A-0001','横杠')");
    op().ExecCommand("insert into Color(ColorID,Name,BarCode) values(5,'黑',null)");
    const struct {
        const char *name;
        TBarcodeRule rule;
        const char *style;
        int color;
        double price;
        const char *message;
    } cases[] = {
        {"short style", FixedRule(), "A1", 1, 10, "款号“A1”有2位，条码规则要求6位！"},
        {"no colour barcode", FixedRule(), "A00001", 5, 10, "颜色“黑”没有条码"},
        {"price too long", FixedRule(), "A00001", 1, 12345, "价格12345放不进条码规则的4位价格部分！"},
        {"separator in style", SeparatorRule(), "A-0001", 1, 10, "含有分隔符“-”"},
        {"no item barcode", TableRule(), "A00001", 1, 10, "没有设置标准条码"},
        {"shared colour barcode", FixedRule(), "A00001", 3, 10, "同时属于多个颜色"},
    };
    for (const auto &c : cases) {
        const QString message = Refusal([&] { ComposeBarcode(c.rule, op(), c.style, c.color, 2, c.price); });
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << c.name << ": " << message.toStdString();
    }
}

TEST_F(BarcodeLabels, SymbolsAreEan13ForTwelveOrThirteenDigitsElseCode128)
{
    TBarcodeSymbol twelve = EncodeSymbol("690123456789");
    EXPECT_TRUE(twelve.ean13);
    // Twelve digits gain their check digit, and 95 modules is the fixed EAN-13 width.
    EXPECT_EQ(twelve.scannedText, "6901234567892");
    EXPECT_EQ(twelve.modules.size(), 95);
    EXPECT_TRUE(EncodeSymbol("6901234567892").ean13);
    EXPECT_FALSE(EncodeSymbol("6901234567890").ean13); // wrong check digit: printed as it is
    const TBarcodeSymbol text = EncodeSymbol("A00001-0302");
    EXPECT_FALSE(text.ean13);
    EXPECT_EQ(text.scannedText, "A00001-0302");
    // Code 128 symbols start and end with a bar, so the first and last modules are dark.
    EXPECT_TRUE(text.modules.first());
    EXPECT_TRUE(text.modules.last());
    EXPECT_THROW(EncodeSymbol("款号01"), AppError);
}

TEST_F(BarcodeLabels, PlanCoversColourGroupAndSizeGroupAndReportsWhatItCannotPrint)
{
    TItemStore(op()).SaveColorGroup(1, {1, 3});            // 红 prints; 灰 shares its barcode with 浅灰
    op().ExecCommand("insert into SizeG(SizeGID,Name) values(2,'小')");
    TItemStore(op()).SaveSizeGroupSizes(2, {1, 2});
    op().ExecCommand("update Inventory set SizeGID=2 where InventoryID=1");
    const TLabelPlan plan = PlanLabels(FixedRule(), op(), {{"A00001", {}, {}, 2}, {"Z9", {}, {}, 1}});
    // Only 红 of the colour group prints, in sizes S and M with two copies each, ordered S, S, M,
    // M. 灰's shared barcode and the unknown style Z9 account for the three problems.
    ASSERT_EQ(plan.labels.size(), 4); // 红 S and M, two of each
    EXPECT_EQ(plan.labels.at(0).symbol.data, "A0000101010199");
    EXPECT_EQ(plan.labels.at(2).sizeName, "M");
    EXPECT_EQ(plan.labels.at(0).price, 199);
    EXPECT_EQ(plan.problems.size(), 3) << plan.problems.join('\n').toStdString(); // 灰 S, 灰 M, Z9
}
