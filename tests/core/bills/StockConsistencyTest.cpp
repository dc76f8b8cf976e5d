// The stock is kept up to date bill by bill; whatever users do to bills, in whatever order and
// from whichever connection, it must stay exactly what a full rebuild from the bills gives.
#include "BillFixture.h"
#include "core/bills/BillLines.h"
#include "core/bills/BillOperations.h"
#include "core/bills/StockEngine.h"
#include "core/bills/StockMovements.h"
#include "core/data/DataModule.h"
#include "core/data/OpData.h"
#include "core/foundation/AppError.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// Identifies a saved bill by kind and key; keys of different kinds may coincide.
struct StoredBill {
    BillKind kind;
    int key;
};

// Rows of stock as text, sorted; style codes compare without regard to case, as the database
// compares them (a bill may spell a code in small letters).
QString StockText(TOpData &op, const QString &rows, const QVariantList &params = {})
{
    // Turns any row source with StoreID, cInvCode, ColorID, SizeID and iNum into one sorted text
    // with an upper-cased code, so the stored stock and the rebuild compare as plain strings.
    return op.ScalarText(QStringLiteral("select group_concat(r,';') from (select StoreID||'/'||upper(cInvCode)||'/'||ColorID||'/'"
                                        "||SizeID||'='||iNum as r from (%1) b order by StoreID,upper(cInvCode),ColorID,SizeID)")
                             .arg(rows),
                         params);
}

// OnHand is the stock as kept bill by bill.
QString StoredText(TOpData &op) { return StockText(op, QStringLiteral("select * from OnHand")); }

// What a full rebuild would write.
QString RebuiltText(TOpData &op, const TBillContext &context)
{
    // Balances the bills from the opening month and the period start without writing anything,
    // giving the stock a full rebuild would store.
    TMovementFilter filter;
    filter.openingMonth = context.openingMonth();
    filter.dateFrom = context.periodStart().toString(QStringLiteral("yyyy-MM-dd"));
    const TSqlText balance = StockBalanceSql(filter);
    return StockText(op, balance.sql, balance.params);
}

// A user who does random things to random bills; refusals (short stock, reversed bills, kinds
// that cannot be audited or reversed) are part of the game and must change nothing.
class RandomUser {
public:
    // Only the connection belongs to this user; the context, the generator and the list of bills
    // are shared, so both users draw from one sequence and act on the same bills.
    RandomUser(TOpData &op, const TBillContext &context, std::mt19937 &rng, QList<StoredBill> &bills)
        : m_op(op), m_context(context), m_rng(rng), m_bills(bills)
    {
    }

    QString step()
    {
        try {
            // 0–1 new bill, 2–3 edit, 4 flip audit, 5 reverse, 6 delete, 7 hold, 8 save the held
            // bill; new bills and edits are twice as likely as the rest.
            switch (pick(9)) {
            case 0:
            case 1:
                return newBill();
            case 2:
            case 3:
                return editBill();
            case 4:
                return flipAudit();
            case 5:
                return reverse();
            case 6:
                return remove();
            case 7:
                return holdBill();
            default:
                return saveHeldBill();
            }
        } catch (const AppError &e) {
            // A refusal is only logged; the caller then checks that the stock still equals the
            // rebuild.
            return QStringLiteral("refused: ") + e.message();
        }
    }

private:
    // Returns a value from 0 to n-1.
    int pick(int n) { return int(m_rng() % quint32(n)); }
    // Any store other than the warehouse maps to the warehouse.
    int otherStore(int store) { return store == BillFixture::kWarehouse ? BillFixture::kShop : BillFixture::kWarehouse; }

    void setStore(TBillDocument &doc, int store)
    {
        TDataSet &h = doc.header();
        // A new bill's header may already be in edit, so edit is called only when it is not.
        if (!h.isEditing())
            h.edit();
        // A transfer needs an out store and an in store; the in store is always the other one, so
        // the two never match.
        if (doc.kind().kind == BillKind::Adjust) {
            h.fieldByName(QStringLiteral("StoreIDout")).setValue(store);
            h.fieldByName(QStringLiteral("StoreIDin")).setValue(otherStore(store));
        } else {
            h.fieldByName(QStringLiteral("StoreID")).setValue(store);
        }
        h.post();
    }

    double quantity(bool signedCount)
    {
        static const double kQuantities[] = {1, 2, 3, 0.5, 1.25, 7};
        const double q = kQuantities[pick(6)];
        // Only count bills get negative quantities, one draw in three, since their lines hold
        // signed differences.
        return signedCount && pick(3) == 0 ? -q : q;
    }

    // Sizes S, M, L, XL each left empty, set to 0 or to a quantity.
    QList<QPair<int, double>> sizes(bool signedCount)
    {
        QList<QPair<int, double>> out;
        for (int size = 1; size <= 4; ++size) {
            // 0 leaves the size empty, 1 sets it to 0, 2 and 3 set a quantity.
            const int what = pick(4);
            if (what == 1)
                out.append({size, 0});
            else if (what > 1)
                out.append({size, quantity(signedCount)});
        }
        // Guarantees at least one size, so no line is wholly empty.
        if (out.isEmpty())
            out.append({1 + pick(4), quantity(signedCount)});
        return out;
    }

    void appendLine(TBillDocument &doc)
    {
        try {
            // The lower-case "b200" checks that codes match without regard to case; the colour is
            // 1 or 2.
            doc.appendLine(pick(2) ? QStringLiteral("A100") : QStringLiteral("b200"), 1 + pick(2),
                           sizes(doc.kind().kind == BillKind::CheckInv));
        } catch (const AppError &) {   // short stock for a return: the line is dropped
        }
    }

    QString newBill()
    {
        static const BillKind kKinds[] = {BillKind::Purchase, BillKind::Instore, BillKind::PurBack, BillKind::Sell,
                                          BillKind::SellBack, BillKind::Adjust, BillKind::CheckInv, BillKind::Stock};
        const BillKind kind = kKinds[pick(8)];
        TBillDocument doc(m_op, m_context, kind);
        // Day 1 to 28 is valid in both January and February.
        doc.newBill(QDate(2024, 1 + pick(2), 1 + pick(28)));
        setStore(doc, pick(2) ? BillFixture::kWarehouse : BillFixture::kShop);
        TDataSet &h = doc.header();
        h.edit();
        // Sets whichever partner field this kind's header has; findField gives null for fields it
        // lacks.
        for (const char *partner : {"VendorID", "CustomerID", "DepartmentID"})
            if (TField *f = h.findField(QLatin1String(partner)))
                f->setValue(1);
        h.post();
        for (int n = 1 + pick(3); n > 0; --n)
            appendLine(doc);
        doc.save();
        // Recorded only after save returns, so a refused save leaves the list unchanged.
        m_bills.append({kind, doc.key()});
        return QStringLiteral("new %1 %2").arg(doc.kind().title).arg(doc.key());
    }

    // One of the three things users change in a stored bill: a cell, a line, the store.
    void change(TBillDocument &doc)
    {
        TDataSet &lines = doc.lines();
        // 0 changes a cell, 1 deletes the last line, 2 appends a line, 3 moves the bill to the
        // other store.
        switch (pick(4)) {
        case 0:
            if (lines.recordCount() > 0) {
                lines.first();
                for (int n = pick(int(lines.recordCount())); n > 0; --n)
                    lines.next();
                lines.edit();
                try {
                    TField &cell = lines.fieldByName(SizeFieldName(1 + pick(4)));
                    // One time in four the cell is emptied instead of set.
                    if (pick(4) == 0)
                        cell.clear();
                    else
                        cell.setValue(quantity(doc.kind().kind == BillKind::CheckInv));
                    lines.post();
                } catch (const AppError &) {
                    // A refused value is rolled back so the lines are not left in edit.
                    lines.cancel();
                }
            }
            break;
        case 1:
            // Deletes only while another line stays, so a bill keeps at least one line.
            if (lines.recordCount() > 1) {
                lines.last();
                lines.deleteRecord();
            }
            break;
        case 2:
            appendLine(doc);
            break;
        default:
            // The store read is the one setStore wrote: StoreIDout for a transfer, StoreID
            // otherwise.
            setStore(doc, otherStore(doc.header().fieldByName(doc.kind().kind == BillKind::Adjust ? QStringLiteral("StoreIDout")
                                                                                               : QStringLiteral("StoreID"))
                                         .asInteger()));
        }
    }

    const StoredBill *anyBill()
    {
        // The pointer is into m_bills and stops being valid once the list changes, so callers copy
        // what they need before appending or removing.
        return m_bills.isEmpty() ? nullptr : &m_bills.at(pick(int(m_bills.size())));
    }

    QString editBill()
    {
        const StoredBill *bill = anyBill();
        if (!bill)
            return QStringLiteral("nothing to edit");
        TBillDocument doc(m_op, m_context, bill->kind);
        doc.load(bill->key);
        change(doc);
        doc.save();
        return QStringLiteral("edited %1").arg(bill->key);
    }

    QString flipAudit()
    {
        const StoredBill *bill = anyBill();
        if (!bill)
            return QStringLiteral("nothing to audit");
        const TBillKindInfo &kind = BillKindInfo(bill->kind);
        TBillOperations ops(m_op, m_context);
        // Reads the audit flag through this user's connection; changed is false when the operation
        // declined without throwing.
        const bool audited = m_op.ScalarInt(QStringLiteral("select iAuditing from %1 where %2=?").arg(kind.headerTable, kind.keyColumn),
                                            {bill->key})
                             == 1;
        const bool changed = audited ? ops.UnauditBill(kind, bill->key) : ops.AuditBill(kind, bill->key);
        return QStringLiteral("%1 %2: %3").arg(audited ? "unaudit" : "audit").arg(bill->key).arg(changed);
    }

    QString reverse()
    {
        const StoredBill *bill = anyBill();
        if (!bill)
            return QStringLiteral("nothing to reverse");
        const BillKind kind = bill->kind;
        // Reversals are dated 28 February, on or after every bill date drawn here; the red bill is
        // recorded so later steps can act on it too.
        const int red = TBillOperations(m_op, m_context).MakeRedBill(BillKindInfo(kind), bill->key, QDate(2024, 2, 28));
        m_bills.append({kind, red});
        return QStringLiteral("reversed %1").arg(red);
    }

    QString remove()
    {
        const StoredBill *bill = anyBill();
        if (!bill)
            return QStringLiteral("nothing to delete");
        const StoredBill gone = *bill;
        TBillOperations(m_op, m_context).DeleteBill(BillKindInfo(gone.kind), gone.key);
        // Matches on kind and key together, since keys alone may repeat across kinds.
        m_bills.removeIf([&](const StoredBill &b) { return b.kind == gone.kind && b.key == gone.key; });
        return QStringLiteral("deleted %1").arg(gone.key);
    }

    // A bill shown and changed in a window while others go on working; saved some steps later.
    QString holdBill()
    {
        const StoredBill *bill = anyBill();
        if (!bill)
            return QStringLiteral("nothing to hold");
        // Replaces any earlier held bill without saving it; the loaded copy can go stale while
        // other steps change the same bill, and saving it later must still keep the stock right.
        m_held = std::make_unique<TBillDocument>(m_op, m_context, bill->kind);
        m_held->load(bill->key);
        change(*m_held);
        return QStringLiteral("holding %1").arg(bill->key);
    }

    QString saveHeldBill()
    {
        if (!m_held)
            return QStringLiteral("nothing held");
        // Moved out before saving so that a refused save also ends the hold.
        const std::unique_ptr<TBillDocument> held = std::move(m_held);
        held->save();
        return QStringLiteral("saved held %1").arg(held->key());
    }

    TOpData &m_op;
    const TBillContext &m_context;
    std::mt19937 &m_rng;
    QList<StoredBill> &m_bills;
    std::unique_ptr<TBillDocument> m_held;
};

} // namespace

// Two users on two connections to the same set take turns at random; after every step the
// stock equals the full rebuild, and at the end the full rebuild changes nothing.
TEST(StockConsistency, RandomBillWorkOfTwoUsersKeepsTheStockEqualToAFullRebuild)
{
    // Each seed gets a fresh fixture and its own reproducible sequence of steps.
    for (const unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        BillFixture f;
        const QString name = NewConnectionName(QStringLiteral("second_user_"));
        {
            // A second connection to the same database file, so each user's writes reach the
            // other.
            QSqlDatabase second = OpenSqliteConnection(name, f.set.databaseFile());
            TOpData otherOp(second);
            std::mt19937 rng(seed);
            QList<StoredBill> bills;
            RandomUser first(f.op(), f.context, rng, bills), other(otherOp, f.context, rng, bills);
            QStringList done;
            for (int step = 0; step < 70; ++step) {
                // The shared generator chooses the user as well as that user's action.
                done << (rng() % 2 ? first : other).step();
                // Checked after every step; on failure the log of steps so far is printed.
                ASSERT_EQ(StoredText(f.op()), RebuiltText(f.op(), f.context)) << done.join('\n').toStdString();
            }
            EXPECT_GT(f.onHandRows(), 0);
            // The run must have met at least one refusal, but fewer refusals than half its steps.
            EXPECT_GT(done.filter("refused").size(), 0);
            EXPECT_LT(done.filter("refused").size(), done.size() / 2) << done.join('\n').toStdString();
            const QString kept = StoredText(f.op());
            // A full rebuild must leave the stored stock exactly as the incremental updates left
            // it.
            TStockEngine(f.op(), f.context).RebuildOnHandForAll();
            EXPECT_EQ(StoredText(f.op()), kept);
        }
        // Runs after the block ends, so the connection objects are gone before the name is closed.
        CloseSqliteConnection(name);
    }
}
