#pragma once
#include "core/bills/BillContext.h"
#include "core/bills/BillKinds.h"
#include "core/bills/BillRules.h"
#include "core/bills/HasList.h"
#include "core/data/DataSet.h"
#include "core/data/FieldAttrib.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <functional>
#include <optional>

class TOpData;

// One bill as a window edits it and the command line fills it: the header (one row of the
// header table, all its columns) and the line dataset with a column per size. The document
// keeps the line arithmetic, the style entry, quantities rounded at entry, the stock marks and
// checks, and writes the bill back in one transaction: lines, size rows, header totals, audit,
// the stock of the styles before and after, the cost and the balances that depend on it — or
// nothing. Editing never changes the stored bill before the save.
class TBillDocument : public QObject {
    Q_OBJECT
public:
    TBillDocument(TOpData &op, TBillContext context, BillKind kind, int gridClientWidth = 800, QObject *parent = nullptr);
    ~TBillDocument() override;

    const TBillKindInfo &kind() const { return m_kind; }
    const TBillContext &context() const { return m_context; }
    TDataSet &header() { return m_header; }
    TDataSet &lines() { return m_lines; }
    const TFieldArr &lineColumns() const { return m_columns; }
    // The size cells above stock (sales, transfers); emptied with each bill shown.
    THasList &shortages() { return m_shortages; }

    int key() const { return m_key; }
    bool hasBill() const { return m_key > 0; }
    bool isNew() const { return m_new; }

    // Shows no bill.
    void clear();
    // Shows a stored bill; AppError when there is none with that key.
    void load(int key);
    // Shows the bill with that code; false when there is none.
    bool loadByCode(const QString &code);
    // Starts a new bill: a key and a bill code are drawn (and stay used even when the bill is
    // abandoned), the date, operator and zero amounts set; the header is left inserting.
    void newBill(const QDate &today = QDate::currentDate());

    // The shown bill may be changed (not reversed or red, in an open month).
    bool canModify() const;
    // Something typed that the save would store. A line just started and still blank is not.
    bool hasUnsavedChanges() const;
    // The line being added has nothing typed in it yet.
    bool isBlankNewLine() const;
    // The user typed something since the bill was shown or started (the defaults a new bill is
    // given do not count): lines, or a header field changed. What "放弃" would throw away.
    bool hasTypedChanges() const;
    // The header as it stands now is the start against which typing is judged (after a window
    // filled its defaults into a new bill).
    void markTypingStart();

    // The colour a line takes when its style is entered and it has none yet (the one the
    // user last entered, remembered by the sales window); -1: none.
    int defaultColorId = -1;

    // Appends a line as typing it would: the style (which fills name, price, cost and discount),
    // the colour and the size quantities; a price given replaces the item's. The line is posted.
    // When a size quantity is refused, refusedSize (when given) tells which of the sizes it was.
    void appendLine(const QString &style, int colorId, const QList<QPair<int, double>> &sizes,
                    std::optional<double> price = std::nullopt, int *refusedSize = nullptr);

    // The stock a size cell can take from: the store's on-hand, plus what the stored bill itself
    // took there while it counts (an edited bill does not compete with its own earlier version).
    double availableStock(const QString &style, int colorId, int sizeId, int storeId) const;
    // The same for every style, colour and size of the lines at once, keyed style (in capitals),
    // colour and size joined by \x1f; a cell without stock is missing (0).
    QHash<QString, double> availableStockOfLines(int storeId) const;
    // Marks every size cell of the lines against the stock of the kind's store.
    void refreshShortages();

    // Called when a style code that is not among the items is entered; returns true when the
    // style exists afterwards (the purchase window offers to create it). Without it, or when it
    // returns false, the entry is refused silently.
    std::function<bool(const QString &style)> onUnknownStyle;
    // Called when a line is given a colour its style does not come in, or a quantity in a size
    // outside the style's size group; true takes it, false refuses the entry silently. Without
    // them any colour and size is taken, as the command line and imports take them.
    std::function<bool(const QString &style, int colorId)> onColourOutsideStyle;
    std::function<bool(const QString &style, int sizeId)> onSizeOutsideStyle;
    // The colours and sizes of a style (empty: the item names none), read once per bill shown.
    QList<int> styleColours(const QString &style);
    QList<int> styleSizes(const QString &style);

    // Lines whose discount differs from the one the header's customer gives (sales and returns).
    int linesPricedForOtherCustomer() const;
    // Gives every line the discount of the header's customer, amounts recomputed.
    void repriceForCustomer();

    // The code of the bill on the other side of a reversal: for a red bill the one it reverses,
    // for a reversed bill its red bill; empty otherwise.
    QString reversalCounterpartCode() const;

    // The header and line checks; the first problem found.
    std::optional<TBillProblem> check();
    std::optional<TBillProblem> checkCurrentLine();
    // Kinds that refuse more than the store holds (purchase returns): every cell against stock.
    std::optional<TBillProblem> checkStock();

    // Stores the bill (see the class comment). A check that fails, or a change of the stored
    // bill by someone else meanwhile (reversed, deleted), throws AppError and stores nothing;
    // the typed bill stays as it was for correction.
    void save();
    // Drops what was typed: the stored bill is shown again (a new one: no bill).
    void revert();

    bool audit();
    bool unaudit();
    // Reverses the shown bill and shows the red bill; returns its key.
    int makeRed(const QDate &date = QDate::currentDate());
    // Deletes the shown bill and shows no bill.
    void remove();

Q_SIGNALS:
    // Another bill, or the shown bill in another state, is shown.
    void billChanged();

private:
    void attachLineHandlers();
    void requirePartnerFirst();
    void loadHeader(int key);
    void fillStyle(TField &styleField);
    void recomputeLine();
    void onSizeChanged(TField &f);
    void validateSize(TField &f, const QVariant &value);
    void validateColour(const QVariant &value);
    void validateDiscount(const QVariant &value);
    double customerDiscount() const;
    QVector<QVariant> headerValues() const;
    void markShortage(int viewRow, int sizeFieldIndex);
    int storeForShortage() const;
    double otherLinesQuantity(const QString &style, int colorId, int sizeFieldIndex) const;
    void writeHeader();
    QList<int> partnerIds() const;

    TOpData &m_op;
    TBillContext m_context;
    const TBillKindInfo &m_kind;
    TDataSet m_header;
    TDataSet m_lines;
    TFieldArr m_columns;
    THasList m_shortages;
    QStringList m_headerColumns;
    QHash<QString, QList<int>> m_styleColours;   // by style in capitals
    QHash<QString, QList<int>> m_styleSizes;
    QVector<QVariant> m_headerAtStart;
    int m_key = -1;
    bool m_new = false;
    bool m_computing = false;
};
