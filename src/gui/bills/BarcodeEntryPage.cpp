#include "gui/bills/BarcodeEntryPage.h"
#include "core/foundation/AppError.h"
#include "gui/bills/BarcodeRuleWindow.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

TBarcodeBox::TBarcodeBox(QWidget *parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("edtBarcode"));
}

void TBarcodeBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    event->accept();
    const QString code = text().trimmed();
    clear();
    if (!code.isEmpty())
        Q_EMIT codeEntered(code);
}

TBarcodeEntryPage::TBarcodeEntryPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tsScan"));
    m_box = new TBarcodeBox(this);
    m_box->setPlaceholderText(QStringLiteral("也可以手工输入，按回车键后自动添加记录！"));
    m_box->setToolTip(m_box->placeholderText() + QStringLiteral("（Ctrl+B）"));
    m_box->setMinimumWidth(320);
    auto *label = new QLabel(QStringLiteral("条码<span style='color:#d01010'>*</span>"), this);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(m_box);
    auto *rule = new QPushButton(QStringLiteral("设置条码解析规则"), this);
    rule->setObjectName(QStringLiteral("btnBarcodeRule"));
    rule->setAutoDefault(false);
    connect(rule, &QPushButton::clicked, this, [this] { RunGuarded([&] { EditBarcodeRule(window()); }); });

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 6, 4, 6);
    row->addWidget(label);
    row->addWidget(m_box, 2);
    row->addStretch(1);
    row->addWidget(rule);
}
