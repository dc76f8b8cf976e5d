#include "BillFixture.h"
#include "core/bills/BillLines.h"
#include "core/data/OpData.h"
#include "core/foundation/AppError.h"

#include <gtest/gtest.h>

namespace {

QString ErrorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const AppError &e) {
        return e.message();
    }
    return QString();
}

std::unique_ptr<TBillDocument> NewSale(BillFixture &f, bool withCustomer = true)
{
    auto doc = f.document(BillKind::Sell);
    doc->newBill(QDate(2024, 1, 10));
    if (withCustomer)
        doc->header().fieldByName(QStringLiteral("CustomerID")).setValue(BillFixture::kCustomer);
    doc->header().fieldByName(QStringLiteral("StoreID")).setValue(BillFixture::kWarehouse);
    return doc;
}

} // namespace

// The customer's discount goes into every line, so a sale's lines wait for the customer; other
// kinds have no such rule.
TEST(BillEntry, SaleLinesWaitForTheCustomer)
{
    BillFixture f;
    auto doc = NewSale(f, false);
    EXPECT_EQ(ErrorOf([&] { doc->lines().append(); }), QStringLiteral("请先输入客户！"));
    EXPECT_EQ(doc->lines().recordCount(), 0);
    doc->header().fieldByName(QStringLiteral("CustomerID")).setValue(BillFixture::kCustomer);
    doc->appendLine(QStringLiteral("A100"), BillFixture::kBlack, {{BillFixture::kS, 1}});
    doc->header().fieldByName(QStringLiteral("CustomerID")).clear();
    EXPECT_EQ(ErrorOf([&] { doc->lines().edit(); }), QStringLiteral("请先输入客户！"));

    auto purchase = f.document(BillKind::Purchase);
    purchase->newBill(QDate(2024, 1, 10));
    EXPECT_NO_THROW(purchase->lines().append());
}

// A new line takes its style's first colour (its colour group); a style that names no colours
// takes the one the user last entered; a colour already given stays.
TEST(BillEntry, StyleTakesItsFirstColourOrTheRememberedOne)
{
    BillFixture f;
    auto doc = NewSale(f);
    doc->defaultColorId = BillFixture::kWhite;
    TDataSet &lines = doc->lines();
    lines.append();
    lines.fieldByName(QStringLiteral("cInvCode")).setValue(QStringLiteral("A100"));
    EXPECT_EQ(lines.fieldByName(QStringLiteral("ColorID")).asInteger(), BillFixture::kBlack);
    EXPECT_EQ(lines.fieldByName(QStringLiteral("iDiscount")).asFloat(), 0.9);
    lines.cancel();
    lines.append();
    lines.fieldByName(QStringLiteral("cInvCode")).setValue(QStringLiteral("B200"));
    EXPECT_EQ(lines.fieldByName(QStringLiteral("ColorID")).asInteger(), BillFixture::kWhite);
    lines.fieldByName(QStringLiteral("cInvCode")).setValue(QStringLiteral("A100"));
    EXPECT_EQ(lines.fieldByName(QStringLiteral("ColorID")).asInteger(), BillFixture::kWhite);
}

TEST(BillEntry, DateInAClosedMonthIsRefusedAsTyped)
{
    BillFixture f;
    f.context.closingMonth = QStringLiteral("2024.01");
    auto doc = NewSale(f);
    TField &date = doc->header().fieldByName(QStringLiteral("dDate"));
    EXPECT_EQ(ErrorOf([&] { date.setValue(QDate(2023, 12, 31)); }),
              QStringLiteral("不能再输入结帐日期以前的单据！当前结帐日期：2024.01"));
    EXPECT_EQ(date.asDate(), QDate(2024, 1, 10));
    EXPECT_NO_THROW(date.setValue(QDate(2024, 1, 1)));
}

// The grid starts an empty line under the last one; saving drops it instead of refusing the bill
// for a line without a style.
TEST(BillEntry, BlankNewLineIsNeitherUnsavedWorkNorPartOfTheBill)
{
    BillFixture f;
    const int key = f.saveBill(BillKind::Sell, {{BillFixture::kS, 1}});
    auto doc = f.document(BillKind::Sell);
    doc->load(key);
    doc->lines().append();
    EXPECT_TRUE(doc->isBlankNewLine());
    EXPECT_FALSE(doc->hasUnsavedChanges());
    doc->save();
    EXPECT_EQ(f.scalar(QStringLiteral("select count(*) from SellD where SellID=?"), {key}), 1);

    doc->lines().append();
    doc->lines().fieldByName(SizeFieldName(BillFixture::kM)).setValue(2);
    EXPECT_FALSE(doc->isBlankNewLine());
    EXPECT_TRUE(doc->hasUnsavedChanges());
    EXPECT_EQ(ErrorOf([&] { doc->save(); }), QStringLiteral("款号不能为空"));
}
