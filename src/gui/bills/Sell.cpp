#include "gui/bills/Sell.h"
#include "core/bills/BarcodeDecode.h"
#include "core/bills/StoreStock.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/foundation/MessageService.h"
#include "core/shell/UserInfo.h"
#include "gui/bills/BarcodeRuleWindow.h"
#include "gui/masterdata/MasterDataOpen.h"
#include "gui/shell/FunctionRunner.h"
#include "gui/widgets/DBGrid.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>

namespace {

QLabel *RequiredLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text + QStringLiteral("<span style='color:#d01010'>*</span>"), parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

TfrmSell::TfrmSell(QWidget *parent) : TfrmBill(BillKind::Sell, parent)
{
    auto *scan = new QWidget(this);
    scan->setObjectName(QStringLiteral("tsScan"));
    edtBarcode = new QLineEdit(scan);
    edtBarcode->setObjectName(QStringLiteral("edtBarcode"));
    edtBarcode->setPlaceholderText(QStringLiteral("也可以手工输入，按回车键后自动添加记录！"));
    edtBarcode->setMinimumWidth(320);
    edtDiscount = new QLineEdit(scan);
    edtDiscount->setObjectName(QStringLiteral("edtDiscount"));
    edtDiscount->setPlaceholderText(QStringLiteral("代替客户资料中定义的折扣"));
    edtDiscount->setToolTip(edtDiscount->placeholderText());
    edtDiscount->setMaximumWidth(220);
    auto *scanRow = new QHBoxLayout(scan);
    scanRow->setContentsMargins(4, 6, 4, 6);
    QLabel *barcodeLabel = RequiredLabel(QStringLiteral("条码"), scan);
    barcodeLabel->setBuddy(edtBarcode);
    scanRow->addWidget(barcodeLabel);
    scanRow->addWidget(edtBarcode, 2);
    scanRow->addSpacing(16);
    QLabel *discountLabel = RequiredLabel(QStringLiteral("折扣"), scan);
    discountLabel->setBuddy(edtDiscount);
    scanRow->addWidget(discountLabel);
    scanRow->addWidget(edtDiscount, 1);
    scanRow->addStretch(1);
    auto *ruleButton = new QPushButton(QStringLiteral("设置条码解析规则"), scan);
    ruleButton->setObjectName(QStringLiteral("btnBarcodeRule"));
    ruleButton->setAutoDefault(false);
    scanRow->addWidget(ruleButton);
    auto *printSetup = new QPushButton(QStringLiteral("打印设置"), scan);
    printSetup->setObjectName(QStringLiteral("btnPrintSetup"));
    printSetup->setAutoDefault(false);
    printSetup->setToolTip(QStringLiteral("打印设置（后续版本提供）"));
    scanRow->addWidget(printSetup);
    connect(ruleButton, &QPushButton::clicked, this, [this] { RunGuarded([&] { EditBarcodeRule(this); }); });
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

    bottomTabs()->addTab(scan, QStringLiteral("扫描输入"));
    bottomTabs()->addTab(extra, QStringLiteral("附加信息"));

    edtBarcode->installEventFilter(this);
    // The barcode box from anywhere in the window, as a scanner-side key.
    auto *toBarcode = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_B), this);
    connect(toBarcode, &QShortcut::activated, this, [this] {
        bottomTabs()->setCurrentIndex(0);
        edtBarcode->setFocus();
    });
    edtBarcode->setToolTip(edtBarcode->placeholderText() + QStringLiteral("（Ctrl+B）"));
    connect(btnPoints, &QPushButton::clicked, this, [this] { RunGuarded([&] { showVipPoints(); }); });
    connect(btnAddCustomer, &QPushButton::clicked, this, [this] { RunGuarded([&] { addCustomer(); }); });
    editingChanged(isEditing());
}

bool TfrmSell::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the barcode box is the scanner's end of code: it is consumed here, never the
    // dialog's default button.
    if (watched == edtBarcode && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const QString code = edtBarcode->text().trimmed();
            edtBarcode->clear();
            if (!code.isEmpty())
                scanBarcode(code);
            return true;
        }
    }
    return TfrmBill::eventFilter(watched, event);
}

bool TfrmSell::scanBarcode(const QString &code)
{
    if (!isEditing())
        return false;
    grid()->commitOpenEditor();
    TBarcodeScan scan;
    if (!RunGuarded([&] { scan = DecodeBarcodeToLine(CurrentBarcodeRule(), OpData(), document().lines(), code, edtDiscount->text().trimmed()); }))
        return false;
    if (!scan.ok()) {
        if (!scan.message.isEmpty())
            ShowInfo(scan.message);
        return false;
    }
    return true;
}

void TfrmSell::showVipPoints()
{
    const QString card = headerText(QStringLiteral("VIPCardID")).trimmed();
    edtPoints->setText(card.isEmpty() ? QString() : QString::number(GetVipPoints(OpData(), card)));
}

void TfrmSell::addCustomer()
{
    if (!CurrentUser().CheckRight(92))
        return;
    QWidget *list = OpenMasterDataList(MasterDataKind::Customer, this, nullptr);
    if (!list)
        return;
    // The list is a window of its own: the drop-down is read again once it is closed.
    connect(list, &QObject::destroyed, this, [this] {
        if (auto *combo = qobject_cast<QComboBox *>(headerControl(QStringLiteral("CustomerID")))) {
            const QVariant chosen = combo->currentData();
            KeyItemList customers;
            OpData().LoadCustomerObjects(customers);
            const QSignalBlocker block(combo);
            combo->clear();
            for (const KeyItem &item : customers)
                combo->addItem(item.text, item.key);
            combo->setCurrentIndex(combo->findData(chosen));
        }
    });
}

void TfrmSell::afterBillShown()
{
    if (edtPoints)
        edtPoints->clear();
}

void TfrmSell::editingChanged(bool editing)
{
    if (!edtBarcode)
        return;
    edtBarcode->setEnabled(editing);
    edtDiscount->setEnabled(editing);
    if (editing)
        bottomTabs()->setCurrentIndex(0);
}

void TfrmSell::focusNewBill()
{
    const TDataSet &h = document().header();
    const bool ready = h.fieldByName(QStringLiteral("CustomerID")).asInteger() > 0
                       && h.fieldByName(QStringLiteral("StoreID")).asInteger() > 0;
    if (!ready) {
        TfrmBill::focusNewBill();
        return;
    }
    bottomTabs()->setCurrentIndex(0);
    edtBarcode->setFocus();
}
