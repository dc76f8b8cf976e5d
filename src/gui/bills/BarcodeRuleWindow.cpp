/*
 * Builds the barcode-rule dialog and keeps a live trial decode of the rule being edited. Radio
 * buttons pick one of three schemes. One group box holds start and length spin boxes, with ticks,
 * for each part at fixed positions; the other holds a separator and each part's offset after it.
 * The constructor loads the stored rule through showRule and only then connects every spin box,
 * tick, separator edit and trial text to showTrial, so each later edit decodes the trial code
 * again with rule(). save stores rule(), reloads it and accepts.
 */
#include "gui/bills/BarcodeRuleWindow.h"
#include "core/bills/BarcodeDecode.h"
#include "core/data/SimpleValueDB.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
QSpinBox *Number(const QString &name)
{
    // QSpinBox clamps set values to 0..99, so every position and length shown or read back by
    // rule() lies in that range.
    auto *box = new QSpinBox;
    box->setObjectName(name);
    box->setRange(0, 99);
    box->setMinimumWidth(56);
    return box;
}
} // namespace

TfrmBarcodeRule::TfrmBarcodeRule(QWidget *parent)
    : QDialog(parent), m_fixedBox(new QGroupBox(QStringLiteral("　使用定长码解析规则　"))),
      m_separatorBox(new QGroupBox(QStringLiteral("　货号使用分隔符解析规则  [此规则自动启用货号、尺码、颜色解析]　"))),
      m_separator(new QComboBox), m_trial(new QLineEdit), m_trialResult(new QLabel)
{
    setObjectName(QStringLiteral("TfrmBarcodeRule"));
    setWindowTitle(QStringLiteral("条码解析规则定义"));

    auto *schemeBox = new QGroupBox(QStringLiteral("　条码方案　"));
    auto *schemeRow = new QHBoxLayout(schemeBox);
    auto *group = new QButtonGroup(this);
    // The button ids 0..2 given to the group are the scheme numbers that rule() stores.
    // enableBoxes also indexes m_schemes by TBarcodeRule::FixedPositions and Separator, so those
    // constants must equal these positions.
    const char *schemeNames[] = {"定长解析", "分隔符解析", "国际条码"};
    for (int i = 0; i < 3; ++i) {
        m_schemes[i] = new QRadioButton(QString::fromUtf8(schemeNames[i]));
        m_schemes[i]->setObjectName(QStringLiteral("rbRule%1").arg(i));
        group->addButton(m_schemes[i], i);
        schemeRow->addWidget(m_schemes[i]);
    }
    schemeRow->addStretch(1);

    // Fixed positions: one row per part, start, length and its tick.
    auto *fixed = new QGridLayout(m_fixedBox);
    // One row per part. The name builds object names such as "edtInvPos", "edtInvLength" and
    // "cbInvCheck".
    const struct {
        PartEditors *editors;
        const char *caption;
        const char *tick;
        const char *name;
    } parts[] = {{&m_style, "货号起始位置", "启用货号解析", "Inv"},
                 {&m_size, "尺码起始位置", "启用尺码解析", "Size"},
                 {&m_color, "颜色起始位置", "启用颜色解析", "Color"},
                 {&m_price, "价格起始位置", "启用价格解析", "Price"}};
    // Four parts fill grid rows 0..3. Column 5 stretches so the five used columns keep their
    // natural width.
    int row = 0;
    for (const auto &p : parts) {
        p.editors->pos = Number(QStringLiteral("edt%1Pos").arg(QLatin1String(p.name)));
        p.editors->length = Number(QStringLiteral("edt%1Length").arg(QLatin1String(p.name)));
        p.editors->enabled = new QCheckBox(QString::fromUtf8(p.tick));
        p.editors->enabled->setObjectName(QStringLiteral("cb%1Check").arg(QLatin1String(p.name)));
        fixed->addWidget(new QLabel(QString::fromUtf8(p.caption)), row, 0, Qt::AlignRight);
        fixed->addWidget(p.editors->pos, row, 1);
        fixed->addWidget(new QLabel(QStringLiteral("长度")), row, 2, Qt::AlignRight);
        fixed->addWidget(p.editors->length, row, 3);
        fixed->addWidget(p.editors->enabled, row, 4);
        ++row;
    }
    fixed->setColumnStretch(5, 1);

    // Separator: the separator, then each part counted from it.
    auto *separated = new QGridLayout(m_separatorBox);
    m_separator->setObjectName(QStringLiteral("cbSeparator"));
    m_separator->setEditable(true);
    m_separator->addItems({QStringLiteral("*"), QStringLiteral("/"), QStringLiteral("-")});
    m_separator->setMaximumWidth(70);
    separated->addWidget(new QLabel(QStringLiteral("货号分隔符")), 0, 0, Qt::AlignRight);
    separated->addWidget(m_separator, 0, 1);
    // Only price gets a tick here; size and colour have no checkbox, so partOf is called with
    // always set for them.
    const struct {
        PartEditors *editors;
        const char *caption;
        const char *name;
    } sepParts[] = {{&m_sepSize, "尺码自分隔符后第", "sSize"},
                    {&m_sepColor, "颜色自分隔符后第", "sColor"},
                    {&m_sepPrice, "价格自分隔符后第", "sPrice"}};
    // Row 0 holds the separator, so size, colour and price take rows 1, 2 and 3.
    row = 1;
    for (const auto &p : sepParts) {
        p.editors->pos = Number(QStringLiteral("edt%1Pos").arg(QLatin1String(p.name)));
        p.editors->length = Number(QStringLiteral("edt%1Length").arg(QLatin1String(p.name)));
        separated->addWidget(new QLabel(QString::fromUtf8(p.caption)), row, 0, Qt::AlignRight);
        separated->addWidget(p.editors->pos, row, 1);
        separated->addWidget(new QLabel(QStringLiteral("位开始，共")), row, 2);
        separated->addWidget(p.editors->length, row, 3);
        separated->addWidget(new QLabel(QStringLiteral("位。")), row, 4);
        ++row;
    }
    m_sepPrice.enabled = new QCheckBox(QStringLiteral("启用价格解析"));
    m_sepPrice.enabled->setObjectName(QStringLiteral("cbsPriceCheck"));
    // Row 3, column 5 puts the price tick at the end of the price row built by the loop above.
    separated->addWidget(m_sepPrice.enabled, 3, 5);
    separated->setColumnStretch(6, 1);

    // Trying a code out before the rule is stored.
    m_trial->setObjectName(QStringLiteral("edtTrial"));
    m_trial->setPlaceholderText(QStringLiteral("扫描或输入一个条码，看按上面的规则读出什么"));
    m_trialResult->setObjectName(QStringLiteral("lblTrial"));
    m_trialResult->setWordWrap(true);
    auto *trialForm = new QFormLayout;
    trialForm->addRow(QStringLiteral("试读条码："), m_trial);
    trialForm->addRow(QString(), m_trialResult);

    auto *buttons = new QDialogButtonBox;
    QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOk"));
    QPushButton *cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // With auto-default off, Enter typed in the trial box does not press 确定, which would store the
    // rule and close the dialog.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TfrmBarcodeRule::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(schemeBox);
    layout->addWidget(m_fixedBox);
    layout->addWidget(m_separatorBox);
    layout->addLayout(trialForm);
    layout->addStretch(1);
    layout->addWidget(buttons);

    // The stored rule is shown before the change signals below are connected, so loading it does
    // not start trial decodes.
    RunGuarded([this] { showRule(ReadBarcodeRule(SimpleValues())); });
    connect(group, &QButtonGroup::idClicked, this, [this] {
        enableBoxes();
        showTrial();
    });
    // Every spin box and checkbox in the dialog, fixed and separator alike, re-runs the trial when
    // its value changes.
    for (QSpinBox *box : findChildren<QSpinBox *>())
        connect(box, &QSpinBox::valueChanged, this, &TfrmBarcodeRule::showTrial);
    for (QCheckBox *box : findChildren<QCheckBox *>())
        connect(box, &QCheckBox::toggled, this, &TfrmBarcodeRule::showTrial);
    connect(m_separator, &QComboBox::currentTextChanged, this, &TfrmBarcodeRule::showTrial);
    connect(m_trial, &QLineEdit::textChanged, this, &TfrmBarcodeRule::showTrial);
}

void TfrmBarcodeRule::showPart(const PartEditors &e, const TBarcodePart &part)
{
    // Editors without a tick, the separator size and colour, skip the checkbox. Their stored
    // enabled flag is not shown.
    e.pos->setValue(part.pos);
    e.length->setValue(part.length);
    if (e.enabled)
        e.enabled->setChecked(part.enabled);
}

TBarcodePart TfrmBarcodeRule::partOf(const PartEditors &e, bool always) const
{
    // A part is enabled when forced by always or when its tick exists and is checked. A missing
    // tick without always reads as disabled.
    return TBarcodePart{e.pos->value(), e.length->value(), always || (e.enabled && e.enabled->isChecked())};
}

void TfrmBarcodeRule::showRule(const TBarcodeRule &r)
{
    // A stored scheme outside 0..2 falls back to the fixed-position scheme 0, so some button is
    // always checked.
    const int scheme = r.scheme >= 0 && r.scheme <= 2 ? r.scheme : 0;
    m_schemes[scheme]->setChecked(true);
    showPart(m_style, r.style);
    showPart(m_size, r.size);
    showPart(m_color, r.color);
    showPart(m_price, r.price);
    m_separator->setCurrentText(r.separator);
    showPart(m_sepSize, r.sepSize);
    showPart(m_sepColor, r.sepColor);
    showPart(m_sepPrice, r.sepPrice);
    enableBoxes();
}

TBarcodeRule TfrmBarcodeRule::rule() const
{
    TBarcodeRule r;
    // The buttons share an exclusive group, so at most one matches. With none checked, r.scheme
    // keeps TBarcodeRule's default.
    for (int i = 0; i < 3; ++i)
        if (m_schemes[i]->isChecked())
            r.scheme = i;
    r.style = partOf(m_style, false);
    r.size = partOf(m_size, false);
    r.color = partOf(m_color, false);
    r.price = partOf(m_price, false);
    // Spaces around a typed separator are dropped, so " / " is stored as "/".
    r.separator = m_separator->currentText().trimmed();
    r.sepSize = partOf(m_sepSize, true);
    r.sepColor = partOf(m_sepColor, true);
    r.sepPrice = partOf(m_sepPrice, false);
    return r;
}

void TfrmBarcodeRule::enableBoxes()
{
    // Only the chosen scheme's box can be edited. The international scheme disables both boxes.
    m_fixedBox->setEnabled(m_schemes[TBarcodeRule::FixedPositions]->isChecked());
    m_separatorBox->setEnabled(m_schemes[TBarcodeRule::Separator]->isChecked());
}

void TfrmBarcodeRule::showTrial()
{
    const QString code = m_trial->text().trimmed();
    // An empty or all-blank trial code clears the result instead of decoding.
    if (code.isEmpty()) {
        m_trialResult->clear();
        return;
    }
    RunGuarded([&] {
        // The decode uses rule(), the unsaved values on screen, not the stored rule.
        const TBarcodeScan scan = DecodeBarcode(rule(), OpData(), code);
        QString text;
        if (scan.ok()) {
            text = QStringLiteral("款号 %1（%2），颜色 %3，尺码 %4").arg(scan.style, scan.styleName, scan.colorName, scan.sizeName);
            // A price appears only when the scan carries one, with two decimals: 128.5 shows as
            // "128.50".
            if (scan.price)
                text += QStringLiteral("，价格 %1").arg(*scan.price, 0, 'f', 2);
        } else {
            text = scan.message;
        }
        m_trialResult->setText(text);
        // Green marks a code that decoded, red the message of one that did not.
        m_trialResult->setStyleSheet(scan.ok() ? QStringLiteral("color: #26a269") : QStringLiteral("color: #c01c28"));
    });
}

void TfrmBarcodeRule::save()
{
    RunGuarded([this] {
        // Storing comes first, then reloading the rule; accept is the last step, so the dialog
        // closes only after both have run.
        StoreBarcodeRule(SimpleValues(), rule());
        LoadBarcodeRule();
        accept();
    });
}

bool EditBarcodeRule(QWidget *owner)
{
    TfrmBarcodeRule window(owner);
    // Only save calls accept, so true means 确定 went through. Cancel or closing the window returns
    // false.
    return window.exec() == QDialog::Accepted;
}
