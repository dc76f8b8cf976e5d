/*
 * Item master-data screens. An edit dialog adds a colour row and a page of barcode and stock-limit
 * buttons to the generic master-data dialog. A list window adds label printing, file import and a
 * category filter to the toolbar. A helper opens the dialog on a new item with a given style code.
 * The colour, barcode and stock-limit actions first call savePending, so what they store belongs
 * to an item that already has its key. The colour box is refilled from the store each time the
 * binder refreshes.
 */
#include "gui/masterdata/Inventory.h"
#include "core/masterdata/ItemStore.h"
#include "gui/bills/BarcodeLabelsDialog.h"
#include "gui/bills/IBarcode.h"
#include "gui/masterdata/InvStock.h"
#include "gui/masterdata/MasterDataOpen.h"
#include "gui/masterdata/SelColor.h"
#include "gui/widgets/DBGrid.h"
#include "gui/widgets/DataBinder.h"
#include "gui/widgets/GridPrint.h"
#include "gui/widgets/GridSetup.h"
#include "gui/widgets/GuiResources.h"
#include "gui/widgets/TileIcons.h"
#include "core/data/DataSetHelpers.h"
#include "core/data/FieldAttrib.h"
#include "core/data/OpData.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/foundation/MessageService.h"
#include "core/masterdata/ItemImport.h"
#include "core/masterdata/MasterDataSet.h"
#include "core/shell/Config.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QToolBar>
#include <QToolButton>

// --- the item dialog -------------------------------------------------------------------------------

TfrmInventoryEdit::TfrmInventoryEdit(QWidget *parent)
    : TMasterDataEditDialog(MasterDataKind::Inventory, parent), m_colors(new QLineEdit), m_chooseColors(new QToolButton),
      m_newColor(new QPushButton(QStringLiteral("新增颜色"))), m_barcodes(new QPushButton(QStringLiteral("设置标准条码数据"))),
      m_limits(new QPushButton(QStringLiteral("分仓库存上下限设置")))
{
    m_colors->setObjectName(QStringLiteral("edtColor"));
    // The box only shows the item's colours; they change through the picker button, never by
    // typing.
    m_colors->setReadOnly(true);
    m_colors->setFocusPolicy(Qt::NoFocus);
    m_chooseColors->setObjectName(QStringLiteral("btnColor"));
    m_chooseColors->setText(QStringLiteral("…"));
    m_chooseColors->setToolTip(QStringLiteral("选择这个款式的颜色"));
    m_newColor->setObjectName(QStringLiteral("btnNewColor"));
    m_newColor->setToolTip(QStringLiteral("颜色列表里没有的颜色，先在这里添加"));
    auto *colorRow = new QWidget;
    auto *row = new QHBoxLayout(colorRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_colors, 1);
    row->addWidget(m_chooseColors);
    row->addWidget(m_newColor);
    // pageForm falls back to the form above the pages when the layout has no page of that index.
    pageForm(0)->addRow(QStringLiteral("颜色："), colorRow);

    m_barcodes->setObjectName(QStringLiteral("btnIBarcode"));
    m_limits->setObjectName(QStringLiteral("btnInvStock"));
    auto *other = new QWidget;
    auto *buttons = new QVBoxLayout(other);
    buttons->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *b : {m_barcodes, m_limits}) {
        b->setAutoDefault(false);
        buttons->addWidget(b, 0, Qt::AlignLeft);
    }
    // An empty label puts the button column in the field column, lined up with the editors.
    pageForm(1)->addRow(QString(), other);
    m_newColor->setAutoDefault(false);
    // The colour label and the button block came after the base dialog aligned its labels, so the
    // shared label edge is set again to include them.
    realignLabels();

    connect(m_chooseColors, &QToolButton::clicked, this, &TfrmInventoryEdit::chooseColors);
    connect(m_newColor, &QPushButton::clicked, this, &TfrmInventoryEdit::addColor);
    connect(m_barcodes, &QPushButton::clicked, this, &TfrmInventoryEdit::editBarcodes);
    connect(m_limits, &QPushButton::clicked, this, &TfrmInventoryEdit::editStockLimits);
    // Moving to another row or reloading refreshes the binder, and with it the colour names of the
    // now current item.
    connect(binder(), &TDataBinder::refreshed, this, &TfrmInventoryEdit::refreshColors);
    refreshColors();
}

void TfrmInventoryEdit::refreshColors()
{
    RunGuarded([this] {
        const TDataSet *ds = dataSet();
        // An inactive or empty dataset, or one without InventoryID, gives no key. A new row whose
        // key is still null also shows an empty box.
        const TField *key = ds->active() && !ds->isEmpty() ? ds->findField(QStringLiteral("InventoryID")) : nullptr;
        m_colors->setText(key && !key->isNull() ? TItemStore(OpData()).GetColorNames(key->asInteger()) : QString());
    });
}

bool TfrmInventoryEdit::savePending()
{
    TDataSet *ds = dataSet();
    // A row in edit or insert is posted first; a refused post returns false and the caller's
    // action stops.
    if (ds->isEditing() && !saveRow())
        return false;
    // Even with nothing to post, the current item must exist with a key. An empty list or a null
    // InventoryID returns false.
    return ds->active() && !ds->isEmpty() && !ds->fieldByName(QStringLiteral("InventoryID")).isNull();
}

void TfrmInventoryEdit::chooseColors()
{
    RunGuarded([this] {
        // The picker receives the colour names now shown in the box.
        TfrmSelColor picker(m_colors->text(), this);
        if (picker.exec() != QDialog::Accepted)
            return;
        // The box shows the new choice even when the save below is refused and nothing is stored.
        m_colors->setText(picker.chosenNames().join(QLatin1Char(',')));
        if (!savePending())
            return;
        // Choosing none only empties the box: the stored colours stay until another choice.
        const QList<int> ids = picker.chosenIds();
        if (!ids.isEmpty())
            TItemStore(OpData()).SaveColorGroup(dataSet()->fieldByName(QStringLiteral("InventoryID")).asInteger(), ids);
    });
}

// Opens the colour list without saving the item, so a colour can be added while a new item is
// still unsaved.
void TfrmInventoryEdit::addColor() { OpenMasterDataList(MasterDataKind::Color, this, nullptr); }

void TfrmInventoryEdit::editBarcodes()
{
    RunGuarded([this] {
        if (!savePending())
            return;
        // savePending has posted the row, so code and name are the stored values.
        TfrmIBarcode window(dataSet()->fieldByName(QStringLiteral("cInvCode")).asString(),
                            dataSet()->fieldByName(QStringLiteral("cInvName")).asString(), this);
        window.exec();
    });
}

void TfrmInventoryEdit::editStockLimits()
{
    RunGuarded([this] {
        if (!savePending())
            return;
        // The style code passed on is the saved item's code, which the limits dialog loads its
        // rows for.
        TfrmInvStock window(dataSet()->fieldByName(QStringLiteral("cInvCode")).asString(), this);
        window.exec();
    });
}

bool AddItemWithStyleCode(const QString &style, QWidget *owner)
{
    bool saved = false;
    RunGuarded([&] {
        TfrmInventoryEdit dialog(owner);
        TMasterDataSet *ds = dialog.dataSet();
        // The row is appended before exec, so the dialog opens on the new item with the code
        // already filled in.
        ds->append();
        // Leading and trailing spaces are dropped: " A01 " becomes "A01", the same value the count
        // below looks for.
        ds->fieldByName(QStringLiteral("cInvCode")).setValue(style.trimmed());
        dialog.exec();
        // The database decides, not the dialog's result. An item saved and then left with 取消 still
        // counts. An item that already had this code also counts. If anything throws, saved stays
        // false.
        saved = OpData().ScalarInt(QStringLiteral("select count(*) from Inventory where cInvCode=?"), {style.trimmed()}) > 0;
    });
    return saved;
}

// --- the item list ----------------------------------------------------------------------------------

TfrmInventory::TfrmInventory(QWidget *parent)
    : TMasterDataListWindow(MasterDataKind::Inventory, new TfrmInventoryEdit, parent)
{
    InitGuiResources();
    QToolBar *bar = toolBar();
    acLabels = new QAction(SymbolicIcon(QStringLiteral("barcode-symbolic")), QStringLiteral("打印条码"), this);
    acLabels->setObjectName(QStringLiteral("acLabels"));
    acLabels->setToolTip(QStringLiteral("打印这些款式的条码标签"));
    acImport = new QAction(SymbolicIcon(QStringLiteral("document-open-symbolic")), QStringLiteral("批量导入"), this);
    acImport->setObjectName(QStringLiteral("acImport"));
    acImport->setToolTip(QStringLiteral("从文本文件导入货品：款号,货品名称,采购价,吊牌价,成本价"));
    // After 打印, before whatever the list's frame adds further right.
    QAction *after = acPrint;
    const QList<QAction *> actions = bar->actions();
    const int at = int(actions.indexOf(after));
    // When 打印 is last or absent, before is nullptr and the insert calls append at the end of the
    // bar.
    QAction *before = at >= 0 && at + 1 < actions.size() ? actions.at(at + 1) : nullptr;
    bar->insertAction(before, acLabels);
    bar->insertAction(before, acImport);
    bar->insertSeparator(before);
    auto *label = new QLabel(QStringLiteral(" 类别："));
    m_category = new QComboBox;
    m_category->setObjectName(QStringLiteral("cbCategory"));
    m_category->setMinimumContentsLength(8);
    // An empty code is the "all" entry; applyCategory turns the filter off for it.
    m_category->addItem(QStringLiteral("全部类别"), QString());
    QStringList keys;
    KeyItemList categories;
    RunGuarded([&] { OpData().LoadInventoryCs(keys, categories); });
    // Maps each category key to its code, both for the combo entries below and for applyCategory's
    // prefix match.
    auto codes = OpData().QueryData(QStringLiteral("select InventoryCID,cInvCCode from InventoryC"));
    for (codes->first(); !codes->eof(); codes->next())
        m_categoryCodes.insert(codes->field(0)->asInteger(), codes->field(1)->asString());
    for (const KeyItem &c : std::as_const(categories))
        m_category->addItem(c.text, m_categoryCodes.value(c.key));
    bar->insertWidget(before, label);
    bar->insertWidget(before, m_category);
    connect(acLabels, &QAction::triggered, this, &TfrmInventory::printLabels);
    connect(acImport, &QAction::triggered, this, &TfrmInventory::importItems);
    // Every change of category refilters the list at once.
    connect(m_category, &QComboBox::currentIndexChanged, this, [this] { RunGuarded([this] { applyCategory(); }); });
}

// The edit dialog is the TfrmInventoryEdit created in the constructor, so the cast holds.
TfrmInventoryEdit *TfrmInventory::itemDialog() const { return static_cast<TfrmInventoryEdit *>(editDialog()); }

// A category stands for itself and every category below it: their codes begin with its code.
void TfrmInventory::applyCategory()
{
    TMasterDataSet *ds = dataSet();
    const QString code = m_category->currentData().toString();
    // A pending edit is posted before the visible rows change under it.
    ds->checkBrowseMode();
    if (code.isEmpty()) {
        ds->setFiltered(false);
        return;
    }
    QSet<int> ids;
    // With code "01", the categories "01", "0101" and "0102" are taken in and "02" is not.
    for (auto c = m_categoryCodes.cbegin(); c != m_categoryCodes.cend(); ++c)
        if (c.value().startsWith(code))
            ids.insert(c.key());
    ds->setFilter([ids](const TRecordView &row) {
        const QVariant v = row.value(QStringLiteral("InventoryCID"));
        // Items with no category are hidden whenever a category is chosen.
        return !v.isNull() && ids.contains(v.toInt());
    });
    ds->setFiltered(true);
}

void TfrmInventory::print()
{
    RunGuarded([this] {
        // The printout is built from its own packet from the item store, not from the rows the
        // list shows.
        auto packet = TItemStore(OpData()).ItemPrintPacket();
        TDBGrid grid(this);
        // The grid is never shown; it only supplies columns, captions, widths and formats to the
        // printing.
        grid.hide();
        grid.setReadOnly(true);
        grid.setDataSet(packet.get());
        for (const char *money : {"iInvIPrice", "iInvOPrice", "iInvCPrice"})
            packet->fieldByName(QLatin1String(money)).displayFormat = QStringLiteral("0.00");
        SetupGridColumns(grid,
                         {{"cInvCName", "货品类别", 90}, {"cBraName", "品牌", 80}, {"cInvCode", "款号", 90},
                          {"cInvName", "货品名称", 160}, {"cColors", "颜色", 140}, {"iInvIPrice", "采购价", 60},
                          {"iInvOPrice", "吊牌价", 60}, {"iInvCPrice", "成本价", 60}},
                         false, false);
        PrintGridSimple(grid, layout().listCaption, false, QString());
        grid.setDataSet(nullptr);
    });
}

void TfrmInventory::importItems()
{
    RunGuarded([this] {
        const std::optional<QString> file =
            Messages().openFileName(QStringLiteral("批量导入"), AppDataPath(),
                                    QStringLiteral("逗号分隔文件(*.csv);;文本文件(*.txt)"));
        // A cancelled dialog gives no value or an empty name; nothing is imported then.
        if (!file || file->isEmpty())
            return;
        const TItemImportResult result = ImportItemFile(OpData(), *file);
        // The list is read again so the imported items appear, whether or not every line was
        // taken.
        dataSet()->requery();
        ShowInfo(result.report());
    });
}

void TfrmInventory::printLabels()
{
    RunGuarded([this] {
        QStringList styles;
        const TMasterDataSet *ds = dataSet();
        // The column index is looked up once, and rows are read by index, so the cursor and the
        // current row do not move.
        const int code = ds->fieldByName(QStringLiteral("cInvCode")).index();
        for (int row = 0; row < ds->recordCount(); ++row)
            styles << ds->valueAt(row, code).toString();
        // With no rows, no current style is passed; otherwise the current row's code.
        const QString current = ds->isEmpty() ? QString() : ds->fieldByName(QStringLiteral("cInvCode")).asString();
        TfrmBarcodeLabels dialog(styles, current, this);
        dialog.exec();
    });
}
