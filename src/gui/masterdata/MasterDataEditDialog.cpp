/*
 * A generic master-data edit dialog, built from the layout of one kind. It makes one editor per
 * field, on the top form or on a tab page, and binds each to a column of its own dataset through a
 * data binder. It adds a row of buttons and an optional record navigator. Drop-downs filled from
 * other tables are reloaded whenever the dialog is shown. Every save goes through saveRow, and
 * after a refusal focusRefusedField puts the cursor on the column responsible. The dialog notes
 * whether anything was typed into a new row, so an untouched new row is dropped rather than
 * refused or asked about.
 */
#include "gui/masterdata/MasterDataEditDialog.h"
#include "gui/widgets/DataBinder.h"
#include "gui/widgets/GuiResources.h"
#include "gui/widgets/TileIcons.h"
#include "core/data/DataSetHelpers.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/foundation/MessageService.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

namespace {
// Editor width in pixels. Date editors and editors with a hint get half; the area combo gets half
// plus 20.
constexpr int kEditorWidth = 220;

// Removes leading spaces only: "  North " gives "North ". Other whitespace and trailing spaces
// stay.
QString LeftTrimmed(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    return text.mid(i);
}
} // namespace

// Only the items, with text and key, are returned; the loaded key list is discarded.
KeyItemList AreaDropDownItems()
{
    QStringList keys;
    KeyItemList items;
    OpData().LoadAreas(keys, items);
    return items;
}

TMasterDataEditDialog::TMasterDataEditDialog(MasterDataKind kind, QWidget *parent)
    : QDialog(parent), m_layout(MasterDataLayout(kind)), m_ds(new TMasterDataSet(kind, this)), m_binder(new TDataBinder(m_ds, this))
{
    setObjectName(m_layout.dialogClass);
    setWindowTitle(m_layout.dialogCaption);
    // buildLayout must run first: it fills m_lookups, which reloadLookups walks to fill the
    // combos.
    buildLayout();
    reloadLookups();
    m_ds->open();
    // The flag is reset only on entering Insert from another state. Later state changes within the
    // same insert keep what typing set.
    connect(m_ds, &TDataSet::stateChanged, this, [this] {
        const bool inserting = m_ds->state() == TDataSet::State::Insert;
        if (inserting && !m_inserting)
            m_typedInNewRow = false;
        m_inserting = inserting;
    });
    // Any value the binder writes from an editor marks the new row as typed in.
    connect(m_binder, &TDataBinder::valueStored, this, [this] { m_typedInNewRow = true; });
}

TMasterDataEditDialog::~TMasterDataEditDialog()
{
    // Closing the dataset abandons a row that was never saved.
    delete m_binder;
    m_ds->close();
}

QWidget *TMasterDataEditDialog::editor(const QString &column) const
{
    // The search ignores case, and the first editor registered for the column wins.
    for (const auto &[name, widget] : m_editors)
        if (name.compare(column, Qt::CaseInsensitive) == 0)
            return widget;
    return nullptr;
}

// m_editors follows the order of the layout's fields, so this is the first field's editor, or the
// area combo for an area field.
QWidget *TMasterDataEditDialog::firstEditor() const { return m_editors.isEmpty() ? nullptr : m_editors.first().second; }

QWidget *TMasterDataEditDialog::makeAreaEditor(const TDialogField &field)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    // The combo holds the area key; the read-only box beside it repeats the chosen entry's text
    // without leading spaces.
    m_area = new QComboBox;
    m_area->setObjectName(field.column);
    m_area->setMinimumWidth(kEditorWidth / 2 + 20);
    m_areaName = new QLineEdit;
    m_areaName->setObjectName(QStringLiteral("edtAreaName"));
    m_areaName->setReadOnly(true);
    m_areaName->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_area, 1);
    row->addWidget(m_areaName, 1);
    m_binder->bindValueCombo(m_area, field.column);
    // The lookup points at the field in m_layout's list; reloadLookups reads it again on every
    // show.
    m_lookups << Lookup{m_area, &field};
    connect(m_area, &QComboBox::currentIndexChanged, this, &TMasterDataEditDialog::refreshAreaName);
    connect(m_binder, &TDataBinder::refreshed, this, &TMasterDataEditDialog::refreshAreaName);
    // Registered under the column, so editor() and focusRefusedField reach the combo and not the
    // box around it.
    m_editors << qMakePair(field.column, static_cast<QWidget *>(m_area));
    return box;
}

QWidget *TMasterDataEditDialog::makeEditor(const TDialogField &field)
{
    QWidget *editor = nullptr;
    QWidget *cell = nullptr;
    switch (field.editor) {
    case EditorKind::Text:
    case EditorKind::Number: {
        auto *edit = new QLineEdit;
        if (field.editor == EditorKind::Number) {
            auto *numbers = new QDoubleValidator(edit);
            // With the C locale the decimal point is '.', whatever the system's locale: "12.50" is
            // accepted, "12,50" is not.
            numbers->setLocale(QLocale::c());
            numbers->setNotation(QDoubleValidator::StandardNotation);
            edit->setValidator(numbers);
        }
        m_binder->bindLineEdit(edit, field.column, field.editor == EditorKind::Number);
        editor = edit;
        break;
    }
    case EditorKind::Display: {
        auto *edit = new QLineEdit;
        edit->setFocusPolicy(Qt::NoFocus);
        const QList<TChoice> choices = field.choices;
        // The choices are copied into the lambda, which outlives this call. With no choices the
        // raw value shows; otherwise its choice text.
        m_binder->bindDisplay(edit, field.column, [choices](const QVariant &v) {
            return choices.isEmpty() ? v.toString() : ChoiceText(choices, v);
        });
        editor = edit;
        break;
    }
    case EditorKind::AreaDropDown:
        // The area editor registers itself in m_editors and sets its own widths, so the width and
        // hint handling below is skipped.
        return makeAreaEditor(field);
    case EditorKind::KeyDropDown: {
        auto *combo = new QComboBox;
        m_binder->bindValueCombo(combo, field.column);
        m_lookups << Lookup{combo, &field};
        editor = combo;
        break;
    }
    case EditorKind::Choice: {
        auto *combo = new QComboBox;
        for (const TChoice &c : field.choices)
            combo->addItem(c.text, c.value);
        m_binder->bindValueCombo(combo, field.column);
        editor = combo;
        break;
    }
    case EditorKind::PickList: {
        auto *combo = new QComboBox;
        combo->addItems(field.pickList);
        // Unlike the Choice combos, this one stores the entry's text in the column rather than a
        // separate value.
        m_binder->bindTextCombo(combo, field.column);
        editor = combo;
        break;
    }
    case EditorKind::CheckBox: {
        auto *box = new QCheckBox(field.caption);
        m_binder->bindCheckBox(box, field.column);
        editor = box;
        break;
    }
    case EditorKind::Date: {
        auto *date = new QDateEdit;
        date->setCalendarPopup(true);
        date->setDisplayFormat(QStringLiteral("yyyy.MM.dd"));
        date->setMinimumDate(QDate(1900, 1, 1));
        m_binder->bindDateEdit(date, field.column);
        editor = date;
        break;
    }
    }
    editor->setObjectName(field.column);
    if (field.editor != EditorKind::CheckBox)
        editor->setMinimumWidth(field.editor == EditorKind::Date ? kEditorWidth / 2 : kEditorWidth);
    m_editors << qMakePair(field.column, editor);
    cell = editor;
    if (!field.hint.isEmpty()) {
        cell = new QWidget;
        auto *row = new QHBoxLayout(cell);
        row->setContentsMargins(0, 0, 0, 0);
        // With a hint the editor shrinks to half width, leaving the rest of the row to the red
        // hint.
        editor->setMinimumWidth(kEditorWidth / 2);
        row->addWidget(editor);
        auto *hint = new QLabel(field.hint);
        hint->setStyleSheet(QStringLiteral("color: red"));
        row->addWidget(hint, 1);
    }
    return cell;
}

void TMasterDataEditDialog::buildLayout()
{
    const TMasterDataLayout &m = m_layout;
    auto *main = new QVBoxLayout(this);
    m_main = main;
    auto makeForm = [] {
        auto *form = new QFormLayout;
        form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        form->setHorizontalSpacing(10);
        return form;
    };
    auto addRow = [this](QFormLayout *form, const TDialogField &field) {
        QWidget *cell = makeEditor(field);
        if (field.editor == EditorKind::CheckBox)
            form->addRow(QString(), cell);
        else
            form->addRow(field.caption + QStringLiteral("："), cell);
    };

    QFormLayout *top = makeForm();
    m_top = top;
    main->addLayout(top);
    QList<QFormLayout *> &pageForms = m_pageForms;
    if (!m.pages.isEmpty()) {
        m_pages = new QTabWidget;
        m_pages->setObjectName(QStringLiteral("PageControl1"));
        for (const QString &caption : m.pages) {
            auto *page = new QWidget;
            auto *form = makeForm();
            page->setLayout(form);
            pageForms << form;
            m_pages->addTab(page, caption);
        }
        main->addWidget(m_pages, 1);
    }
    for (const TDialogField &field : m.fields)
        addRow(field.page >= 0 && field.page < pageForms.size() ? pageForms.at(field.page) : top, field);

    alignLabels(top, pageForms);

    auto *buttons = new QHBoxLayout;
    if (m.navigator)
        buildNavigator(buttons);
    buttons->addStretch(1);
    m_add = new QPushButton(m.addCaption);
    m_add->setObjectName(QStringLiteral("btnAdd"));
    m_ok = new QPushButton(m.okCaption);
    m_ok->setObjectName(QStringLiteral("btnOk"));
    m_cancel = new QPushButton(m.cancelCaption);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *b : {m_add, m_ok, m_cancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    // An empty add caption hides the 增加 button; it stays in the layout and keeps its connection.
    m_add->setVisible(!m.addCaption.isEmpty());
    // Enter moves between fields in some dialogs and, past the last field, presses the button it
    // reached (see eventFilter); elsewhere it saves, as the OK button does.
    m_ok->setDefault(!m.enterAsTab);
    main->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &TMasterDataEditDialog::saveAndClose);
    connect(m_add, &QPushButton::clicked, this, &TMasterDataEditDialog::saveAndAdd);
    connect(m_cancel, &QPushButton::clicked, this, &TMasterDataEditDialog::dropChanges);

    if (m.enterAsTab) {
        for (const auto &entry : std::as_const(m_editors)) {
            // Each editor, the line edit inside an editable combo (which gets the keys), and the
            // three buttons are watched. Enter on a focused button then clicks it.
            entry.second->installEventFilter(this);
            if (auto *combo = qobject_cast<QComboBox *>(entry.second); combo && combo->lineEdit())
                combo->lineEdit()->installEventFilter(this);
        }
        for (QPushButton *b : {m_add, m_ok, m_cancel})
            b->installEventFilter(this);
    }
    // Dialogs with tab pages get a wider minimum, 460 instead of 340.
    setMinimumWidth(m.pages.isEmpty() ? 340 : 460);
}

// The labels above the pages and those on them share one column edge, so that all editors
// start in one line.
void TMasterDataEditDialog::alignLabels(QFormLayout *top, const QList<QFormLayout *> &pages)
{
    auto labelsOf = [](QFormLayout *form) {
        QList<QWidget *> labels;
        for (int row = 0; row < form->rowCount(); ++row)
            if (QLayoutItem *item = form->itemAt(row, QFormLayout::LabelRole); item && item->widget()) {
                if (auto *label = qobject_cast<QLabel *>(item->widget()))
                    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                labels << item->widget();
            }
        return labels;
    };
    int widest = 0;
    QList<QFormLayout *> all = pages;
    all << top;
    for (QFormLayout *form : all)
        for (QWidget *label : labelsOf(form))
            widest = std::max(widest, label->sizeHint().width());
    // what a page's frame and margins add before its labels
    const int pageIndent = pages.isEmpty() ? 0
                                           : style()->pixelMetric(QStyle::PM_LayoutLeftMargin)
                                                 + style()->pixelMetric(QStyle::PM_DefaultFrameWidth) * 2;
    for (QWidget *label : labelsOf(top))
        label->setMinimumWidth(widest + pageIndent);
    for (QFormLayout *form : pages)
        for (QWidget *label : labelsOf(form))
            label->setMinimumWidth(widest);
}

void TMasterDataEditDialog::buildNavigator(QHBoxLayout *row)
{
    const TMasterDataLayout &m = m_layout;
    InitGuiResources();
    const char *icons[] = {"go-first-symbolic", "go-previous-symbolic", "go-next-symbolic", "go-last-symbolic"};
    const char *names[] = {"nbFirst", "nbPrior", "nbNext", "nbLast"};
    // The four arrays are in the same order: first, previous, next, last.
    const std::function<void(TDataSet &)> moves[] = {[](TDataSet &ds) { ds.first(); },
                                                     [](TDataSet &ds) { ds.prior(); },
                                                     [](TDataSet &ds) { ds.next(); },
                                                     [](TDataSet &ds) { ds.last(); }};
    for (int i = 0; i < 4; ++i) {
        auto *button = new QToolButton;
        button->setObjectName(QLatin1String(names[i]));
        button->setIcon(SymbolicIcon(QLatin1String(icons[i])));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus); // Enter and Tab go from the fields to the buttons
        if (i < m.navigatorHints.size())
            button->setToolTip(m.navigatorHints.at(i));
        // Each button keeps its own copy of its move.
        const auto move = moves[i];
        connect(button, &QToolButton::clicked, this, [this, move] {
            RunGuarded([&] {
                // A new row nothing was typed into (after "增加") is dropped, not refused for
                // its empty required field: the user only wants to look at another row.
                if (m_ds->state() == TDataSet::State::Insert && !m_typedInNewRow)
                    m_ds->cancel();
                else if (m_ds->isEditing() && !saveRow())
                    return focusRefusedField();
                // The move runs only after the row was dropped or saved; a refusal returned above.
                move(*m_ds);
            });
        });
        row->addWidget(button);
        m_navigator << button;
    }
}

void TMasterDataEditDialog::reloadLookups()
{
    // With no lookup editors there is nothing to reload and no refresh.
    if (m_lookups.isEmpty())
        return;
    // Controls are disabled while the combos are cleared and refilled. They are enabled again on
    // every path, also when a load throws, before the exception goes on.
    m_ds->disableControls();
    try {
        for (const Lookup &l : std::as_const(m_lookups)) {
            KeyItemList items;
            QStringList keys;
            if (l.field->lookup == LookupKind::InventoryC)
                OpData().LoadInventoryCs(keys, items);
            else if (l.field->editor == EditorKind::AreaDropDown)
                items = AreaDropDownItems();
            else if (l.field->lookup == LookupKind::Department)
                OpData().LoadDepartments(keys, items);
            else if (l.field->lookup == LookupKind::Brand)
                OpData().LoadBrands(keys, items);
            else if (l.field->lookup == LookupKind::SizeG) {
                OpData().LoadSizeGroups(keys, items);
                items.prepend(KeyItem{QString(), 0});   // no group: any size
            }
            // Blocking signals keeps the clear and refill from firing currentIndexChanged, and
            // with it refreshAreaName, for each entry.
            const QSignalBlocker block(l.combo);
            l.combo->clear();
            for (const KeyItem &item : std::as_const(items))
                l.combo->addItem(item.text, item.key);
        }
    } catch (...) {
        m_ds->enableControls();
        throw;
    }
    m_ds->enableControls();
    // After the refill the binder sets each combo to the current row's value again.
    m_binder->refresh();
}

void TMasterDataEditDialog::refreshAreaName()
{
    if (m_area && m_areaName)
        m_areaName->setText(m_area->currentIndex() < 0 ? QString() : LeftTrimmed(m_area->currentText()));
}

void TMasterDataEditDialog::focusFirstField()
{
    if (QWidget *first = firstEditor()) {
        if (m_pages)
            m_pages->setCurrentIndex(0);
        first->setFocus(Qt::OtherFocusReason);
        if (auto *edit = qobject_cast<QLineEdit *>(first))
            edit->selectAll();
    }
}

void TMasterDataEditDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Lookups are reloaded on each show, so entries added in other windows since the last show
    // appear.
    RunGuarded([this] { reloadLookups(); });
    focusFirstField();
}

bool TMasterDataEditDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only plain Return or Enter is taken; with Shift or another modifier the key goes on as
        // usual.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            if (auto *button = qobject_cast<QPushButton *>(watched))
                button->click();
            else
                focusNextChild();
            // The key is consumed, so it reaches no default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TMasterDataEditDialog::saveAndClose()
{
    // A refused row keeps the dialog open with the cursor on what to mend: closed, it would stay
    // pending in the list, shown as if it were saved.
    bool saved = !m_ds->isEditing();
    // With nothing pending, OK just closes.
    if (!saved)
        RunGuarded([&] { saved = saveRow(); });
    if (saved)
        accept();
    else
        focusRefusedField();
}

// After a refusal the cursor stands in the field refused (an empty required field, a code
// another row has), on its page.
void TMasterDataEditDialog::focusRefusedField()
{
    QString column;
    // MasterDataRefusedColumn decides which column caused the refusal; an empty result or a column
    // without an editor leaves focus where it is.
    RunGuarded([&] { column = MasterDataRefusedColumn(member(), *m_ds); });
    QWidget *edit = column.isEmpty() ? nullptr : editor(column);
    if (!edit)
        return;
    const TDialogField *field = m_layout.dialogField(column);
    // The page holding the field is brought forward before the field gets focus.
    if (m_pages && field && field->page >= 0)
        m_pages->setCurrentIndex(field->page);
    edit->setFocus(Qt::OtherFocusReason);
    if (auto *line = qobject_cast<QLineEdit *>(edit))
        line->selectAll();
}

void TMasterDataEditDialog::saveAndAdd()
{
    bool saved = false;
    RunGuarded([&] {
        // A refused save leaves saved false, so focus goes to the refused field below.
        if (m_ds->isEditing() && !saveRow())
            return;
        // From here the row is stored. If drawing a new key fails, the row is not refocused as if
        // refused.
        saved = true;
        if (!AppendWithMessage(*m_ds)) {
            // A new row whose key could not be drawn must not linger half-made.
            if (m_ds->state() == TDataSet::State::Insert)
                m_ds->cancel();
            return;
        }
        focusFirstField();
    });
    if (!saved)
        focusRefusedField();
}

bool TMasterDataEditDialog::hasTypedChanges() const
{
    // A new row nothing was typed into counts as unchanged, so reject drops it without asking.
    return m_ds->state() == TDataSet::State::Edit || (m_ds->state() == TDataSet::State::Insert && m_typedInNewRow);
}

// Escape and the close box are no answer to what was typed: ask, rather than drop it unseen. A
// save refused keeps the dialog open. "取消" stays the explicit way to drop the changes.
void TMasterDataEditDialog::reject()
{
    // Yes saves and closes, or refocuses on refusal. No, and any hidden dialog, drops the changes.
    if (isVisible() && hasTypedChanges() && QuestionYesNo(QStringLiteral("当前记录已经修改，是否保存？"))) {
        bool saved = false;
        RunGuarded([&] { saved = saveRow(); });
        if (saved)
            accept();
        else
            focusRefusedField();
        return;
    }
    dropChanges();
}

// Every save in the dialog goes through here; subclasses such as the item dialog call it too.
bool TMasterDataEditDialog::saveRow() { return PostWithMessage(*m_ds); }

QFormLayout *TMasterDataEditDialog::pageForm(int page) const
{
    // An index outside the pages falls back to the top form: pageForm(1) in a dialog without tabs
    // gives the top form.
    return page >= 0 && page < m_pageForms.size() ? m_pageForms.at(page) : m_top;
}

void TMasterDataEditDialog::addContent(QWidget *content, int stretch)
{
    // before the row of buttons, which is the layout's last item
    m_main->insertWidget(m_main->count() - 1, content, stretch);
}

// Subclasses call this after adding rows to the forms, so their labels share the column edge too.
void TMasterDataEditDialog::realignLabels() { alignLabels(m_top, m_pageForms); }

void TMasterDataEditDialog::dropChanges()
{
    RunGuarded([this] {
        // Cancel on an inactive dataset is skipped. QDialog::reject is called directly, so the
        // overridden reject does not ask again.
        if (m_ds->active())
            m_ds->cancel();
    });
    QDialog::reject();
}
