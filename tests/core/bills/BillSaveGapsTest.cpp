// Behaviours of the bill save that a mutation run found unguarded: the save's one transaction,
// the stock check over all lines of one cell, and the red marks of a sale on that same sum.
#include "BillFixture.h"
#include "core/data/OpData.h"
#include "core/foundation/AppError.h"

#include <gtest/gtest.h>

namespace {

constexpr int W = BillFixture::kWarehouse, S = BillFixture::kShop;
constexpr int kS = BillFixture::kS, kBlack = BillFixture::kBlack;

// Everything a purchase's save writes, as text.
QString Stored(BillFixture &f)
{
    QString text;
    for (const char *sql : {"select group_concat(PurchaseID||'|'||cCode||'|'||iNum||'|'||iMoney||'|'||coalesce(cMemo,''),';')"
                            " from Purchase",
                            "select group_concat(PurchaseID||'|'||ItemNo||'|'||cInvCode||'|'||ColorID||'|'||iPrice||'|'||iNum,';')"
                            " from PurchaseD",
                            "select group_concat(PurchaseID||'|'||ItemNo||'|'||SizeID||'|'||iNum,';') from PurchaseDS",
                            "select group_concat(cInvCode||'|'||iInvCPrice,';') from Inventory"})
        text += f.op().ScalarText(QString::fromLatin1(sql)) + QLatin1Char('\n');
    return text + f.onHandText();
}

} // namespace

// A save that fails after the lines are written — in the stock, in the cost, or at the header —
// leaves the stored bill, its lines, its size rows, the stock and the cost as they were, and the
// typed bill in the window for another try.
TEST(BillSaveGaps, ASaveFailingAfterTheLinesLeavesEverythingAsItWas)
{
    const struct {
        const char *name;
        const char *trigger;
        bool stored;   // an edit of a stored bill; else a new one
    } cases[] = {
        {"header of an edited bill", "before update on Purchase", true},
        {"header of a new bill", "before insert on Purchase", false},
        {"stock added", "before insert on OnHand", true},
        {"stock changed", "before update on OnHand", true},
        {"moving cost", "before update on Inventory", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        BillFixture f;
        f.context.priceMode = 2;
        f.saveOpening({{kS, 10}});
        const int key = f.saveBill(BillKind::Purchase, {{kS, 3}});
        auto doc = f.document(BillKind::Purchase);
        if (c.stored) {
            doc->load(key);
            doc->lines().edit();
            doc->lines().fieldByName(QStringLiteral("S_1")).setValue(5);
            doc->lines().fieldByName(QStringLiteral("iPrice")).setValue(80);
            doc->lines().post();
            doc->header().edit();
            doc->header().fieldByName(QStringLiteral("cMemo")).setValue(QStringLiteral("改"));
            doc->header().post();
        } else {
            doc->newBill(QDate(2024, 1, 11));
            doc->header().fieldByName(QStringLiteral("StoreID")).setValue(W);
            doc->header().fieldByName(QStringLiteral("VendorID")).setValue(BillFixture::kVendor);
            doc->header().post();
        }
        doc->appendLine(QStringLiteral("B200"), kBlack, {{kS, 4}}, 70.0);
        const QString before = Stored(f);
        f.op().ExecCommand(QStringLiteral("create temp trigger fail_the_save %1 begin select raise(abort,'disk full'); end")
                               .arg(QString::fromLatin1(c.trigger)));
        EXPECT_ANY_THROW(doc->save());
        f.op().ExecCommand(QStringLiteral("drop trigger fail_the_save"));
        EXPECT_EQ(Stored(f), before);
        EXPECT_TRUE(doc->hasUnsavedChanges());
        EXPECT_EQ(doc->lines().recordCount(), c.stored ? 2 : 1);
        EXPECT_NO_THROW(doc->save()) << "the typed bill saves once the fault is gone";
        EXPECT_NE(Stored(f), before);
    }
}

// Two lines of one style, colour and size in a purchase return, each within the stock but not
// together, typed for a store that had enough and saved for one that has not: refused at 保存.
TEST(BillSaveGaps, LinesOfOneCellAreCheckedTogetherAgainstTheStoreChosenAtSave)
{
    BillFixture f;
    f.saveOpening({{kS, 20}}, W);
    f.saveOpening({{kS, 10}}, S);
    auto doc = f.document(BillKind::PurBack);
    doc->newBill(QDate(2024, 1, 11));
    doc->header().fieldByName(QStringLiteral("StoreID")).setValue(W);
    doc->header().fieldByName(QStringLiteral("VendorID")).setValue(BillFixture::kVendor);
    doc->header().post();
    doc->appendLine(QStringLiteral("A100"), kBlack, {{kS, 6}}, 40.0);
    doc->appendLine(QStringLiteral("A100"), kBlack, {{kS, 6}}, 45.0);   // another price: another line
    ASSERT_EQ(doc->lines().recordCount(), 2);
    doc->header().edit();
    doc->header().fieldByName(QStringLiteral("StoreID")).setValue(S);
    doc->header().post();
    const QString stock = f.onHandText();
    try {
        doc->save();
        ADD_FAILURE() << "saved 12 pieces from a stock of 10";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("库存数量不足！"));
    }
    EXPECT_EQ(f.scalar("select count(*) from PurBack"), 0);
    EXPECT_EQ(f.onHandText(), stock);
    // 6 + 4 is what the shop has: taken.
    doc->lines().last();
    doc->lines().edit();
    doc->lines().fieldByName(QStringLiteral("S_1")).setValue(4);
    doc->lines().post();
    EXPECT_NO_THROW(doc->save());
    EXPECT_EQ(f.onHand(S, "A100", kBlack, kS), 0);
}

// A sale marks a cell red when its lines of that cell together are above the stock — as typed,
// and when the stored bill is shown again.
TEST(BillSaveGaps, ASaleMarksACellRedOnTheSumOfItsLines)
{
    BillFixture f;
    f.saveOpening({{kS, 10}});
    auto doc = f.document(BillKind::Sell);
    doc->newBill(QDate(2024, 1, 11));
    doc->header().fieldByName(QStringLiteral("StoreID")).setValue(W);
    doc->header().fieldByName(QStringLiteral("CustomerID")).setValue(BillFixture::kCustomer);
    doc->header().post();
    doc->appendLine(QStringLiteral("A100"), kBlack, {{kS, 6}});
    EXPECT_FALSE(doc->shortages().Has("A100", kBlack, kS));
    doc->appendLine(QStringLiteral("A100"), kBlack, {{kS, 6}}, 120.0);
    EXPECT_TRUE(doc->shortages().Has("A100", kBlack, kS)) << "6 + 6 of a stock of 10";
    doc->save();
    doc->load(doc->key());
    EXPECT_TRUE(doc->shortages().Has("A100", kBlack, kS)) << "shown again: the stock is now -2";

    f.saveOpening({{kS, 10}}, S);
    auto next = f.document(BillKind::Sell);
    next->newBill(QDate(2024, 1, 12));
    next->header().fieldByName(QStringLiteral("StoreID")).setValue(S);
    next->header().fieldByName(QStringLiteral("CustomerID")).setValue(BillFixture::kCustomer);
    next->header().post();
    next->appendLine(QStringLiteral("A100"), kBlack, {{kS, 6}});
    next->appendLine(QStringLiteral("A100"), kBlack, {{kS, 4}}, 120.0);
    EXPECT_FALSE(next->shortages().Has("A100", kBlack, kS)) << "6 + 4 of 10";
    next->lines().first();
    next->lines().edit();
    next->lines().fieldByName(QStringLiteral("S_1")).setValue(7);
    next->lines().post();
    EXPECT_TRUE(next->shortages().Has("A100", kBlack, kS)) << "7 + 4 of 10";
}
