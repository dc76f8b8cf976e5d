/*
 * Extends the shared bill window for sales. It adds a print-setup button on the barcode page that
 * only shows kLaterVersionText, plus an "附加信息" tab holding the VIP points box and an add-customer
 * button. The base class's afterBillShown, afterSaved and focusAfterHeader hooks are overridden:
 * the first clears the points, and the other two put the cursor back in the barcode box.
 */
#include "gui/bills/Sell.h"
#include "core/bills/BarcodeDecode.h"
#include "core/bills/StoreStock.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/foundation/MessageService.h"
#include "core/shell/UserInfo.h"
#include "gui/bills/BarcodeEntryPage.h"
#include "gui/masterdata/MasterDataOpen.h"
#include "gui/shell/FunctionRunner.h"
#include "gui/widgets/DBGrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

TfrmSell::TfrmSell(QWidget *parent) : TfrmBill(BillKind::Sell, parent)
{
    auto *printSetup = new QPushButton(QStringLiteral("打印设置"), barcodePage());
    printSetup->setObjectName(QStringLiteral("btnPrintSetup"));
    // Without auto-default the button cannot become the default button, so Enter typed during
    // scanning does not press it.
    printSetup->setAutoDefault(false);
    printSetup->setToolTip(QStringLiteral("打印设置（后续版本提供）"));
    barcodePage()->addButton(printSetup);
    connect(printSetup, &QPushButton::clicked, this, [] { ShowInfo(kLaterVersionText); });

    auto *extra = new QWidget(this);
    extra->setObjectName(QStringLiteral("tsExtra"));
    btnPoints = new QPushButton(QStringLiteral("查积分"), extra);
    btnPoints->setObjectName(QStringLiteral("btnPoints"));
    btnPoints->setAutoDefault(false);
    edtPoints = new QLineEdit(extra);
    edtPoints->setObjectName(QStringLiteral("edtPoints"));
    edtPoints->setReadOnly(true);
    edtPoints->setMaximumWidth(140);
    edtPoints->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    btnAddCustomer = new QPushButton(QStringLiteral("新增客户"), extra);
    btnAddCustomer->setObjectName(QStringLiteral("btnAddCustomer"));
    btnAddCustomer->setAutoDefault(false);
    auto *extraRow = new QHBoxLayout(extra);
    extraRow->setContentsMargins(4, 6, 4, 6);
    extraRow->addWidget(new QLabel(QStringLiteral("VIP积分"), extra));
    extraRow->addWidget(edtPoints);
    extraRow->addWidget(btnPoints);
    extraRow->addSpacing(24);
    extraRow->addWidget(btnAddCustomer);
    extraRow->addStretch(1);

    bottomTabs()->addTab(extra, QStringLiteral("附加信息"));
    connect(btnPoints, &QPushButton::clicked, this, [this] { RunGuarded([&] { showVipPoints(); }); });
    connect(btnAddCustomer, &QPushButton::clicked, this, [this] { RunGuarded([&] { addCustomer(); }); });
}

QLineEdit *TfrmSell::barcodeBox() const { return barcodePage()->box(); }
QLineEdit *TfrmSell::discountBox() const { return barcodePage()->discountBox(); }

void TfrmSell::showVipPoints()
{
    const QString card = headerText(QStringLiteral("VIPCardID")).trimmed();
    // A blank card clears the box without querying. Otherwise the points come from GetVipPoints
    // for the trimmed card number.
    edtPoints->setText(card.isEmpty() ? QString() : QString::number(GetVipPoints(OpData(), card)));
}

void TfrmSell::addCustomer()
{
    // When the user lacks right 92, nothing happens and no list is opened.
    if (!CurrentUser().CheckRight(92))
        return;
    QWidget *list = OpenMasterDataList(MasterDataKind::Customer, this, nullptr);
    // A null result means no list window was opened, so there is nothing to watch.
    if (!list)
        return;
    // The list is a window of its own: the drop-down is read again once it is closed.
    connect(list, &QObject::destroyed, this, [this] { reloadHeaderLists(); });
}

void TfrmSell::afterBillShown()
{
    // The points belong to the previous bill's card, so they are cleared whenever a bill is shown.
    if (edtPoints)
        edtPoints->clear();
}

void TfrmSell::focusBarcode()
{
    // The barcode tab is made current first, because a box on a hidden tab does not take the
    // focus.
    bottomTabs()->setCurrentWidget(barcodePage());
    barcodeBox()->setFocus();
}

// The till goes on scanning: the next scan starts the next sale.
void TfrmSell::afterSaved() { focusBarcode(); }

void TfrmSell::focusAfterHeader() { focusBarcode(); }
