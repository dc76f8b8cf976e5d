/*
 * Checks the paged list of bills. SalesList stores five visible sales, with two of them on the
 * same day, plus one whose customer does not exist. keys reads the SellID column of one page in
 * order. The tests cover newest-first order and gap-free paging, search rules that depend on the
 * column type, sorting, refusal of columns the list lacks, every kind code from 0 to 12, and
 * BillKeys for stepping through bills.
 */
#include "BillFixture.h"
#include "core/bills/BillList.h"
#include "core/data/OpData.h"
#include "core/foundation/AppError.h"

#include <gtest/gtest.h>

namespace {

// Sales bills with known codes, dates, audit states and flags.
struct SalesList : BillFixture {
    // Bills 11 and 12 share a date, so the ordering and paging checks include a tie.
    SalesList()
    {
        op().ExecCommand(QStringLiteral("insert into Customer(CustomerID,cCusCode,cCusName,cCusShortName)"
                                        " values(2,'C2','丙公司','丙')"));
        // key, code, date, customer, audited, flag
        const QList<QVariantList> rows = {
            {11, "XS24010001", "2024-01-05", 1, 1, 0}, {12, "XS24010002", "2024-01-05", 2, 0, 0},
            {13, "XS24010003", "2024-01-07", 1, 1, 1}, {14, "XS24010004", "2024-01-08", 1, 1, 2},
            {15, "XS24020001", "2024-02-01", 2, 1, 0},
        };
        // Each row fills the key, code, date, customer, audit state and flag. The store and
        // quantity are fixed at 1.
        for (const QVariantList &r : rows)
            op().ExecCommandParams(QStringLiteral("insert into Sell(SellID,cCode,dDate,CustomerID,StoreID,iAuditing,iFlag,iNum)"
                                                  " values(?,?,?,?,1,?,?,1)"),
                                   {r[0], r[1], r[2], r[3], r[4], r[5]});
        // A bill whose customer no longer exists is left out, as the join drops it.
        op().ExecCommand(QStringLiteral("insert into Sell(SellID,cCode,dDate,CustomerID,StoreID) values(16,'XS24020002','2024-02-02',9,1)"));
    }

    // The default limit of 100 covers every bill here, so keys(list) returns the whole filtered
    // list.
    QList<int> keys(TBillList &list, int offset = 0, int limit = 100)
    {
        auto page = list.page(offset, limit);
        QList<int> out;
        for (page->first(); !page->eof(); page->next())
            out << page->fieldByName(QStringLiteral("SellID")).asInteger();
        return out;
    }
};

} // namespace

TEST(BillList, NewestFirstWithPartnerAndStoreNamesPagedWithoutGaps)
{
    SalesList f;
    TBillList list(f.op(), int(BillKind::Sell));
    // The count is 5 and not 6, because bill 16's missing customer keeps it out of the join.
    EXPECT_EQ(list.count(), 5);
    // The tie between 11 and 12 on 2024-01-05 is broken so that 12 comes before 11.
    EXPECT_EQ(f.keys(list), (QList<int>{15, 14, 13, 12, 11}));
    // Pages follow one another exactly, ties on the same day included.
    EXPECT_EQ(f.keys(list, 0, 2) + f.keys(list, 2, 2) + f.keys(list, 4, 2), (QList<int>{15, 14, 13, 12, 11}));
    auto page = list.page(0, 1);
    // The first row is bill 15, whose customer 2 has the short name inserted by the fixture.
    EXPECT_EQ(page->fieldByName(QStringLiteral("cCusShortName")).asString(), QStringLiteral("丙"));
    EXPECT_EQ(page->fieldByName(QStringLiteral("cStoName")).asString(), QStringLiteral("总仓库"));
}

TEST(BillList, SearchFollowsTheColumnType)
{
    SalesList f;
    TBillList list(f.op(), int(BillKind::Sell));
    struct Case {
        const char *column;
        const char *text;
        bool fuzzy;
        QList<int> keys;
    };
    // Bill numbers match on any part, including the trailing digits, so "2401000" finds all four
    // January bills. Other text columns match only the whole value, so a partial store name finds
    // nothing. Fuzzy search trims the text and treats "%" literally. A numeric column ignores text
    // that is not a number. A date is searched only in dotted form.
    const Case cases[] = {
        {"cCode", "XS24010003", false, {13}},
        {"cCode", "xs24010003", false, {13}},          // compared in upper case
        {"cCode", "2401000", false, {14, 13, 12, 11}}, // a part of a bill number finds it
        {"cCode", "0003", false, {13}},                // the last digits, as on the receipt
        {"cStoName", "总仓", false, {}},                // other text: the whole value
        {"cCode", " 2402 ", true, {15}},               // 模糊: contains the trimmed text
        {"cCode", "%", true, {}},                      // no wildcard of the database's
        {"cCusShortName", "丙", false, {15, 12}},
        {"iAuditing", "0", false, {12}},
        {"iAuditing", "未审", false, {15, 14, 13, 12, 11}}, // not a number: no search
        {"dDate", "2024.01.05", false, {12, 11}},
        {"dDate", "2024-01-05", false, {15, 14, 13, 12, 11}}, // only digits and "."
        {"cCode", "", false, {15, 14, 13, 12, 11}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.text);
        // Each case replaces the previous search, so the cases do not accumulate.
        list.setSearch({QLatin1String(c.column), QString::fromUtf8(c.text), c.fuzzy});
        EXPECT_EQ(f.keys(list), c.keys);
        // count must agree with the filtered rows and not the unfiltered total.
        EXPECT_EQ(list.count(), c.keys.size());
    }
}

TEST(BillList, SortsByTitlesAndRefusesColumnsItDoesNotHave)
{
    SalesList f;
    TBillList list(f.op(), int(BillKind::Sell));
    // The short name decides the groups first. Within each group, the true flag orders cCode
    // descending, so 14, 13, 11 follow 15, 12.
    list.setOrder({{QStringLiteral("cCusShortName"), false}, {QStringLiteral("cCode"), true}});
    EXPECT_EQ(f.keys(list), (QList<int>{15, 12, 14, 13, 11}));
    // A column text that is not one of the list's columns is refused, both for ordering and for
    // searching.
    EXPECT_THROW(list.setOrder({{QStringLiteral("cCode;drop table Sell"), false}}), AppError);
    EXPECT_THROW(list.setSearch({QStringLiteral("nosuch"), QStringLiteral("1"), false}), AppError);
    // Sell still holds all six rows, so nothing in the refused text ran.
    EXPECT_EQ(f.op().ScalarInt(QStringLiteral("select count(*) from Sell")), 6);
}

TEST(BillList, EveryKindOpensAndAnUnknownOneIsRefused)
{
    BillFixture f;
    // Kinds 0 to 12 all open on an empty database with a month filter of 2024.01, and each list
    // contains its own key column.
    for (int code = 0; code <= 12; ++code) {
        SCOPED_TRACE(code);
        TBillList list(f.op(), code, QStringLiteral("2024.01"));
        EXPECT_EQ(list.count(), 0);
        EXPECT_TRUE(list.hasColumn(list.keyColumn()));
    }
    try {
        // Code 13 is beyond the known kinds, so construction throws.
        TBillList list(f.op(), 13);
        FAIL() << "kind 13 opened";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("该单据类型不存在！"));
    }
}

TEST(BillList, KeysAscendForStepping)
{
    SalesList f;
    // BillKeys includes bill 16, which the list leaves out, in ascending order.
    EXPECT_EQ(BillKeys(f.op(), int(BillKind::Sell)), (QList<int>{11, 12, 13, 14, 15, 16}));
}
