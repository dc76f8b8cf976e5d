/*
 * Extends the shared bill window for sales returns with an "附加信息" tab that holds a read-only VIP
 * points box and a "查积分" button. The points are looked up on demand from the card in the header
 * and are cleared each time a bill is shown. There is no add-customer button and no barcode-focus
 * hook here.
 */
#include "gui/bills/SellBack.h"
#include "core/bills/StoreStock.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

TfrmSellBack::TfrmSellBack(QWidget *parent) : TfrmBill(BillKind::SellBack, parent)
{
    auto *extra = new QWidget(this);
    extra->setObjectName(QStringLiteral("tsExtra"));
    edtPoints = new QLineEdit(extra);
    edtPoints->setObjectName(QStringLiteral("edtPoints"));
    edtPoints->setReadOnly(true);
    edtPoints->setMaximumWidth(140);
    edtPoints->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    btnPoints = new QPushButton(QStringLiteral("查积分"), extra);
    btnPoints->setObjectName(QStringLiteral("btnPoints"));
    btnPoints->setAutoDefault(false);
    auto *row = new QHBoxLayout(extra);
    row->setContentsMargins(4, 6, 4, 6);
    row->addWidget(new QLabel(QStringLiteral("VIP积分"), extra));
    row->addWidget(edtPoints);
    row->addWidget(btnPoints);
    row->addStretch(1);
    bottomTabs()->addTab(extra, QStringLiteral("附加信息"));
    connect(btnPoints, &QPushButton::clicked, this, [this] { RunGuarded([&] { showVipPoints(); }); });
}

void TfrmSellBack::showVipPoints()
{
    const QString card = headerText(QStringLiteral("VIPCardID")).trimmed();
    // A blank card leaves the box empty, and no lookup runs for it.
    edtPoints->setText(card.isEmpty() ? QString() : QString::number(GetVipPoints(OpData(), card)));
}

void TfrmSellBack::afterBillShown()
{
    // Clears points left over from the previous bill's card.
    if (edtPoints)
        edtPoints->clear();
}
