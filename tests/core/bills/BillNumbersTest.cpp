#include "BillFixture.h"
#include "core/bills/BillLines.h"
#include "core/bills/BillOperations.h"
#include "core/bills/StockEngine.h"
#include "core/data/OpData.h"
#include "core/foundation/AppError.h"
#include "core/foundation/NumberLimits.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int W = BillFixture::kWarehouse;

QString ErrorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const AppError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

TEST(NumberLimits, TheEdgesOfWhatAShopMeans)
{
    const struct {
        double value;
        TNumberKind kind;
        const char *problem;   // "" when taken
    } cases[] = {
        {999999, TNumberKind::Quantity, ""},
        {-999999, TNumberKind::Quantity, ""},
        {999999.01, TNumberKind::Quantity, "数量“999999.01”超出范围，应在-999999到999999之间！"},
        {1e20, TNumberKind::Quantity, "数量“1e+20”超出范围，应在-999999到999999之间！"},
        {kNaN, TNumberKind::Quantity, "数量“nan”不是有效的数字！"},
        {-kInf, TNumberKind::Quantity, "数量“-inf”不是有效的数字！"},
        {9999999999.99, TNumberKind::Money, ""},
        {-9999999999.99, TNumberKind::Money, ""},
        {10000000000, TNumberKind::Money, "数量“10000000000”超出范围，应在-9999999999.99到9999999999.99之间！"},
        {kInf, TNumberKind::Money, "数量“inf”不是有效的数字！"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumberProblem(c.value, c.kind, QStringLiteral("数量")), QString::fromUtf8(c.problem)) << c.value;

    QString problem;
    EXPECT_EQ(ReadNumber(QStringLiteral(" 12.5 "), TNumberKind::Money, QStringLiteral("单价"), problem), 12.5);
    EXPECT_TRUE(problem.isEmpty());
    for (const char *text : {"", "abc", "1,5", "nan", "INF", "1e7"}) {
        EXPECT_FALSE(ReadNumber(QString::fromUtf8(text), TNumberKind::Quantity, QStringLiteral("数量"), problem)) << text;
        EXPECT_FALSE(problem.isEmpty()) << text;
    }
}

// A size cell, a price or a header amount given a number no shop means is refused as it is set,
// with the cell left as it was: "nan" used to round itself into endless recursion, "inf" to save.
TEST(BillNumbers, NumbersNoShopMeansAreRefusedAsTheyAreSet)
{
    BillFixture f;
    auto doc = f.document(BillKind::Sell);
    doc->newBill(QDate(2024, 1, 10));
    doc->header().fieldByName(QStringLiteral("CustomerID")).setValue(BillFixture::kCustomer);
    doc->header().fieldByName(QStringLiteral("StoreID")).setValue(W);
    doc->appendLine(QStringLiteral("A100"), BillFixture::kBlack, {{BillFixture::kS, 2}});
    TDataSet &lines = doc->lines();
    const struct {
        const char *field;
        QVariant value;
        const char *message;
    } cases[] = {
        {"S_1", QStringLiteral("nan"), "“nan”不是有效的数值！"},
        {"S_1", kNaN, "数量“nan”不是有效的数字！"},
        {"S_1", kInf, "数量“inf”不是有效的数字！"},
        {"S_1", 1e20, "数量“1e+20”超出范围，应在-999999到999999之间！"},
        {"S_1", QStringLiteral("-1000000"), "数量“-1000000”超出范围，应在-999999到999999之间！"},
        {"iPrice", kNaN, "单价“nan”不是有效的数字！"},
        {"iPrice", 2e10, "单价“20000000000”超出范围，应在-9999999999.99到9999999999.99之间！"},
        {"iDiscount", -kInf, "折扣请输入0到1之间的数，例如0.8"},   // the discount's own rule, narrower
    };
    for (const auto &c : cases) {
        lines.edit();
        TField &field = lines.fieldByName(QString::fromUtf8(c.field));
        const QVariant before = field.value();
        EXPECT_EQ(ErrorOf([&] { field.setValue(c.value); }), QString::fromUtf8(c.message)) << c.field;
        EXPECT_EQ(field.value(), before) << c.field;
        lines.post();
    }
    doc->header().edit();
    EXPECT_EQ(ErrorOf([&] { doc->header().fieldByName(QStringLiteral("iCashMoney")).setValue(kInf); }),
              QStringLiteral("金额“inf”不是有效的数字！"));
    doc->header().post();
    EXPECT_NO_THROW(doc->save());
    EXPECT_EQ(f.scalar("select sum(iNum) from SellDS"), 2);
    EXPECT_EQ(f.onHand(W, "A100", BillFixture::kBlack, BillFixture::kS), -2);
}

// A bill stored before the limits (or brought in by a file) with a cell of 1e20 cannot be saved
// again until the cell is mended, and nothing of it is written meanwhile.
TEST(BillNumbers, AStoredBillWithAnImpossibleCellIsRefusedAtSave)
{
    BillFixture f;
    const int key = f.saveBill(BillKind::Purchase, {{BillFixture::kS, 3}});
    f.op().ExecCommandParams(QStringLiteral("update PurchaseDS set iNum=? where PurchaseID=?"), {1e20, key});
    TStockEngine(f.op(), f.context).RebuildOnHandForAll();
    const QString stock = f.onHandText();
    auto doc = f.document(BillKind::Purchase);
    doc->load(key);
    doc->lines().edit();
    doc->lines().fieldByName(QStringLiteral("iPrice")).setValue(7);
    doc->lines().post();
    EXPECT_EQ(ErrorOf([&] { doc->save(); }), QStringLiteral("第1行：数量“1e+20”超出范围，应在-999999到999999之间！"));
    EXPECT_EQ(f.scalar("select iPrice from PurchaseD where PurchaseID=?", {key}), 40);   // the item's price, not the 7 typed
    EXPECT_EQ(f.onHandText(), stock);
}

// The stock of a cell beside a line of 1e20 or inf (stored before the limits): when that line
// stops counting the cell keeps its real pieces, and never becomes NULL — the stock always
// equals a full recount.
TEST(BillNumbers, ALineNoCellCanHoldLeavesTheRealPiecesWhenItStopsCounting)
{
    for (double huge : {1e20, -1e20, kInf}) {
        SCOPED_TRACE(huge);
        BillFixture f;
        const TBillKindInfo &purchase = BillKindInfo(BillKind::Purchase);
        TBillOperations ops(f.op(), f.context);
        f.saveBill(BillKind::Purchase, {{BillFixture::kS, 20}});
        const int key = f.saveBill(BillKind::Purchase, {{BillFixture::kS, 1}});
        f.op().ExecCommandParams(QStringLiteral("update PurchaseDS set iNum=? where PurchaseID=?"), {huge, key});
        TStockEngine(f.op(), f.context).RebuildOnHandForAll();

        ASSERT_TRUE(ops.UnauditBill(purchase, key));
        EXPECT_EQ(f.onHand(W, "A100", BillFixture::kBlack, BillFixture::kS), 20);
        EXPECT_EQ(f.scalar("select count(*) from OnHand where iNum is null"), 0);
        ASSERT_TRUE(ops.AuditBill(purchase, key));
        const QString audited = f.onHandText();
        TStockEngine(f.op(), f.context).RebuildOnHandForAll();
        EXPECT_EQ(f.onHandText(), audited);
        ops.DeleteBill(purchase, key);
        EXPECT_EQ(f.onHand(W, "A100", BillFixture::kBlack, BillFixture::kS), 20);
        EXPECT_EQ(f.onHandRows(), 1);
    }
}
