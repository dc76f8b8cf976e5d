/*
 * Edits the list of barcodes that belong to one style. The constructor loads colour and size names
 * with their keys and builds an in-memory data set whose name columns carry pick lists and write
 * the matching key on change. It then fills the data set from the stored codes. Scanning appends
 * rows with no colour or size, which the user chooses in the grid. Saving hands every row to
 * TItemBarcodes in one call and closes the dialog, while a label follows the current row.
 */
#include "gui/bills/IBarcode.h"
#include "core/bills/ItemBarcodes.h"
#include "core/data/DataSetHelpers.h"
#include "core/data/OpData.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/foundation/MessageService.h"
#include "gui/widgets/DBGrid.h"
#include "gui/widgets/GridSetup.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QList<QPair<QString, int>> Pairs(const KeyItemList &items)
{
    QList<QPair<QString, int>> pairs;
    for (const KeyItem &i : items)
        pairs << qMakePair(i.text, i.key);
    return pairs;
}

// Linear search by name; it returns 0 when no entry has that name, so a name typed outside the
// pick list stores key 0.
int KeyOf(const QList<QPair<QString, int>> &pairs, const QString &name)
{
    for (const auto &p : pairs)
        if (p.first == name)
            return p.second;
    return 0;
}

// Reverse lookup: an unknown key, such as 0, yields an empty name, which leaves the grid cell
// blank.
QString NameOf(const QList<QPair<QString, int>> &pairs, int key)
{
    for (const auto &p : pairs)
        if (p.second == key)
            return p.first;
    return QString();
}

QStringList Names(const QList<QPair<QString, int>> &pairs)
{
    QStringList names;
    for (const auto &p : pairs)
        names << p.first;
    return names;
}
} // namespace

TfrmIBarcode::TfrmIBarcode(const QString &style, const QString &name, QWidget *parent)
    : QDialog(parent), m_style(style), m_codes(std::make_unique<TDataSet>()), m_grid(new TDBGrid),
      m_scan(new QLineEdit), m_position(new QLabel)
{
    setObjectName(QStringLiteral("TfrmIBarcode"));
    setWindowTitle(QStringLiteral("对应条码设置"));
    KeyItemList items;
    OpData().LoadColorObjects(items);
    m_colors = Pairs(items);
    OpData().LoadSizeObjects(items);
    m_sizes = Pairs(items);

    // The grid edits names; the keys beside them are what is stored.
    m_codes->setFieldDefs({{"cbarcode", FieldType::String, 30}, {"cinvcode", FieldType::String, 20},
                           {"colorid", FieldType::Integer}, {"ColorName", FieldType::String, 30},
                           {"sizeid", FieldType::Integer}, {"SizeName", FieldType::String, 30}});
    m_codes->createDataSet();
    m_codes->fieldByName("ColorName").pickList = Names(m_colors);
    m_codes->fieldByName("SizeName").pickList = Names(m_sizes);
    // Editing a name writes its key into the same record. The grid shows only names, so without
    // this the keys saved would stay as they were loaded.
    m_codes->fieldByName("ColorName").onChange = [this](TField &f) {
        f.dataSet()->fieldByName("colorid").setValue(KeyOf(m_colors, f.asString()));
    };
    m_codes->fieldByName("SizeName").onChange = [this](TField &f) {
        f.dataSet()->fieldByName("sizeid").setValue(KeyOf(m_sizes, f.asString()));
    };
    load();

    auto *title = new QLabel(QStringLiteral("货号：") + style + QStringLiteral("      名称：") + name);
    title->setObjectName(QStringLiteral("lblStyle"));
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setDataSet(m_codes.get());
    // Only the code and the two names are shown; cinvcode and the key columns stay hidden but
    // travel with each row.
    SetupGridColumns(*m_grid, {{"cbarcode", "条码值", 180}, {"ColorName", "颜色", 80}, {"SizeName", "尺码", 120}}, false,
                     false);
    m_grid->setAllowDelete(true);
    m_position->setObjectName(QStringLiteral("lblPosition"));
    connect(m_codes.get(), &TDataSet::currentChanged, this, &TfrmIBarcode::showPosition);
    connect(m_codes.get(), &TDataSet::dataReset, this, &TfrmIBarcode::showPosition);

    m_scan->setObjectName(QStringLiteral("edtBarcode"));
    m_scan->setPlaceholderText(QStringLiteral("扫描或输入条码后按回车"));
    connect(m_scan, &QLineEdit::returnPressed, this, &TfrmIBarcode::scan);
    auto *scanRow = new QFormLayout;
    scanRow->addRow(QStringLiteral("扫描处："), m_scan);

    auto *buttons = new QDialogButtonBox;
    QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    QPushButton *close = buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("btnClose"));
    for (QPushButton *b : {ok, close})
        b->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TfrmIBarcode::save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addLayout(scanRow);
    layout->addWidget(m_grid, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_position);
    bottom->addStretch(1);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    resize(480, 420);
    showPosition();
    m_scan->setFocus();
}

// Detaches the grid first. m_codes is freed when this object's members are destroyed, which
// happens before the base class deletes the grid as a child widget, so the grid would otherwise
// still point at a freed data set.
TfrmIBarcode::~TfrmIBarcode() { m_grid->setDataSet(nullptr); }

void TfrmIBarcode::load()
{
    auto stored = TItemBarcodes(OpData()).OfStyle(m_style);
    for (stored->first(); !stored->eof(); stored->next()) {
        const int color = stored->fieldByName("colorid").asInteger();
        const int size = stored->fieldByName("sizeid").asInteger();
        m_codes->appendRecord({stored->fieldByName("cbarcode").asString(), m_style, color, NameOf(m_colors, color), size,
                               NameOf(m_sizes, size)});
    }
    // Marks the loaded rows as unchanged, so only edits made in the dialog count as changes.
    m_codes->mergeChangeLog();
    m_codes->first();
}

void TfrmIBarcode::showPosition()
{
    m_position->setText(QStringLiteral("第%1行，共%2行").arg(m_codes->recNo()).arg(m_codes->recordCount()));
}

void TfrmIBarcode::scan()
{
    const QString code = m_scan->text().trimmed();
    if (code.isEmpty())
        return;
    RunGuarded([&] {
        // Posts any grid edit in progress before searching, so a code that was typed into a cell
        // but not yet posted is found too.
        m_codes->checkBrowseMode();
        // A code already in the list is not added twice; its text is selected so the next scan
        // replaces it.
        if (m_codes->locate(QStringLiteral("cbarcode"), code, true)) {
            ShowInfo(QStringLiteral("该货号条码已存在，请继续扫描下一个！"));
            m_scan->selectAll();
            return;
        }
        // New codes start with colour and size key 0 and blank names, to be chosen in the grid.
        m_codes->appendRecord({code, m_style, 0, QString(), 0, QString()});
        m_scan->clear();
    });
}

void TfrmIBarcode::save()
{
    RunGuarded([this] {
        m_codes->checkBrowseMode();
        QList<TItemBarcode> codes;
        // Reads by column position in the field definitions: 0 is cbarcode, 2 is colorid and 4 is
        // sizeid, so reordering setFieldDefs changes what is saved. Every row is sent, including
        // rows whose keys are still 0.
        for (int row = 0; row < m_codes->recordCount(); ++row)
            codes << TItemBarcode{m_codes->valueAt(row, 0).toString(), m_style, m_codes->valueAt(row, 2).toInt(),
                                  m_codes->valueAt(row, 4).toInt()};
        TItemBarcodes(OpData()).Save(m_style, codes);
        // Reached only when Save returns normally; otherwise the dialog stays open with its rows.
        accept();
    });
}

void TfrmIBarcode::keyPressEvent(QKeyEvent *event)
{
    // Enter in the scanning box takes the code; the dialog's buttons are not pressed by it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_scan->hasFocus())
        return;
    QDialog::keyPressEvent(event);
}
