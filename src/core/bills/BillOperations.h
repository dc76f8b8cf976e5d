#pragma once
#include "core/bills/BillContext.h"
#include "core/bills/BillKinds.h"
#include <QDate>
#include <QStringList>

class TDataSet;
class TOpData;

// The state changes of a stored bill: audit, un-audit, red reversal and deletion. Each is one
// transaction (a savepoint inside the caller's) that changes the header only on the condition
// that still allows it (… where key = ? and iFlag = 0 …, the rows affected checked), rebuilds
// the stock of the bill's styles, recomputes the cost where the kind asks for it and refreshes
// the balances that depend on the bill. A refusal throws AppError with the reason and changes
// nothing.
class TBillOperations {
public:
    TBillOperations(TOpData &op, TBillContext context);

    // False when the bill already was in that state (nothing to do).
    bool AuditBill(const TBillKindInfo &kind, int key);
    bool UnauditBill(const TBillKindInfo &kind, int key);
    // Makes the red bill that cancels the bill and returns its key. Of two users reversing the
    // same bill at once, one gets the red bill and the other a refusal.
    int MakeRedBill(const TBillKindInfo &kind, int key, const QDate &date = QDate::currentDate());
    // Removes the bill with its lines and size rows. A bill that receipts or payments settle is
    // refused: it is cancelled by reversal.
    void DeleteBill(const TBillKindInfo &kind, int key);

    // The stored bill may still be changed: it exists, is not reversed or red, and lies in an
    // open month (opening stock: while its month may change). Throws the reason otherwise.
    void RequireModifiable(const TBillKindInfo &kind, int key);
    // Takes away (before a change) or adds again (after it) what the stored bill counts in stock.
    void ApplyToStock(const TBillKindInfo &kind, int key, int sign);
    // Recomputes the cost of the styles and refreshes the partners after a change of what a
    // bill counts.
    void AfterCountChanged(const TBillKindInfo &kind, const QStringList &styles, const QList<int> &partnerIds);
    // The partner key (customer or vendor) of a stored bill; 0 when none.
    int StoredPartner(const TBillKindInfo &kind, int key);

    const TBillContext &context() const { return m_context; }

private:
    bool SetAudit(const TBillKindInfo &kind, int key, int audited);
    TOpData &m_op;
    TBillContext m_context;
};

// The header dataset shows a bill that may be changed: open with a row, iFlag 0 (empty counts
// 0) and its date in an open month; an opening stock while its month may change.
bool CanModifyBill(const TDataSet &header, const TBillContext &context);
bool IsOpenPeriodDate(const QDate &date, const TBillContext &context);
