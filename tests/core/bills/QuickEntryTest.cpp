/*
 * Tests quick entry, where a style's colours become rows of a matrix with a cell per size and the
 * quantities typed there are written back as lines of the bill. Each test opens a new sale from
 * the fixture's warehouse to its customer and types a style code into a line, which is what lets
 * CanQuickEnter allow entry. It then builds the matrix with CreateQuickEntryMatrix, edits its rows
 * and hands it to ApplyQuickEntry. A style with no colour group is refused with an AppError before
 * any matrix exists.
 */
#include "BillFixture.h"
#include "core/bills/BillLines.h"
#include "core/bills/QuickEntry.h"
#include "core/foundation/AppError.h"

#include <gtest/gtest.h>

namespace {
// Gives the field name of a size; the same names serve as matrix columns and as line cells.
QString S(int sizeId) { return SizeFieldName(sizeId); }

// A new sale to the customer from the warehouse.
std::unique_ptr<TBillDocument> NewSale(BillFixture &f)
{
    auto doc = f.document(BillKind::Sell);
    doc->newBill(QDate(2024, 1, 10));
    doc->header().fieldByName(QStringLiteral("CustomerID")).setValue(BillFixture::kCustomer);
    doc->header().fieldByName(QStringLiteral("StoreID")).setValue(BillFixture::kWarehouse);
    return doc;
}
} // namespace

TEST(QuickEntry, ColourRowsWithQuantitiesBecomeLinesOfTheBill)
{
    BillFixture f;
    auto doc = NewSale(f);
    TDataSet &lines = doc->lines();
    // Before any line holds a style code there is nothing to enter by colour.
    EXPECT_FALSE(CanQuickEnter(lines));
    lines.append();
    lines.fieldByName(QStringLiteral("cInvCode")).setValue(QStringLiteral("A100"));
    ASSERT_TRUE(CanQuickEnter(lines));

    TFieldArr columns;
    auto matrix = CreateQuickEntryMatrix(f.op(), QStringLiteral("A100"), columns);
    // A100 has two colours, one row each, and the first row is black.
    ASSERT_EQ(matrix->recordCount(), 2);
    EXPECT_EQ(matrix->valueAt(0, matrix->fieldIndex(QStringLiteral("ColorName"))).toString(), QStringLiteral("黑色"));
    EXPECT_EQ(FindFieldAttrib(columns, S(1))->caption, QStringLiteral("尺码|S"));
    matrix->first();
    matrix->edit();
    matrix->fieldByName(S(1)).setValue(2);
    matrix->fieldByName(S(3)).setValue(1);
    // A row's iNum follows the sum of its size cells while the row is still being edited: 2 + 1 =
    // 3.
    EXPECT_EQ(matrix->fieldByName(QStringLiteral("iNum")).asFloat(), 3);
    matrix->post();
    matrix->next();
    matrix->edit();
    matrix->fieldByName(S(2)).setValue(0);   // a row whose total is 0 makes no line
    matrix->post();

    // Only the black row makes a line, because the second row's cells sum to 0; the line the user
    // typed is reused for it.
    EXPECT_EQ(ApplyQuickEntry(lines, QStringLiteral("A100"), *matrix), 1);
    // The typed line became the black one, and a fresh line waits.
    EXPECT_EQ(lines.state(), TDataSet::State::Insert);
    EXPECT_TRUE(doc->isBlankNewLine());
    // Drops the fresh blank line so that only the applied line is left to check.
    lines.cancel();
    ASSERT_EQ(lines.recordCount(), 1);
    lines.first();
    EXPECT_EQ(lines.fieldByName(QStringLiteral("ColorID")).asInteger(), BillFixture::kBlack);
    EXPECT_EQ(lines.fieldByName(QStringLiteral("iNum")).asFloat(), 3);
    // 3 pieces × 100 × 0.9 gives 270.
    EXPECT_EQ(lines.fieldByName(QStringLiteral("iMoney")).asFloat(), 3 * 100 * 0.9);
    // A size left empty in the matrix stays null in the line instead of becoming 0.
    EXPECT_TRUE(lines.fieldByName(S(2)).isNull());
    doc->save();
    // One detail row for each size cell with a quantity (sizes 1 and 3), so 2 rows.
    EXPECT_EQ(f.scalar(QStringLiteral("select count(*) from SellDS where SellID=?"), {doc->key()}), 2);
}

TEST(QuickEntry, StyleWithoutColourGroupIsRefused)
{
    BillFixture f;
    TFieldArr columns;
    try {
        // B200 has no colour group, so building the matrix must throw.
        CreateQuickEntryMatrix(f.op(), QStringLiteral("B200"), columns);
        FAIL() << "no refusal";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("该款式未设定颜色组，不能使用快捷输入方式！"));
    }
}

// An exchange typed by colour (two in S out, two in M back) sums to 0 but is no empty row.
TEST(QuickEntry, ARowSummingToZeroIsStillALine)
{
    BillFixture f;
    auto doc = NewSale(f);
    TDataSet &lines = doc->lines();
    lines.append();
    lines.fieldByName(QStringLiteral("cInvCode")).setValue(QStringLiteral("A100"));
    TFieldArr columns;
    auto matrix = CreateQuickEntryMatrix(f.op(), QStringLiteral("A100"), columns);
    matrix->first();
    matrix->edit();
    matrix->fieldByName(S(1)).setValue(2);
    matrix->fieldByName(S(2)).setValue(-2);
    matrix->post();

    // The cells are not zero even though their total is, so the row still counts as one line.
    EXPECT_EQ(ApplyQuickEntry(lines, QStringLiteral("A100"), *matrix), 1);
    lines.cancel();
    lines.first();
    EXPECT_EQ(lines.fieldByName(S(1)).asFloat(), 2);
    // Both signs are kept as typed.
    EXPECT_EQ(lines.fieldByName(S(2)).asFloat(), -2);
}
