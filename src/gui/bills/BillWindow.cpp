/*
 * TfrmBill is the generic bill window: a toolbar, a header form bound to the document's header
 * dataset, a line grid over its lines, and optional tabs. Its shape comes from the layout found
 * for the bill kind, and its data from a TBillDocument, whose billChanged signal refreshes header,
 * labels, actions and grid. m_keys lists the kind's bill keys in ascending order for first,
 * previous, next and last navigation. m_editing switches every control between browsing and
 * editing through setEditing. The constructor builds the toolbar, header and grid before calling
 * onBillChanged and setEditing, since both reach the actions and controls. Toolbar commands run
 * through RunGuarded, and leaving a bill is guarded by mayLeaveBill.
 */
#include "gui/bills/BillWindow.h"
#include "core/bills/BillLines.h"
#include "core/bills/BillHeaderChoices.h"
#include "core/bills/BillList.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/foundation/MessageService.h"
#include "core/shell/Config.h"
#include "core/shell/UserInfo.h"
#include "core/bills/BarcodeDecode.h"
#include "core/bills/BarcodeRule.h"
#include "gui/bills/BarcodeEntryPage.h"
#include "gui/bills/BillMenu.h"
#include "gui/bills/SelBillNo.h"
#include "gui/bills/SelInventory.h"
#include "gui/bills/SizeColorInput.h"
#include "gui/bills/StoresStockDisp.h"
#include "gui/shell/FunctionRunner.h"
#include "gui/shell/HelpFile.h"
#include "gui/widgets/DBGrid.h"
#include "gui/widgets/DataBinder.h"
#include "gui/widgets/DialogLayout.h"
#include "gui/widgets/GridExport.h"
#include "gui/widgets/GridSetup.h"
#include "gui/widgets/LookupCombo.h"
#include "gui/widgets/ToolBarFrame.h"
#include "gui/widgets/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QAbstractSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Shown by mayLeaveBill whenever navigation, opening, a new bill or closing would drop unsaved
// work.
const QString kUnsavedMessage = QStringLiteral("当前单据未存盘，请“存盘”或“取消当前修改”后再操作！");
// Background of alternate grid rows.
const QColor kStripe(0xC0, 0xDC, 0xC0);
// Background of size cells the document marks as short of stock; the cell style hook also sets
// white bold text.
const QColor kShortage(0xE0, 0x20, 0x20);

// A right position of 0 or less is never granted, so a kind without a configured right keeps that
// action disabled.
bool Granted(int position) { return position > 0 && CurrentUser().HasRight(position); }

// Lists not named here, including the stores, load the store choices.
ChoiceList ChoiceListOf(HeaderList list)
{
    switch (list) {
    case HeaderList::Customers: return ChoiceList::Customers;
    case HeaderList::Vendors: return ChoiceList::Vendors;
    case HeaderList::Departments: return ChoiceList::Departments;
    default: return ChoiceList::Stores;
    }
}

// Lists not named here give an empty list, so their combo ends up with no items.
QStringList TextList(HeaderList list)
{
    QStringList items;
    switch (list) {
    case HeaderList::VipCards: OpData().LoadVIPCards(items); break;
    case HeaderList::Operators: OpData().LoadOperatorNames(items); break;
    case HeaderList::Staff: OpData().LoadEmployNames(items); break;
    default: break;
    }
    return items;
}

} // namespace

TfrmBill::TfrmBill(BillKind kind, QWidget *parent)
    : QDialog(parent), m_layout(*FindBillWindowLayout(kind))
{
    const TBillKindInfo &info = BillKindInfo(kind);
    setWindowTitle(info.title);
    // The first four characters of the window class are dropped, so a class such as "TfrmSell"
    // names the window "frmSell".
    setObjectName(QStringLiteral("frm") + info.windowClass.mid(4));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    OpData().WriteSysLog(CurrentUser().userName, info.title);
    // keyPosition searches this list with lower_bound, so it must stay in ascending key order;
    // showSavedBill sorts after inserting.
    m_keys = BillKeys(OpData(), info.code());

    // The grid decides the size columns' width; the document is made for the width it will have.
    m_doc = std::make_unique<TBillDocument>(OpData(), CurrentBillContext(), kind, 1200);

    // The toolbar is built first because updateActions, reached later from the constructor,
    // enables every action it creates.
    TToolBarFrame frame = NewToolBarFrame(this);
    m_bar = frame.bar;
    buildToolBar();

    auto *page = new QWidget(this);
    auto *content = new QVBoxLayout(page);
    content->setContentsMargins(12, 8, 12, 8);
    content->setSpacing(8);

    // Title line: the bill's name, and beside it what state the shown bill is in.
    auto *titleRow = new QHBoxLayout;
    m_title = new QLabel(info.title, page);
    m_title->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = m_title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_redLabel = new QLabel(page);
    m_redLabel->setObjectName(QStringLiteral("lblRed"));
    m_redLabel->setStyleSheet(QStringLiteral("color: #d01010; font-weight: bold;"));
    QFont redFont = m_redLabel->font();
    redFont.setPointSizeF(redFont.pointSizeF() * 1.3);
    m_redLabel->setFont(redFont);
    m_auditStamp = new QLabel(QStringLiteral("已审核"), page);
    m_auditStamp->setObjectName(QStringLiteral("imgAudit"));
    m_auditStamp->setAlignment(Qt::AlignCenter);
    m_auditStamp->setStyleSheet(QStringLiteral("color: #c81e1e; border: 2px solid #c81e1e; border-radius: 6px;"
                                               " padding: 2px 10px; font-weight: bold;"));
    titleRow->addStretch(1);
    titleRow->addWidget(m_title);
    titleRow->addSpacing(16);
    titleRow->addWidget(m_redLabel);
    m_reversalLabel = new QLabel(page);
    m_reversalLabel->setObjectName(QStringLiteral("lblReversal"));
    m_reversalLabel->setStyleSheet(QStringLiteral("color: #d01010;"));
    m_reversalLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    titleRow->addWidget(m_reversalLabel);
    titleRow->addStretch(1);
    titleRow->addWidget(m_auditStamp);
    content->addLayout(titleRow);

    auto *headerGrid = new QGridLayout;
    headerGrid->setHorizontalSpacing(8);
    headerGrid->setVerticalSpacing(6);
    // The binder must exist before buildHeader, which binds each header control through it.
    m_binder = new TDataBinder(&m_doc->header(), this);
    buildHeader(headerGrid);
    content->addLayout(headerGrid);

    m_body = new QVBoxLayout;
    m_body->setSpacing(6);
    content->addLayout(m_body);

    buildLineGrid();
    content->addWidget(DBGridEh1, 1);

    m_tabs = new QTabWidget(page);
    m_tabs->setObjectName(QStringLiteral("pcBottom"));
    m_tabs->setDocumentMode(true);
    m_tabs->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    content->addWidget(m_tabs);
    frame.layout->addWidget(page, 1);
    // A scan page may not be made for this kind, so the tab order is set only when m_scanPage
    // exists.
    buildBarcodePage();
    // Tab out of the lines goes on to the barcode box, not to the page tabs.
    m_tabs->tabBar()->setFocusPolicy(Qt::NoFocus);
    if (m_scanPage)
        QWidget::setTabOrder(DBGridEh1, m_scanPage->box());

    // F1: the help at this window's section.
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, [this] {
        // The help section is "bill-" followed by the kind's cliName.
        RunGuarded([&] { ShowHelp(QStringLiteral("bill-") + m_doc->kind().cliName, windowTitle()); });
    });
    // The lines from anywhere in the window, as Enter from the last header field reaches them.
    auto *toLines = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
    connect(toLines, &QShortcut::activated, this, [this] { enterLines(); });

    connect(m_doc.get(), &TBillDocument::billChanged, this, &TfrmBill::onBillChanged);
    connect(m_binder, &TDataBinder::valueStored, this, &TfrmBill::onHeaderStored);
    // Answers from askDuringEntry decide whether an out-of-group colour or size is accepted. The
    // colour and size names are looked up by id only for the question.
    m_doc->onColourOutsideStyle = [this](const QString &style, int colour) {
        return askDuringEntry(QStringLiteral("款号“%1”没有“%2”这个颜色（不在它的颜色组中），确实要录入吗？")
                                  .arg(style, OpData().ScalarText(QStringLiteral("select Name from Color where ColorID=?"), {colour})));
    };
    m_doc->onSizeOutsideStyle = [this](const QString &style, int size) {
        return askDuringEntry(QStringLiteral("款号“%1”的尺码组中没有尺码“%2”，确实要录入吗？")
                                  .arg(style, OpData().ScalarText(QStringLiteral("select Name from SizeTable where SizeID=?"), {size})));
    };

    // Filled after the binder and all header controls exist. It also refreshes the binder so the
    // combos show the header's values.
    fillHeaderLists();
    if (!m_layout.rememberSuffix.isEmpty()) {
        bool ok = false;
        // A missing or non-numeric stored colour fails toInt, so ok is false and no default colour
        // (-1) is used.
        const int color = ReadConfig(configKey(QStringLiteral("Color"))).toInt(&ok);
        m_doc->defaultColorId = ok ? color : -1;
        m_rememberedColor = m_doc->defaultColorId;
    }
    // Every posted line refits the columns. The remembered colour is written only when it differs
    // from the last one, so posting many lines of one colour writes the config once.
    m_doc->lines().afterPost = [this](TDataSet &lines) {
        // A posted line may hold a longer name or number than its columns show.
        fitLineColumns();
        if (m_layout.rememberSuffix.isEmpty())
            return;
        const TField &color = lines.fieldByName(QStringLiteral("ColorID"));
        if (color.isNull() || color.asInteger() == m_rememberedColor)
            return;
        m_rememberedColor = color.asInteger();
        m_doc->defaultColorId = m_rememberedColor;
        RunGuarded([&] { WriteConfig(configKey(QStringLiteral("Color")), QString::number(m_rememberedColor)); });
    };
    // Where the cursor is must be seen at a glance, at the till as at the desk.
    setStyleSheet(QStringLiteral("*[billField=\"true\"]:focus { border: 2px solid #2f80ed; border-radius: 3px;"
                                 " background: #f2f7ff; }"));
    resize(1024, 680);
    // Shows the empty state and then browsing mode. This needs the toolbar, header and grid built
    // above.
    onBillChanged();
    setEditing(false);
}

TfrmBill::~TfrmBill()
{
    // The grid and the binder go before the document whose datasets they show.
    delete DBGridEh1;
    DBGridEh1 = nullptr;
    delete m_binder;
    m_binder = nullptr;
}

// --- building ------------------------------------------------------------------------------------

void TfrmBill::buildToolBar()
{
    // One toolbar command. action receives the created QAction, and run may be null when a command
    // is connected separately.
    struct Def {
        QAction **action;
        const char *name;
        const char *text;
        const char *icon;
        QKeySequence key;
        void (TfrmBill::*run)();
        bool separatorAfter;
    };
    // The four navigation commands exist only when the layout asks for them.
    const bool nav = m_layout.navigation;
    QList<Def> defs;
    if (nav)
        defs << Def{&acFirst, "acFirst", "首张", "go-first-symbolic", QKeySequence(Qt::CTRL | Qt::Key_Home), &TfrmBill::firstBill, false}
             << Def{&acPre, "acPre", "前单", "go-previous-symbolic", QKeySequence(Qt::CTRL | Qt::Key_PageUp), &TfrmBill::previousBill, false}
             << Def{&acNext, "acNext", "后单", "go-next-symbolic", QKeySequence(Qt::CTRL | Qt::Key_PageDown), &TfrmBill::nextBill, false}
             << Def{&acLast, "acLast", "末张", "go-last-symbolic", QKeySequence(Qt::CTRL | Qt::Key_End), &TfrmBill::lastBill, true};
    // 保存 has no run member; it is connected below to saveBill, which reports its own result.
    defs << Def{&acOpen, "acOpen", "打开", "document-open-symbolic", QKeySequence(Qt::CTRL | Qt::Key_O), &TfrmBill::openBill, false}
         << Def{&acAdd, "acAdd", "新单", "list-add-symbolic", QKeySequence(Qt::CTRL | Qt::Key_N), &TfrmBill::newBill, false}
         << Def{&acEdit, "acEdit", "修改", "document-edit-symbolic", QKeySequence(Qt::CTRL | Qt::Key_E), &TfrmBill::editBill, false}
         << Def{&acDelete, "acDelete", "删除", "edit-delete-symbolic", QKeySequence(Qt::CTRL | Qt::Key_D), &TfrmBill::deleteBill, true}
         << Def{&acSave, "acSave", "保存", "document-save-symbolic", QKeySequence(Qt::CTRL | Qt::Key_S), nullptr, false}
         << Def{&acCancel, "acCancel", "放弃", "document-revert-symbolic", QKeySequence(Qt::CTRL | Qt::Key_Z), &TfrmBill::cancelEdit, true};
    if (m_layout.auditActions)
        defs << Def{&acCheck, "acCheck", "审核", "object-select-symbolic", QKeySequence(Qt::CTRL | Qt::Key_K), &TfrmBill::auditBill, false}
             << Def{&acUnCheck, "acUnCheck", "弃审", "edit-undo-symbolic", QKeySequence(Qt::CTRL | Qt::Key_U), &TfrmBill::unauditBill, false};
    if (m_layout.redAction)
        defs << Def{&acMakeRed, "acMakeRed", "冲红", "emblem-synchronizing-symbolic", QKeySequence(Qt::CTRL | Qt::Key_R), &TfrmBill::makeRed, false};
    // The last command always gets a separator, whichever optional group ended the list, so the
    // print buttons stand apart.
    if (!defs.last().separatorAfter)
        defs.last().separatorAfter = true;

    for (const Def &d : defs) {
        QAction *a = NewToolAction(this, d.name, QString::fromUtf8(d.text), d.icon);
        *d.action = a;
        AddWindowKey(this, a, d.key);
        m_bar->addAction(a);
        if (d.run)
            connect(a, &QAction::triggered, this, [this, run = d.run] { RunGuarded([&] { (this->*run)(); }); });
        if (d.separatorAfter)
            m_bar->addSeparator();
    }
    connect(acSave, &QAction::triggered, this, [this] { saveBill(); });

    // Printing arrives in a later version; the export of the lines works now.
    acPrint = NewToolAction(this, "acPrint", QStringLiteral("打印"), "document-print-symbolic");
    acPreview = NewToolAction(this, "acPreview", QStringLiteral("预览"), "document-print-preview-symbolic");
    acExport = new QAction(QStringLiteral("明细导出到Excel..."), this);
    acExport->setObjectName(QStringLiteral("acExport"));
    auto *printMenu = new QMenu(this);
    // Without layout choices, two default print formats are offered; every one of them only
    // reports that printing comes later.
    const QStringList printChoices = m_layout.printChoices.isEmpty()
                                         ? QStringList{QStringLiteral("普通格式打印"), QStringLiteral("窄行打印机打印")}
                                         : m_layout.printChoices;
    for (const QString &text : printChoices) {
        QAction *item = printMenu->addAction(text);
        connect(item, &QAction::triggered, this, [] { ShowInfo(kLaterVersionText); });
    }
    printMenu->addSeparator();
    printMenu->addAction(acExport);
    acPrint->setMenu(printMenu);
    for (QAction *a : {acPrint, acPreview}) {
        a->setToolTip(a->text() + QStringLiteral("（后续版本提供）"));
        connect(a, &QAction::triggered, this, [] { ShowInfo(kLaterVersionText); });
        m_bar->addAction(a);
    }
    // With this mode, a click on 打印 runs the action, which only shows an info message, and the
    // arrow opens the menu that holds the Excel export.
    if (auto *button = qobject_cast<QToolButton *>(m_bar->widgetForAction(acPrint)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    connect(acExport, &QAction::triggered, this, [this] { RunGuarded([&] { exportLines(); }); });
}

void TfrmBill::buildHeader(QGridLayout *grid)
{
    // Fields flow four to a row, each taking two grid columns (label, control). The sixth field (i
    // = 5) lands in row 1, columns 2 and 3.
    const int perRow = 4;
    int i = 0;
    for (const THeaderField &field : m_layout.header) {
        auto *label = new QLabel(field.label, this);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A "[*]" in the label is shown as a red asterisk. The plain label from PlainHeaderLabel
        // becomes the accessible name.
        if (field.label.contains(QStringLiteral("[*]"))) {
            QString text = field.label;
            text.replace(QStringLiteral("[*]"), QStringLiteral("<span style='color:#d01010'>*</span>"));
            label->setText(text);
        }
        QWidget *control = nullptr;
        switch (field.control) {
        case HeaderControl::KeyChoice: {
            auto *combo = new TLookupCombo(this);
            combo->setMaxVisibleItems(20);
            m_binder->bindValueCombo(combo, field.column);
            // The control's index in m_headerOrder, taken before it is appended below, so
            // moveOnFrom knows which field Enter left.
            const int at = int(m_headerOrder.size());
            connect(combo, &TLookupCombo::entered, this, [this, at] { moveOnFrom(at); });
            control = combo;
            break;
        }
        case HeaderControl::TextChoice: {
            auto *combo = new QComboBox(this);
            combo->setMaxVisibleItems(20);
            m_binder->bindTextCombo(combo, field.column);
            control = combo;
            break;
        }
        case HeaderControl::Date: {
            auto *date = new QDateEdit(this);
            date->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
            date->setCalendarPopup(true);
            date->setMinimumDate(QDate(1900, 1, 1));
            m_binder->bindDateEdit(date, field.column);
            control = date;
            break;
        }
        case HeaderControl::Text: {
            auto *edit = new QLineEdit(this);
            m_binder->bindLineEdit(edit, field.column);
            control = edit;
            break;
        }
        case HeaderControl::ReadOnlyText: {
            auto *edit = new QLineEdit(this);
            edit->setReadOnly(true);
            edit->setFocusPolicy(Qt::NoFocus);
            m_binder->bindDisplay(edit, field.column);
            control = edit;
            break;
        }
        }
        control->setObjectName(QStringLiteral("edt") + field.column);
        control->setProperty("billField", true);
        control->setAccessibleName(PlainHeaderLabel(field.label));
        control->setMinimumWidth(150);
        label->setBuddy(control);
        const int row = i / perRow, column = (i % perRow) * 2;
        grid->addWidget(label, row, column);
        grid->addWidget(control, row, column + 1);
        grid->setColumnStretch(column + 1, 1);
        // Controls are keyed by the lower-cased column name.
        m_headerControls.insert(field.column.toLower(), control);
        m_headerOrder << control;
        // The filter is installed on the control and on any line edit inside it, as in editable
        // combos and date edits, so the window also sees keys typed there.
        control->installEventFilter(this);
        for (QLineEdit *inner : control->findChildren<QLineEdit *>())
            inner->installEventFilter(this);
        ++i;
    }
}

void TfrmBill::fillHeaderLists()
{
    for (const THeaderField &field : m_layout.header) {
        // Only combo controls have lists; text, date and read-only fields are skipped.
        auto *combo = qobject_cast<QComboBox *>(headerControl(field.column));
        if (!combo)
            continue;
        // Signals stay blocked while items are replaced. The binder's refresh at the end shows the
        // header's current values in the refilled combos.
        const QSignalBlocker block(combo);
        if (auto *lookup = qobject_cast<TLookupCombo *>(combo)) {
            QList<TLookupCombo::Item> items;
            for (const TChoiceItem &c : LoadChoices(OpData(), ChoiceListOf(field.list)))
                items << TLookupCombo::Item{c.key, c.code, c.name};
            lookup->setItems(items);
            continue;
        }
        combo->clear();
        combo->addItems(TextList(field.list));
    }
    m_binder->refresh();
}

void TfrmBill::buildLineGrid()
{
    DBGridEh1 = new TDBGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    TDataSet &lines = m_doc->lines();
    // Field visibility is applied by the layout's rights name before the grid takes the dataset
    // and its columns are set up.
    if (!m_layout.fieldRightsName.isEmpty())
        OpData().ApplyFieldVisibility(lines, m_layout.fieldRightsName);
    DBGridEh1->setDataSet(&lines);
    SetupGridColumns(*DBGridEh1, m_doc->lineColumns(), false, true);
    SumFooterExcept(*DBGridEh1, m_layout.footerExcluded);
    DBGridEh1->setStripeColor(kStripe);
    DBGridEh1->setAutoAppend(true);
    DBGridEh1->setAllowDelete(true);
    DBGridEh1->setAllowInsert(true);
    DBGridEh1->setTabLeavesRow(true);
    DBGridEh1->installEventFilter(this);

    // Needs the grid and its dataset, so it comes after setDataSet.
    reloadColours();

    // Dataset column indexes are taken once and captured by the style hook below.
    const int styleColumn = lines.fieldIndex(QStringLiteral("cInvCode"));
    const int colorColumn = lines.fieldIndex(QStringLiteral("ColorID"));
    DBGridEh1->setCellToolTipHook([this](int row, const TField &f) { return shortageTip(row, f); });
    // The name takes the room the other columns leave; each is as wide as what it shows.
    DBGridEh1->setStretchColumn(QStringLiteral("cInvName"));
    // Only size cells are checked, and only while the document has shortage marks. A cell is
    // marked when its row's style, colour and the cell's size id are in the marks.
    DBGridEh1->setCellStyleHook([this, styleColumn, colorColumn](int row, const TField &f, TCellStyle &style) {
        const THasList &marks = m_doc->shortages();
        if (marks.count() == 0 || !IsSizeField(f.fieldName()))
            return;
        const TDataSet &ds = m_doc->lines();
        if (marks.Has(ds.valueAt(row, styleColumn).toString(), ds.valueAt(row, colorColumn).toInt(),
                      SizeIdOfField(f.fieldName()))) {
            style.background = kShortage;
            style.foreground = Qt::white;
            style.bold = true;
        }
    });
    connect(DBGridEh1, &TDBGrid::editButtonClicked, this, [this](int row, const QString &field) {
        // Only the style column's edit button opens the style picker.
        if (field.compare(QLatin1String("cInvCode"), Qt::CaseInsensitive) == 0)
            RunGuarded([&] { pickStyle(row); });
    });
    // From the colour onwards a style with a size group starts on its first size, not on the
    // first size of the set.
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &now, const QModelIndex &before) {
                // The jump applies only while editing, after moving within one row from the colour
                // column straight to the next visible column, when that column is a size field.
                if (!m_editing || !now.isValid() || !before.isValid() || now.row() != before.row()
                    || before.column() != DBGridEh1->columnOf(QStringLiteral("ColorID")))
                    return;
                const QList<int> columns = DBGridEh1->visibleColumns();
                const qsizetype from = columns.indexOf(before.column());
                if (from < 0 || from + 1 >= columns.size() || columns.at(from + 1) != now.column()
                    || !IsSizeField(DBGridEh1->columnFieldName(now.column())))
                    return;
                TDataSet &lines = m_doc->lines();
                // recNo is 1-based, so the dataset's current record must be the grid row (row 3
                // has recNo 4) before the style is read from it.
                if (lines.recNo() - 1 != now.row())
                    return;
                const QList<int> sizes = m_doc->styleSizes(lines.fieldByName(QStringLiteral("cInvCode")).asString());
                // A style without sizes gives -1, and the cursor stays. Otherwise, if the style's
                // first size is size 3, the cursor moves from the set's first size column to that
                // size's column.
                const int first = sizes.isEmpty() ? -1 : DBGridEh1->columnOf(SizeFieldName(sizes.first()));
                if (first >= 0 && first != now.column())
                    DBGridEh1->setCurrentIndex(DBGridEh1->model()->index(now.row(), first));
            });
    // The first callback shows the current line's stock in every store, the second runs quick
    // entry by colour.
    AttachBillMenu(DBGridEh1, {[this] { showLineStock(); }, [this] { quickEntry(); }});
    if (!m_layout.columnWidthsSection.isEmpty())
        DBGridEh1->restoreColumnWidths(m_layout.columnWidthsSection);
}

void TfrmBill::onHeaderStored(const QString &field)
{
    // Another store: the size cells are marked against its stock.
    if (field.compare(m_doc->kind().shortageStoreColumn, Qt::CaseInsensitive) == 0) {
        m_doc->refreshShortages();
        DBGridEh1->viewport()->update();
    }
    // Another customer: the lines typed so far carry the discount of the one before.
    if (m_editing && m_doc->kind().salesColumns && field.compare(QLatin1String("CustomerID"), Qt::CaseInsensitive) == 0) {
        // A cell still open is posted first, so the count below includes it.
        commitTyping();
        const int lines = m_doc->linesPricedForOtherCustomer();
        // The question is asked only when some lines carry another customer's pricing. Repricing
        // runs only after a yes.
        if (lines > 0
            && QuestionYesNo(QStringLiteral("已录入的%1行不是按客户“%2”的折扣计价的，要按该客户的折扣重新计算这些行吗？")
                                 .arg(lines)
                                 .arg(headerText(QStringLiteral("CustomerID")))))
            RunGuarded([&] { m_doc->repriceForCustomer(); });
        DBGridEh1->viewport()->update();
    }
}

// --- state ---------------------------------------------------------------------------------------

void TfrmBill::setEditing(bool editing)
{
    m_editing = editing;
    m_binder->setControlsEnabled(editing);
    // These columns are explicitly re-enabled and only made read-only while browsing.
    for (const QString &column : m_layout.readOnlyWhenBrowsing) {
        QWidget *control = headerControl(column);
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            edit->setReadOnly(!editing);
        else if (auto *spin = qobject_cast<QAbstractSpinBox *>(control))
            spin->setReadOnly(!editing);
        if (control)
            control->setEnabled(true);
    }
    TDataSet &lines = m_doc->lines();
    // The grid's context menu reads canModify to enable adding and deleting lines.
    lines.canModify = editing;
    DBGridEh1->setReadOnly(!editing);
    updateActions();
    editingChanged(editing);
    // The field that had the cursor may just have been disabled; with the cursor nowhere the
    // window's keys (前单, 新单 …) would stop working.
    QWidget *focus = focusWidget();
    // If the focused control was just disabled, or nothing has focus, the grid takes it.
    if (!focus || !focus->isEnabled())
        DBGridEh1->setFocus();
}

bool TfrmBill::canReverse() const
{
    const TBillKindInfo &kind = m_doc->kind();
    return m_layout.redAction && kind.hasRed() && kind.stockBill && !kind.opening;
}

void TfrmBill::updateActions()
{
    const TBillKindInfo &kind = m_doc->kind();
    const bool browsing = !m_editing;
    // A bill can be modified only when it exists, is stored (not new) and the document allows
    // changes.
    const bool modifiable = m_doc->hasBill() && !m_doc->isNew() && m_doc->canModify();
    const bool audited = m_doc->hasBill() && !m_doc->header().isEmpty()
                         && m_doc->header().fieldByName(QStringLiteral("iAuditing")).asInteger() == 1;
    acOpen->setEnabled(browsing);
    // Opening stock is fixed once a month after the set's first is closed.
    const bool openingOpen = !kind.opening || m_doc->context().openingStockEditable();
    acAdd->setEnabled(browsing && openingOpen && Granted(kind.rights.add));
    acEdit->setEnabled(browsing && modifiable && Granted(kind.rights.edit));
    acDelete->setEnabled(browsing && modifiable && Granted(kind.rights.remove));
    acSave->setEnabled(m_editing);
    acCancel->setEnabled(m_editing);
    // acCheck and acUnCheck are created only with the layout's audit actions, so the null check
    // covers both.
    if (acCheck) {
        acCheck->setEnabled(browsing && modifiable && !audited && kind.auditable);
        acUnCheck->setEnabled(browsing && modifiable && audited && kind.auditable);
    }
    // Only an audited bill counts, so only it is reversed; one not audited is changed or deleted.
    if (acMakeRed)
        acMakeRed->setEnabled(browsing && modifiable && audited && canReverse() && Granted(kind.rights.red));
    // Print and preview follow the layout even though they only show the later-version notice.
    acPrint->setEnabled(m_layout.printEnabled);
    acPreview->setEnabled(m_layout.printEnabled);
    acExport->setEnabled(m_doc->hasBill());
    if (m_scanPage) {
        // The scan box and its optional discount box follow scanAllowed on every update.
        m_scanPage->box()->setEnabled(scanAllowed());
        if (QLineEdit *discount = m_scanPage->discountBox())
            discount->setEnabled(scanAllowed());
    }
}

void TfrmBill::updateHeaderDisplay()
{
    const TDataSet &h = m_doc->header();
    const bool shown = h.active() && !h.isEmpty();
    // A header without an iFlag field counts as flag 0, so no red or reversal text is shown.
    const int flag = shown && h.findField(QStringLiteral("iFlag")) ? h.fieldByName(QStringLiteral("iFlag")).asInteger() : 0;
    // Flag 1 marks a reversed bill, flag 2 the red bill itself. The counterpart code is read only
    // for these two.
    m_redLabel->setText(flag == 1 ? QStringLiteral("已冲红") : flag == 2 ? QStringLiteral("红单") : QString());
    const QString counterpart = flag == 0 ? QString() : m_doc->reversalCounterpartCode();
    m_reversalLabel->setText(counterpart.isEmpty() ? QString()
                             : flag == 2        ? QStringLiteral("冲销单号：") + counterpart
                                                : QStringLiteral("红单单号：") + counterpart);
    // The audit stamp needs a shown, stored, auditable bill whose iAuditing is 1, and a layout
    // that shows stamps.
    const bool audited = shown && m_layout.auditStamp && m_doc->kind().auditable && !m_doc->isNew()
                         && h.fieldByName(QStringLiteral("iAuditing")).asInteger() == 1;
    m_auditStamp->setVisible(audited);
}

void TfrmBill::onBillChanged()
{
    // Order matters: the binder shows the new header before labels and actions read it, then the
    // grid is refitted and repainted before the afterBillShown hook.
    m_binder->refresh();
    updateHeaderDisplay();
    updateActions();
    fitLineColumns();
    DBGridEh1->viewport()->update();
    afterBillShown();
}

// --- showing bills -------------------------------------------------------------------------------

void TfrmBill::showBill(int key)
{
    {
        // The wait cursor's scope ends before setEditing, so it is shown only while loading or
        // clearing.
        TWaitCursor wait;
        if (key <= 0)
            m_doc->clear();
        else
            m_doc->load(key);
    }
    setEditing(false);
}

int TfrmBill::keyPosition() const
{
    // The position of the shown bill among the keys, or where it would stand.
    return int(std::lower_bound(m_keys.begin(), m_keys.end(), m_doc->key()) - m_keys.begin());
}

void TfrmBill::stepTo(int key)
{
    // Stepping onto the bill already shown does not reload it.
    if (key != m_doc->key())
        showBill(key);
}

// Each step asks the guard first, also where there is no bill to step to: the user meant to
// leave the typed bill and is told why it stays.
void TfrmBill::firstBill()
{
    if (mayLeaveBill() && !m_keys.isEmpty())
        stepTo(m_keys.first());
}

void TfrmBill::lastBill()
{
    if (mayLeaveBill() && !m_keys.isEmpty())
        stepTo(m_keys.last());
}

void TfrmBill::previousBill()
{
    if (!mayLeaveBill() || m_keys.isEmpty())
        return;
    // Without a bill, 前单 goes to the last bill.
    if (!m_doc->hasBill()) {
        stepTo(m_keys.last());
        return;
    }
    const int pos = keyPosition();
    if (pos > 0)
        stepTo(m_keys.at(pos - 1));
}

void TfrmBill::nextBill()
{
    if (!mayLeaveBill() || m_keys.isEmpty() || !m_doc->hasBill())
        return;
    // With keys {3, 7, 12}: key 7 gives 1, which matches and becomes 2, so it steps to 12. Key 9
    // gives 2, which does not match, so it also steps to 12. At 12 the position reaches 3 and
    // nothing happens.
    int pos = keyPosition();
    if (pos < m_keys.size() && m_keys.at(pos) == m_doc->key())
        ++pos;
    if (pos < m_keys.size())
        stepTo(m_keys.at(pos));
}

void TfrmBill::openBill()
{
    if (!mayLeaveBill())
        return;
    const TBillKindInfo &kind = m_doc->kind();
    // An empty result from the picker leaves the current bill shown.
    if (auto key = PickBill(kind.code(), kind.keyColumn, kind.title, m_layout.pickerColumns, this))
        showBill(*key);
}

bool TfrmBill::mayLeaveBill()
{
    // An open cell editor counts as unsaved only while editing.
    if (!m_doc->hasUnsavedChanges() && !(DBGridEh1->editorOpen() && m_editing))
        return true;
    ShowInfo(kUnsavedMessage);
    return false;
}

// --- editing -------------------------------------------------------------------------------------

QString TfrmBill::configKey(const QString &what) const
{
    // For "Store" with the suffix "Sell", the key is "DefaultStore_Sell".
    return QStringLiteral("Default") + what + QLatin1Char('_') + m_layout.rememberSuffix;
}

QString TfrmBill::headerText(const QString &column) const
{
    // Combos give their shown text, line edits their text, and any other control an empty string.
    if (auto *combo = qobject_cast<QComboBox *>(headerControl(column)))
        return combo->currentText();
    if (auto *edit = qobject_cast<QLineEdit *>(headerControl(column)))
        return edit->text();
    return QString();
}

void TfrmBill::selectHeaderText(const QString &column, const QString &text)
{
    auto *combo = qobject_cast<QComboBox *>(headerControl(column));
    if (!combo || text.isEmpty())
        return;
    // Defaults are remembered as shown texts. A text that no longer matches an item, or an empty
    // one, leaves the field as it is.
    const int index = combo->findText(text);
    if (index < 0)
        return;
    TField &field = m_doc->header().fieldByName(column);
    // The item's data is written to the header field, and the binder then shows it in the control.
    field.setValue(combo->itemData(index));
    m_binder->refresh();
}

void TfrmBill::applyRememberedDefaults()
{
    if (m_layout.rememberSuffix.isEmpty())
        return;
    const TBillKindInfo &kind = m_doc->kind();
    selectHeaderText(QStringLiteral("StoreID"), ReadConfig(configKey(QStringLiteral("Store"))));
    // Only a partner column ending in "ID" is remembered. "CustomerID" is stored under
    // "DefaultCustomer_<suffix>".
    if (kind.partnerColumn.endsWith(QLatin1String("ID"))) {
        const QString partner = kind.partnerColumn.chopped(2);
        selectHeaderText(kind.partnerColumn, ReadConfig(configKey(partner)));
    }
}

void TfrmBill::rememberDefaults()
{
    if (m_layout.rememberSuffix.isEmpty())
        return;
    const TBillKindInfo &kind = m_doc->kind();
    WriteConfig(configKey(QStringLiteral("Store")), headerText(QStringLiteral("StoreID")));
    if (kind.partnerColumn.endsWith(QLatin1String("ID")))
        WriteConfig(configKey(kind.partnerColumn.chopped(2)), headerText(kind.partnerColumn));
}

void TfrmBill::newBill()
{
    if (!mayLeaveBill())
        return;
    const TBillKindInfo &kind = m_doc->kind();
    if (!kind.newBillRefusal.isEmpty()) {
        ShowInfo(kind.newBillRefusal);
        return;
    }
    m_doc->newBill();
    // The new key joins the navigation list at its end.
    m_keys << m_doc->key();
    applyRememberedDefaults();
    // applyDefaultStore fills only an empty or zero store, so a store remembered just above takes
    // precedence.
    applyDefaultStore();
    // Marked after the defaults are filled, so the change that cancelEdit checks through
    // hasTypedChanges counts from here.
    m_doc->markTypingStart();
    setEditing(true);
    afterNewBill();
    focusNewBill();
}

void TfrmBill::focusNewBill()
{
    // Focus goes to the first missing header field in layout order. Only when none is missing does
    // it move on past the header.
    for (const THeaderField &field : m_layout.header)
        if (headerFieldMissing(field)) {
            headerControl(field.column)->setFocus();
            return;
        }
    focusAfterHeader();
}

void TfrmBill::applyDefaultStore()
{
    const TBillKindInfo &kind = m_doc->kind();
    // Adjustment bills take the default as their outgoing store; other kinds use StoreID, and
    // kinds without that field are skipped.
    const QString column = kind.kind == BillKind::Adjust ? QStringLiteral("StoreIDout") : QStringLiteral("StoreID");
    TDataSet &h = m_doc->header();
    TField *store = h.findField(column);
    if (!store || (!store->isNull() && store->asInteger() != 0))
        return;
    // The default store is used only when it is a positive id.
    if (const int id = DefaultBillStore(OpData()); id > 0) {
        store->setValue(id);
        m_binder->refresh();
    }
}

void TfrmBill::enterLines()
{
    DBGridEh1->setFocus();
    if (m_editing && m_doc->lines().isEmpty()) {
        // An empty bill gets its first line, as Down does on the last one.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(DBGridEh1, &down);
    } else if (!DBGridEh1->currentIndex().isValid()) {
        // Otherwise the grid is given a current cell if it has none.
        DBGridEh1->moveToNextColumn(true);
    }
}

void TfrmBill::editBill()
{
    if (!m_doc->hasBill())
        return;
    // The stored bill keeps its audit and its stock until the save replaces it.
    m_doc->header().checkBrowseMode();
    setEditing(true);
    DBGridEh1->setFocus();
}

bool TfrmBill::commitTyping()
{
    // A cell still open in the grid is part of what the user typed.
    if (DBGridEh1->editorOpen())
        DBGridEh1->commitOpenEditor();
    return true;
}

bool TfrmBill::saveBill()
{
    if (!m_editing)
        return false;
    commitTyping();
    // A failed save leaves the window in editing mode and returns false.
    if (!RunGuarded([&] {
            TWaitCursor wait;
            m_doc->save();
        }))
        return false;
    // Remembering the defaults is guarded separately, so a failure there does not stop leaving
    // editing mode after the bill is saved.
    RunGuarded([&] { rememberDefaults(); });
    setEditing(false);
    afterSaved();
    return true;
}

void TfrmBill::cancelEdit()
{
    if (!m_editing)
        return;
    // The question is asked only when something was typed or a cell is open. The default answer is
    // Cancel.
    if ((m_doc->hasTypedChanges() || DBGridEh1->editorOpen())
        && !QuestionYesNo(QStringLiteral("放弃当前单据的修改吗？"), DefaultAnswer::Cancel))
        return;
    // The open cell is closed without committing before the document reverts.
    if (DBGridEh1->editorOpen())
        DBGridEh1->closeOpenEditor();
    const bool abandonedNew = m_doc->isNew();
    const int key = m_doc->key();
    m_doc->revert();
    // The abandoned bill's key stays used but names no bill: stepping onto it would fail.
    if (abandonedNew)
        m_keys.removeAll(key);
    setEditing(false);
}

void TfrmBill::deleteBill()
{
    if (!m_doc->hasBill() || !m_doc->canModify())
        return;
    if (!ConfirmOkCancel(QStringLiteral("单据删除后不能恢复，您确实要删除当前单据吗？"), DefaultAnswer::Cancel))
        return;
    const int key = m_doc->key();
    // After removal the key leaves the navigation list, and showBill(-1) shows an empty window.
    m_doc->remove();
    m_keys.removeAll(key);
    showBill(-1);
}

void TfrmBill::auditBill()
{
    if (m_doc->hasBill())
        m_doc->audit();
    // The actions are updated so 审核 and 弃审 follow the new audit state.
    updateActions();
}

void TfrmBill::unauditBill()
{
    if (m_doc->hasBill())
        m_doc->unaudit();
    updateActions();
}

void TfrmBill::makeRed()
{
    if (!m_doc->hasBill() || !canReverse())
        return;
    if (!ConfirmOkCancel(QStringLiteral("“红单”将自动生成并保存，您确实要对当前单据冲红吗？"), DefaultAnswer::Cancel))
        return;
    // makeRed returns the red bill's key, which is added to the navigation list once.
    const int red = m_doc->makeRed();
    if (!m_keys.contains(red))
        m_keys << red;
    setEditing(false);
}

void TfrmBill::showSavedBill(int key)
{
    if (!m_keys.contains(key)) {
        // The key is inserted and the list sorted again, so keyPosition's binary search stays
        // valid.
        m_keys << key;
        std::sort(m_keys.begin(), m_keys.end());
    }
    showBill(key);
}

void TfrmBill::reloadColours()
{
    KeyItemList colours;
    OpData().LoadColorObjects(colours);
    // The colour column shows names through the lookup, and its pick list offers the same texts.
    DBGridEh1->dataModel()->setLookup(QStringLiteral("ColorID"), colours);
    DBGridEh1->setColumnPickList(DBGridEh1->columnOf(QStringLiteral("ColorID")),
                                 DBGridEh1->dataModel()->lookupTexts(QStringLiteral("ColorID")));
}

void TfrmBill::exportLines() { ExportGridToExcel(*DBGridEh1, windowTitle()); }

void TfrmBill::pickStyle(int row)
{
    if (!m_editing)
        return;
    const std::optional<QString> style = PickStyle(this);
    if (!style)
        return;
    TDataSet &lines = m_doc->lines();
    // The row is moved to only when no record is being edited, so an open edit is not left; the
    // style then goes into that record.
    if (row >= 0 && row < lines.recordCount() && !lines.isEditing())
        lines.setRecNo(row + 1);
    if (!lines.isEditing())
        lines.edit();
    lines.fieldByName(QStringLiteral("cInvCode")).setValue(*style);
    DBGridEh1->setFocus();
}

void TfrmBill::showLineStock()
{
    const TDataSet &lines = m_doc->lines();
    if (!lines.active() || lines.isEmpty())
        return;
    const QString style = lines.fieldByName(QStringLiteral("cInvCode")).asString();
    // Lines with a blank style show no stock window.
    if (style.trimmed().isEmpty())
        return;
    ShowStoreStock(style, lines.fieldByName(QStringLiteral("ColorID")).asInteger(), this);
}

void TfrmBill::quickEntry()
{
    if (!m_editing)
        return;
    commitTyping();
    // Focus returns to the grid only when quick entry added lines.
    if (QuickEntryByColour(m_doc->lines(), this) > 0)
        DBGridEh1->setFocus();
}

// --- closing -------------------------------------------------------------------------------------

void TfrmBill::reject()
{
    // Esc and the cancel paths go through the same guard as navigation.
    if (!mayLeaveBill())
        return;
    QDialog::reject();
}

void TfrmBill::done(int result)
{
    // Column widths are saved on every way the dialog ends, when the layout names a section.
    if (!m_layout.columnWidthsSection.isEmpty())
        DBGridEh1->saveColumnWidths(m_layout.columnWidthsSection);
    QDialog::done(result);
}

void TfrmBill::closeEvent(QCloseEvent *event)
{
    // Closing by the window frame is refused while work is unsaved.
    if (!mayLeaveBill()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// --- opening -------------------------------------------------------------------------------------

bool HasBillWindow(BillKind kind) { return FindBillWindowLayout(kind) != nullptr; }
