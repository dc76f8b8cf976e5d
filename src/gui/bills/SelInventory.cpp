/*
 * Builds a modal picker that lists styles from one dataset in a read-only grid, narrowed by a
 * category drop-down and a search box. Any change to either control calls applyFilters, which
 * rebuilds the filters on that shared dataset and goes back to its first row. chosenStyle reads
 * the code from whichever row is current. Every way of confirming goes through the overridden
 * accept, which keeps the dialog open while that code is blank. PickStyle runs the dialog and
 * reads the code back before the dialog goes out of scope.
 */
#include "gui/bills/SelInventory.h"
#include "core/bills/BillList.h"
#include "core/data/TextSearch.h"
#include "core/foundation/AppContext.h"
#include "gui/widgets/DBGrid.h"
#include "gui/widgets/DialogLayout.h"
#include "gui/widgets/GridSetup.h"
#include "gui/widgets/WholeRowSelection.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

// m_styles is created in the initialiser list, so the dataset already exists when its category
// column is hidden and the grid is bound to it further down.
TfrmSelInventory::TfrmSelInventory(QWidget *parent) : QDialog(parent), m_styles(StylePickerPacket(OpData()))
{
    setWindowTitle(QStringLiteral("选择商品"));
    setObjectName(QStringLiteral("frmSelInventory"));

    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("cbCategory"));
    // Key 0 marks the "all" entry, and applyFilters switches the category filter off for it.
    m_category->addItem(QStringLiteral("<全部>"), 0);
    OpData().LoadInventoryCObjects(m_categories);
    for (const KeyItem &item : m_categories)
        m_category->addItem(item.text, item.key);
    m_category->setMinimumContentsLength(16);
    // This read-only box mirrors the combo's text. It takes no focus, so Tab skips it. The
    // currentIndexChanged handler keeps it up to date.
    m_categoryText = new QLineEdit(this);
    m_categoryText->setReadOnly(true);
    m_categoryText->setText(m_category->currentText());
    m_categoryText->setFocusPolicy(Qt::NoFocus);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edtSearch"));
    m_search->setPlaceholderText(QStringLiteral("款号、名称或拼音首字母 (Ctrl+F)"));
    m_search->setClearButtonEnabled(true);

    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("货品类别"), this));
    filters->addWidget(m_category);
    filters->addWidget(m_categoryText, 1);
    filters->addSpacing(16);
    filters->addWidget(new QLabel(QStringLiteral("查找"), this));
    filters->addWidget(m_search, 2);

    // The column is only hidden, not removed. applyFilters still looks it up by name to filter on
    // it.
    m_styles->fieldByName(QStringLiteral("InventoryCID")).visible = false;
    m_grid = new TDBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    m_grid->setDataSet(m_styles.get());
    SetupGridColumns(*m_grid,
                     {TFieldAttrib(QStringLiteral("cInvCode"), QStringLiteral("款号"), 120),
                      TFieldAttrib(QStringLiteral("cInvName"), QStringLiteral("名称"), 220),
                      TFieldAttrib(QStringLiteral("cInvUnit"), QStringLiteral("单位"), 60)},
                     false, true);
    m_grid->setReadOnly(true);
    UseWholeRowSelection(*m_grid);
    // Both lambdas call the overridden accept, so a double click or Enter on an empty list leaves
    // the dialog open.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { accept(); });
    connect(m_grid, &QAbstractItemView::activated, this, [this] { accept(); });

    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // A pointer to a virtual member still dispatches virtually, so OK also passes through the
    // override's blank-code check.
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_grid, 1);
    layout->addLayout(ButtonRow({m_ok, cancel}));

    connect(m_category, &QComboBox::currentIndexChanged, this, [this] {
        m_categoryText->setText(m_category->currentText());
        applyFilters();
    });
    connect(m_search, &QLineEdit::textChanged, this, [this] { applyFilters(); });
    // Typing in the search box and going down into the list are one movement for the keyboard.
    m_search->installEventFilter(this);
    // Ctrl+F brings focus back to the search box and selects its text, so the next keystrokes
    // replace the old search.
    auto *find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, m_search, [this] { m_search->setFocus(); m_search->selectAll(); });
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        // Enter closes only when rows remain after filtering. accept then checks the current code
        // again.
        if (m_styles->recordCount() > 0)
            accept();
    });
    resize(640, 480);
    m_search->setFocus();
}

TfrmSelInventory::~TfrmSelInventory() = default;

void TfrmSelInventory::applyFilters()
{
    // Example: picking a category keyed 5 keeps only rows whose InventoryCID is 5, while "<全部>"
    // gives 0 and turns the row filter off.
    const int category = m_category->currentData().toInt();
    if (category == 0) {
        m_styles->setFiltered(false);
    } else {
        // The column index is looked up once and captured, so the predicate does not search by
        // name for every row.
        const int column = m_styles->fieldIndex(QStringLiteral("InventoryCID"));
        m_styles->setFilter([category, column](const TRecordView &row) { return row.value(column).toInt() == category; });
        m_styles->setFiltered(true);
    }
    // The search filter over code and name is replaced on every call, whatever the category
    // choice.
    m_styles->setSearchFilter(SearchFilter(m_search->text(), {QStringLiteral("cInvCode"), QStringLiteral("cInvName")}));
    // Going to the first row makes the current row, and so chosenStyle, a row that still passes
    // the filters.
    m_styles->first();
}

bool TfrmSelInventory::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Down or PageDown moves focus into the grid. Returning true consumes the key, so the grid
        // does not also move a row.
        if (key == Qt::Key_Down || key == Qt::Key_PageDown) {
            m_grid->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString TfrmSelInventory::chosenStyle() const
{
    // With no rows there is no current record, so an empty string is returned instead of reading a
    // field.
    if (m_styles->isEmpty())
        return QString();
    return m_styles->fieldByName(QStringLiteral("cInvCode")).asString();
}

void TfrmSelInventory::accept()
{
    // A code that is empty or only whitespace keeps the dialog open, whichever control asked to
    // accept.
    if (chosenStyle().trimmed().isEmpty())
        return;
    QDialog::accept();
}

std::optional<QString> PickStyle(QWidget *parent)
{
    // The code is read after exec while the picker is still alive, and only after an accepted
    // close.
    TfrmSelInventory picker(parent);
    if (picker.exec() != QDialog::Accepted)
        return std::nullopt;
    return picker.chosenStyle();
}
