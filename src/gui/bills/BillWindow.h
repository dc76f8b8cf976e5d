#pragma once
#include "core/bills/BillDocument.h"
#include "core/foundation/MessageService.h"
#include "gui/bills/BillWindowLayout.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <memory>

class QAction;
class QGridLayout;
class QLabel;
class QTabWidget;
class QToolBar;
class QVBoxLayout;
class TBarcodeEntryPage;
class TDataBinder;
class TDBGrid;

// The one bill window: every kind's window is this, read through its row of the layout table
// (BillWindowLayout.h), with a subclass only for what a kind does beyond it. It shows one bill
// of the kind at a time: the header fields above, the lines as a size matrix below, and the tool
// bar of the bill's life (first/previous/next/last, open, new, edit, delete, save, cancel,
// audit, un-audit, reverse, print). It is thin: the bill is a TBillDocument, every check and
// every write is the core's, and what the core refuses is shown through the message service.
//
// Browsing shows a stored bill read-only; "新单" and "修改" switch to editing, "保存" and "放弃"
// back. Editing never touches the stored bill: the save changes it, its stock and its audit in
// one transaction, and "放弃" shows it again as it was. While something typed is unsaved, the
// window neither shows another bill nor closes.
class TfrmBill : public QDialog {
    Q_OBJECT
public:
    // Raises the kind's refusal when the set has no default size group.
    explicit TfrmBill(BillKind kind, QWidget *parent = nullptr);
    ~TfrmBill() override;

    TBillDocument &document() { return *m_doc; }
    const TBillWindowLayout &layout() const { return m_layout; }
    TDBGrid *grid() const { return DBGridEh1; }
    bool isEditing() const { return m_editing; }
    // The control of a header column (nullptr when the window has none).
    QWidget *headerControl(const QString &column) const { return m_headerControls.value(column.toLower()); }
    QLabel *redLabel() const { return m_redLabel; }
    // Beside "红单" / "已冲红": the code of the bill on the other side of the reversal.
    QLabel *reversalLabel() const { return m_reversalLabel; }
    QLabel *auditStamp() const { return m_auditStamp; }
    QToolBar *toolBar() const { return m_bar; }
    QTabWidget *bottomTabs() const { return m_tabs; }
    const QList<int> &billKeys() const { return m_keys; }

    QAction *acFirst = nullptr;
    QAction *acPre = nullptr;
    QAction *acNext = nullptr;
    QAction *acLast = nullptr;
    QAction *acOpen = nullptr;
    QAction *acAdd = nullptr;
    QAction *acEdit = nullptr;
    QAction *acDelete = nullptr;
    QAction *acSave = nullptr;
    QAction *acCancel = nullptr;
    QAction *acCheck = nullptr;
    QAction *acUnCheck = nullptr;
    QAction *acMakeRed = nullptr;
    QAction *acPrint = nullptr;
    QAction *acPreview = nullptr;
    QAction *acExport = nullptr;

    // Shows a stored bill (-1: none) and switches to browsing.
    void showBill(int key);

    // What the actions do; each reports its own refusals.
    void firstBill();
    void previousBill();
    void nextBill();
    void lastBill();
    void openBill();
    void newBill();
    void editBill();
    bool saveBill();
    void cancelEdit();
    void deleteBill();
    void auditBill();
    void unauditBill();
    void makeRed();
    void exportLines();
    // The style picker for the line of a grid row ("款号" ellipsis, Ctrl+Enter).
    void pickStyle(int row);
    // F3 and Ctrl+A of the line grid.
    void showLineStock();
    void quickEntry();
    // Puts the cursor into the lines (Ctrl+L), on a first line when the bill has none.
    void enterLines();

    // A code from the "扫描输入" page: one piece more in its cell, or a new line. What the scan
    // did is said on the page's message line: a code that cannot be taken stays in the box with
    // the reason in red (no message box, which the scanner's next Enter would close unread).
    // True when a piece was added.
    bool scanIntoLines(const QString &code);
    TBarcodeEntryPage *barcodePage() const { return m_scanPage; }

    // The unsaved-change guard: false, after telling the user, while something typed is unsaved.
    bool mayLeaveBill();
    // A question about what is being entered (default 否). Raised by a scan, it cannot be
    // answered by the scanner: codes that arrive while it is up are scanned after the answer.
    bool askDuringEntry(const QString &text, DefaultAnswer answer = DefaultAnswer::Cancel);

    void reject() override;
    // Every way the window closes passes here: the line grid's column widths are kept.
    void done(int result) override;

protected:
    // Hooks for the windows that do more than the table says.
    virtual void afterNewBill() {}
    virtual void afterSaved() {}
    virtual void afterBillShown() {}
    virtual void editingChanged(bool editing) { Q_UNUSED(editing); }
    // Where the cursor goes when a new bill starts: the first required header field still
    // empty, or where the goods are entered.
    virtual void focusNewBill();
    // Where the goods are entered once the header is filled: the lines (the sales window: the
    // barcode box).
    virtual void focusAfterHeader() { enterLines(); }

    void closeEvent(QCloseEvent *event) override;
    // Enter in a header field moves on to the next one, and from the last into the lines.
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Shows a bill saved outside the window (a count taken in its own dialog) among the keys.
    void showSavedBill(int key);
    // The drop-downs read again after their lists were changed from the window.
    void reloadHeaderLists() { fillHeaderLists(); }
    void reloadColours();

    // The layout's rows below the header (the sales window puts its barcode box there).
    QVBoxLayout *bodyLayout() const { return m_body; }
    TDataBinder *binder() const { return m_binder; }
    // The display text of a header drop-down.
    QString headerText(const QString &column) const;
    // Selects the entry with this text in a header drop-down, when there is one.
    void selectHeaderText(const QString &column, const QString &text);

private:
    void buildToolBar();
    void buildHeader(QGridLayout *grid);
    void buildLineGrid();
    void buildBarcodePage();
    void fillHeaderLists();
    void setEditing(bool editing);
    void updateActions();
    void updateHeaderDisplay();
    void onBillChanged();
    void stepTo(int key);
    int keyPosition() const;
    void rememberDefaults();
    void applyRememberedDefaults();
    QString configKey(const QString &what) const;
    bool commitTyping();
    bool canReverse() const;
    void onHeaderStored(const QString &field);
    bool headerFieldMissing(const THeaderField &field) const;
    void moveOnFrom(int headerIndex);
    void applyDefaultStore();
    bool clearSizeCell();
    // Widens the line columns to what they show (never narrows them).
    void fitLineColumns();
    // "库存不足，现有 N" for a size cell marked short of stock.
    QString shortageTip(int row, const TField &field) const;
    bool scanAllowed() const;

    const TBillWindowLayout &m_layout;
    std::unique_ptr<TBillDocument> m_doc;
    TDataBinder *m_binder = nullptr;
    TDBGrid *DBGridEh1 = nullptr;
    QToolBar *m_bar = nullptr;
    QVBoxLayout *m_body = nullptr;
    QTabWidget *m_tabs = nullptr;
    TBarcodeEntryPage *m_scanPage = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_redLabel = nullptr;
    QLabel *m_reversalLabel = nullptr;
    QLabel *m_auditStamp = nullptr;
    QHash<QString, QWidget *> m_headerControls;   // by lower-case column
    QList<QWidget *> m_headerOrder;
    QList<int> m_keys;
    bool m_editing = false;
    bool m_scanning = false;          // a scan is being taken: its questions guard the keys
    QStringList m_pendingScans;       // codes that came while a question was up
    int m_rememberedColor = -2;
};

// The window of a kind (its subclass where it has one); raises the kind's refusal without a
// default size group.
std::unique_ptr<TfrmBill> CreateBillWindow(BillKind kind, QWidget *owner = nullptr);
// Widens the columns of a grid of bill lines to what they show, the name taking the room left
// (never narrows them: what the user widened stays).
void FitLineColumns(TDBGrid &grid);
// Gives a window that is not maximised a size that shows its tool bar and lines, within the
// owner's frame and above its status bar, centred there.
void PlaceBillWindow(TfrmBill &window, QWidget *owner);
// Opens the bill window of a kind modally, showing the bill with the key (-1: none), as the
// console, the menu and the report drill-downs do. A kind whose window is not built yet says
// that it comes in a later version.
void OpenBillWindow(BillKind kind, QWidget *owner, int key = -1);
// The kinds that have a window in this version.
bool HasBillWindow(BillKind kind);
