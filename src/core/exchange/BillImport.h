#pragma once
#include "core/bills/BillContext.h"
#include "core/exchange/ExchangeFolder.h"
#include "core/exchange/ExchangeReport.h"
#include "core/exchange/ForeignBillKeys.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

class TOpData;

// The import of bills from exchange files. A bill made here that comes back is passed over; a
// bill imported before and unchanged since writes nothing; one changed where it was made
// replaces the local bill, unless the local bill was changed here since (edited, un-audited,
// reversed or settled), which puts it on the report's conflict list instead. A bill whose store,
// partner, styles, colours or sizes this copy lacks is refused the same way. Everything runs in
// the caller's transaction; the stock of every style the imported bills had or now have is
// rebuilt at the end inside it.

// Which bills of a folder to import, by kind code: the bills the user was shown and those ticked.
// A kind the picks do not name is taken whole.
struct TBillPick {
    QSet<int> listed;
    QSet<int> ticked;
};
using TBillPicks = QHash<int, TBillPick>;

// The three writing steps of one bill, in the caller's transaction. The header: a new bill takes
// a code of its own (the kind's prefix, this month); an existing one keeps its key, code, iFlag
// and iTotalMoney and takes every other column of the file row; referId is the local key a red
// bill reverses (else the file's iReferID).
void ImportBillHeader(TOpData &op, const TBillKindInfo &kind, const TExchangeRows &headers, size_t row, int localKey,
                      bool isNew, const QVariant &referId);
// The lines and size rows of the bill, replacing the local ones: every like-named column, the key
// set to the local one. Purchase receipts and returns arrive without prices; sales and returns
// take their cost prices from the local items.
void ImportBillLines(TOpData &op, const TBillKindInfo &kind, const TExchangeRows &lines, const QList<size_t> &rows,
                     int localKey);
void ImportBillSizeLines(TOpData &op, const TBillKindInfo &kind, const TExchangeRows &sizes, const QList<size_t> &rows,
                         int localKey);

class TBillImporter {
public:
    TBillImporter(TOpData &op, TBillContext context, TExchangeReport &report);

    // "非法数据！" when a bill of the files is not among those the user was shown: the files
    // changed since they were opened. Called for every kind before anything is written.
    static void CheckPicks(const TBillKindFiles &files, const TBillPicks &picks);
    // Imports the ticked (or, without a pick, all) bills of one kind, in file order.
    void ImportKind(const TBillKindFiles &files, const TBillPick *pick);
    // The stock of every style touched, and the balances of the partners touched.
    void Finish();

private:
    struct KindIndex;
    void LoadReferences();
    static TForeignBill IdentityOf(const TBillKindFiles &files, size_t row);
    void ImportBill(const TBillKindFiles &files, KindIndex &index, size_t row);
    QString MissingReference(const TBillKindFiles &files, const KindIndex &index, size_t row) const;
    QVariant ReferId(const TBillKindFiles &files, size_t row, const TForeignBill &bill);

    TOpData &m_op;
    TBillContext m_context;
    TExchangeReport &m_report;
    QString m_copy;
    bool m_referencesLoaded = false;
    QHash<QString, QSet<int>> m_keys;   // table → keys present here
    QSet<QString> m_styles;             // style codes present here, upper case
    QStringList m_touchedStyles;
    QHash<int, QList<int>> m_partners;  // kind code → partners touched
};

// The content of a bill as this copy holds it, for telling later whether it was changed here.
QString LocalBillDigest(TOpData &op, const TBillKindInfo &kind, int localKey);
