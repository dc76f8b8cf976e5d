/*
 * Collects counted quantities for one store, typed into a grid or scanned one piece at a time,
 * into a private CheckInv document. The store and date come from header controls. On accept the
 * dialog commits and checks the lines, turns each non-empty size cell into a TCountedCell, and
 * hands the cells to SaveCountedStock, which works out the differences. The caller reads the saved
 * bill through saved().
 */
#include "gui/bills/CountEntry.h"
#include "core/bills/BarcodeDecode.h"
#include "core/bills/BarcodeRule.h"
#include "core/bills/BillLines.h"
#include "core/data/OpData.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/foundation/MessageService.h"
#include "gui/bills/BarcodeEntryPage.h"
#include "gui/bills/BillMenu.h"
#include "gui/bills/BillWindow.h"
#include "gui/bills/SizeColorInput.h"
#include "gui/bills/StoresStockDisp.h"
#include "gui/widgets/DBGrid.h"
#include "gui/widgets/DataBinder.h"
#include "gui/widgets/DialogLayout.h"
#include "gui/widgets/GridSetup.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

TfrmCountEntry::TfrmCountEntry(int storeId, QWidget *parent)
    : QDialog(parent),
      m_counted(std::make_unique<TBillDocument>(OpData(), CurrentBillContext(), BillKind::CheckInv, 1000))
{
    setWindowTitle(QStringLiteral("按实盘数录入"));
    setObjectName(QStringLiteral("frmCountEntry"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    m_store = new QComboBox(this);
    m_store->setObjectName(QStringLiteral("cbStore"));
    KeyItemList stores;
    OpData().LoadStoreObjects(stores);
    for (const KeyItem &s : stores)
        m_store->addItem(s.text, s.key);
    // If storeId is not in the list, findData returns -1 and nothing is selected. Accept then
    // reads 0 and asks for a store.
    m_store->setCurrentIndex(m_store->findData(storeId));
    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setObjectName(QStringLiteral("edtDate"));
    m_date->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
    m_date->setCalendarPopup(true);
    m_memo = new QLineEdit(this);
    m_memo->setObjectName(QStringLiteral("edtMemo"));
    // The first argument false means no discount box: counting records quantities only.
    m_scanPage = new TBarcodeEntryPage(false, this);
    m_scanPage->layout()->setContentsMargins(0, 0, 0, 0);
    barcodeBox()->setPlaceholderText(QStringLiteral("扫描条码，每扫一次加一件"));
    connect(barcodeBox(), &TBarcodeBox::codeEntered, this, &TfrmCountEntry::scanBarcode);

    auto *header = new QGridLayout;
    // Each field uses two grid columns, the label in the even one and a stretching control in the
    // odd one. The three fields take columns 0 to 5, and the scan page spans all six in row 1.
    auto addField = [&](int row, int column, const QString &label, QWidget *control) {
        auto *l = new QLabel(label, this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setBuddy(control);
        header->addWidget(l, row, column * 2);
        header->addWidget(control, row, column * 2 + 1);
        header->setColumnStretch(column * 2 + 1, 1);
    };
    addField(0, 0, QStringLiteral("盘点仓"), m_store);
    addField(0, 1, QStringLiteral("盘点日期"), m_date);
    addField(0, 2, QStringLiteral("备　注"), m_memo);
    header->addWidget(m_scanPage, 1, 0, 1, 6);

    TDataSet &lines = m_counted->lines();
    m_grid = new TDBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setDataSet(&lines);
    SetupGridColumns(*m_grid, m_counted->lineColumns(), false, true);
    // Every numeric column except the colour key is summed in the footer.
    SumFooterExcept(*m_grid, {QStringLiteral("ColorID")});
    // Only quantities are counted: what they are worth is the bill's business.
    for (const char *unused : {"iPrice", "iMoney"})
        if (const int column = m_grid->columnOf(QLatin1String(unused)); column >= 0)
            m_grid->setColumnVisible(column, false);
    m_grid->setColumnTitle(m_grid->columnOf(QStringLiteral("iNum")), QStringLiteral("实盘合计"));
    m_grid->setStretchColumn(QStringLiteral("cInvName"));
    m_grid->setStripeColor(QColor(0xC0, 0xDC, 0xC0));
    m_grid->setAutoAppend(true);
    m_grid->setAllowDelete(true);
    KeyItemList colours;
    OpData().LoadColorObjects(colours);
    m_grid->dataModel()->setLookup(QStringLiteral("ColorID"), colours);
    m_grid->setColumnPickList(m_grid->columnOf(QStringLiteral("ColorID")),
                              m_grid->dataModel()->lookupTexts(QStringLiteral("ColorID")));
    // The first menu entry shows store stock for the current row, and only when that row has a
    // style. The second commits any open editor before colour quick entry, so the typed value is
    // not lost, and returns focus to the grid when rows were added.
    AttachBillMenu(m_grid, {[this] {
                                const TDataSet &ds = m_counted->lines();
                                const QString style = ds.fieldByName(QStringLiteral("cInvCode")).asString();
                                if (!ds.isEmpty() && !style.trimmed().isEmpty())
                                    ShowStoreStock(style, ds.fieldByName(QStringLiteral("ColorID")).asInteger(), this);
                            },
                            [this] {
                                m_grid->commitOpenEditor();
                                if (QuickEntryByColour(m_counted->lines(), this) > 0)
                                    m_grid->setFocus();
                            }});

    auto *note = new QLabel(QStringLiteral("录入清点到的数量；未录入的尺码不盘点，录入0表示盘点为空。"), this);
    note->setWordWrap(true);
    auto *save = new QPushButton(QStringLiteral("保存"), this);
    save->setObjectName(QStringLiteral("btnOk"));
    // With no auto-default button, the Enter a scanner sends after each code does not press Save.
    save->setAutoDefault(false);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &TfrmCountEntry::accept);
    // "保存" with the key of every bill window.
    save->setText(QStringLiteral("保存 (Ctrl+S)"));
    auto *saveKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    // The button and Ctrl+S both reach the overridden accept, so its checks always run.
    connect(saveKey, &QShortcut::activated, this, &TfrmCountEntry::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(m_grid, 1);
    layout->addLayout(ButtonRow({save, cancel}, note));
    FitLineColumns(*m_grid);
    // Columns are refitted after each posted row; FitLineColumns only widens them.
    lines.afterPost = [this](TDataSet &) { FitLineColumns(*m_grid); };
    // Wide enough for every size column, within the screen.
    int columns = 0;
    for (int c : m_grid->visibleColumns())
        columns += m_grid->column(c).width;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The width is the columns plus 60, but at least 960 and no more than the screen less 16. With
    // 1200 of columns on a 1920-wide screen that gives 1260; on a screen narrower than 976 it
    // stays at 960.
    resize(std::clamp(columns + 60, 960, std::max(960, screen.width() - 16)), std::min(600, screen.height() - 40));
}

TfrmCountEntry::~TfrmCountEntry()
{
    // The grid goes before the dataset it shows.
    delete m_grid;
    // The unique_ptr holding the dataset is destroyed only after this body runs, so the grid is
    // deleted first. Deleting it also removes it from the dialog's children, so it is not deleted
    // twice.
    m_grid = nullptr;
}

bool TfrmCountEntry::scanBarcode(const QString &code)
{
    m_grid->commitOpenEditor();
    TBarcodeScan scan;
    // If the guarded decode fails, the method returns at once and nothing is reported beside the
    // box.
    if (!RunGuarded([&] { scan = DecodeBarcodeToLine(CurrentBarcodeRule(), OpData(), m_counted->lines(), code, QString()); }))
        return false;
    // Said beside the box, not in a message box that the scanner's next Enter would close.
    if (scan.ok())
        m_scanPage->showTaken(QStringLiteral("已录入：%1 %2 %3 %4").arg(scan.style, scan.styleName, scan.colorName, scan.sizeName));
    else
        m_scanPage->showRefused(scan.message.isEmpty() ? QStringLiteral("未录入：") + code : scan.message);
    return scan.ok();
}

TBarcodeBox *TfrmCountEntry::barcodeBox() const { return m_scanPage->box(); }

// One cell is produced for each size field that holds a value, on each row that has a style. An
// empty cell is skipped, so that size is not counted, while 0 is kept as counted empty. For
// example, a row with style A, colour 3, one size holding 2 and another left empty yields one cell
// {A, 3, that size, 2}.
QList<TCountedCell> TfrmCountEntry::countedCells()
{
    QList<TCountedCell> cells;
    TDataSet &lines = m_counted->lines();
    const int styleIndex = lines.fieldIndex(QStringLiteral("cInvCode"));
    const int colorIndex = lines.fieldIndex(QStringLiteral("ColorID"));
    for (int row = 0; row < lines.recordCount(); ++row) {
        const QString style = lines.valueAt(row, styleIndex).toString().trimmed();
        if (style.isEmpty())
            continue;
        for (int i = 0; i < lines.fieldCount(); ++i) {
            const int sizeId = SizeIdOfField(lines.field(i)->fieldName());
            const QVariant quantity = lines.valueAt(row, i);
            // SizeIdOfField returns 0 for a field that is not a size column.
            if (sizeId != 0 && !quantity.isNull())
                cells << TCountedCell{style, lines.valueAt(row, colorIndex).toInt(), sizeId, quantity.toDouble()};
        }
    }
    return cells;
}

void TfrmCountEntry::accept()
{
    // The steps run in order: commit the editor, drop a blank appended row so it does not fail the
    // checks, then post. A post that fails keeps the dialog open.
    if (m_grid->editorOpen())
        m_grid->commitOpenEditor();
    TDataSet &lines = m_counted->lines();
    if (m_counted->isBlankNewLine())
        lines.cancel();
    if (!RunGuarded([&] { lines.checkBrowseMode(); }))
        return;
    if (auto problem = CheckBillLines(lines)) {
        ShowInfo(problem->message);
        return;
    }
    const int store = m_store->currentData().toInt();
    if (store <= 0) {
        ShowInfo(QStringLiteral("盘点库不能为空！"));
        m_store->setFocus();
        return;
    }
    const QList<TCountedCell> cells = countedCells();
    if (cells.isEmpty()) {
        ShowInfo(QStringLiteral("还没有录入实盘数量！"));
        return;
    }
    const QDate date = m_date->date();
    bool stored = false;
    // Declining the question returns from the lambda before the save, so stored stays false and
    // the dialog stays open.
    RunGuarded([&] {
        const QString earlier = CountBillOfDay(OpData(), store, date);
        if (!earlier.isEmpty()
            && !QuestionYesNo(QStringLiteral("“%1”在%2已有盘点单 %3，再保存将按现在的库存再盘一次。确实要保存吗？")
                                  .arg(m_store->currentText(), date.toString(QStringLiteral("yyyy.MM.dd")), earlier),
                              DefaultAnswer::Cancel))
            return;
        m_saved = SaveCountedStock(OpData(), CurrentBillContext(), store, date, cells, m_memo->text().trimmed());
        stored = true;
    });
    if (!stored)
        return;
    // A key of 0 means no differences were found. The dialog still closes as accepted, and the
    // caller shows nothing.
    if (m_saved.key == 0)
        ShowInfo(QStringLiteral("实盘数与库存相同，不需要盘盈盘亏单。"));
    QDialog::accept();
}
