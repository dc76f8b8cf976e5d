/*
 * Builds the scan row of a bill window together with its barcode box. The box turns Enter into
 * codeEntered with the trimmed text and leaves the text in place. The window that handles the code
 * then calls showTaken, which empties the box, or showRefused, which keeps the code and selects
 * it; either way the message line describes the last scan. The row is laid out once in the
 * constructor, and addButton appends to its end afterwards.
 */
#include "gui/bills/BarcodeEntryPage.h"
#include "core/foundation/AppError.h"
#include "gui/bills/BarcodeRuleWindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

QLabel *RequiredLabel(const QString &text, QWidget *buddy, QWidget *parent)
{
    // A red asterisk after the caption marks the field as required, and the buddy ties the label
    // to the field it names.
    auto *label = new QLabel(text + QStringLiteral("<span style='color:#d01010'>*</span>"), parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(buddy);
    return label;
}

} // namespace

TBarcodeBox::TBarcodeBox(QWidget *parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("edtBarcode"));
    setProperty("billField", true);   // drawn with the bill window's focus frame
}

void TBarcodeBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Enter is accepted even when the trimmed text is empty, so a blank Enter does nothing at all.
    event->accept();
    const QString code = text().trimmed();
    if (!code.isEmpty())
        Q_EMIT codeEntered(code);
}

TBarcodeEntryPage::TBarcodeEntryPage(bool withDiscount, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tsScan"));
    m_box = new TBarcodeBox(this);
    m_box->setPlaceholderText(QStringLiteral("也可以手工输入，按回车键后自动添加记录！"));
    m_box->setToolTip(m_box->placeholderText() + QStringLiteral("（Ctrl+B）"));
    m_box->setMinimumWidth(260);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("lblScanMessage"));
    m_message->setMinimumWidth(200);
    // Plain text, so a refusal that quotes a scanned code is shown as typed and is never read as
    // markup.
    m_message->setTextFormat(Qt::PlainText);
    auto *rule = new QPushButton(QStringLiteral("设置条码解析规则"), this);
    rule->setObjectName(QStringLiteral("btnBarcodeRule"));
    // Not auto-default, so focus on this button never makes it the button that a scanner's Enter
    // would press.
    rule->setAutoDefault(false);
    // The rule editor runs inside RunGuarded, parented to the top-level window rather than to this
    // page.
    connect(rule, &QPushButton::clicked, this, [this] { RunGuarded([&] { EditBarcodeRule(window()); }); });

    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(4, 6, 4, 6);
    m_row->addWidget(RequiredLabel(QStringLiteral("条码"), m_box, this));
    // Stretch factors 2, 1 and 3 share spare width among the barcode box, the discount box and the
    // message line.
    m_row->addWidget(m_box, 2);
    if (withDiscount) {
        m_discount = new QLineEdit(this);
        m_discount->setObjectName(QStringLiteral("edtDiscount"));
        m_discount->setProperty("billField", true);
        m_discount->setPlaceholderText(QStringLiteral("代替客户资料中定义的折扣"));
        m_discount->setToolTip(QStringLiteral("代替客户资料中定义的折扣：0到1之间的数，例如0.8为八折；不填按客户的折扣"));
        m_discount->setMaximumWidth(200);
        m_row->addSpacing(12);
        m_row->addWidget(RequiredLabel(QStringLiteral("折扣"), m_discount, this));
        m_row->addWidget(m_discount, 1);
    }
    m_row->addSpacing(12);
    m_row->addWidget(m_message, 3);
    m_row->addWidget(rule);
}

void TBarcodeEntryPage::addButton(QWidget *button) { m_row->addWidget(button); }

void TBarcodeEntryPage::showTaken(const QString &what)
{
    m_box->clear();
    m_message->setStyleSheet(QStringLiteral("color: #1f6f3f;"));
    m_message->setText(what);
    m_message->setToolTip(what);
}

void TBarcodeEntryPage::showRefused(const QString &why)
{
    m_message->setStyleSheet(QStringLiteral("color: #d01010; font-weight: bold;"));
    m_message->setText(why);
    m_message->setToolTip(why);
    // The refused code is selected so that the next scan types over it instead of being appended.
    m_box->selectAll();
    QApplication::beep();
}

void TBarcodeEntryPage::clearMessage()
{
    m_message->clear();
    m_message->setToolTip(QString());
}
