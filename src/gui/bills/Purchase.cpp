/*
 * Builds the purchase bill window on the shared bill base. It installs the document's hook for
 * style codes that no item has, and adds an "附加信息" tab with four buttons that open master-data
 * lists. Each button checks the user's right for its kind and opens the list; for every kind
 * except items, the bill's drop-downs are reloaded when that list window is destroyed.
 */
#include "gui/bills/Purchase.h"
#include "core/foundation/AppError.h"
#include "core/foundation/MessageService.h"
#include "core/shell/UserInfo.h"
#include "gui/masterdata/Inventory.h"
#include "gui/masterdata/MasterDataOpen.h"
#include "gui/shell/FunctionRunner.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The right each "新增…" button needs.
int AddRight(MasterDataKind kind)
{
    // The right number passed to CheckRight for each kind; any other kind gets 0.
    switch (kind) {
    case MasterDataKind::Inventory: return 94;
    case MasterDataKind::Vendor: return 91;
    case MasterDataKind::Color: return 99;
    case MasterDataKind::Store: return 95;
    default: return 0;
    }
}

} // namespace

TfrmPurchase::TfrmPurchase(QWidget *parent) : TfrmBill(BillKind::Purchase, parent)
{
    // The bill document calls this for a style code that no item has, and its return value tells
    // the document whether the style exists now.
    document().onUnknownStyle = [this](const QString &style) { return addUnknownStyle(style); };

    auto *extra = new QWidget(this);
    extra->setObjectName(QStringLiteral("tsExtra"));
    auto *row = new QHBoxLayout(extra);
    row->setContentsMargins(4, 6, 4, 6);
    row->addWidget(addButton(extra, "btnAddItem", QStringLiteral("新增货品资料"), MasterDataKind::Inventory));
    row->addWidget(addButton(extra, "btnAddVendor", QStringLiteral("新增供应商"), MasterDataKind::Vendor));
    row->addWidget(addButton(extra, "btnAddColor", QStringLiteral("新增颜色资料"), MasterDataKind::Color));
    row->addWidget(addButton(extra, "btnAddStore", QStringLiteral("新增仓库"), MasterDataKind::Store));
    row->addStretch(1);
    bottomTabs()->addTab(extra, QStringLiteral("附加信息"));
}

QPushButton *TfrmPurchase::addButton(QWidget *page, const char *name, const QString &text, MasterDataKind kind)
{
    auto *button = new QPushButton(text, page);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    // kind is captured by value, so each button keeps its own kind after addButton returns.
    connect(button, &QPushButton::clicked, this, [this, kind] { RunGuarded([&] { addMasterData(kind); }); });
    return button;
}

bool TfrmPurchase::addUnknownStyle(const QString &style)
{
    // Declining returns false at once, and the item dialog is not opened.
    if (!askDuringEntry(QStringLiteral("“货品资料”中无此货号，需要现在添加此货号吗？"), DefaultAnswer::Ok))
        return false;
    return AddItemWithStyleCode(style, this);
}

void TfrmPurchase::addMasterData(MasterDataKind kind)
{
    if (!CurrentUser().CheckRight(AddRight(kind)))
        return;
    QWidget *list = OpenMasterDataList(kind, this, nullptr);
    // The style picker reads the items each time it opens; the drop-downs are read again once
    // the list is closed (the item list is only hidden, and its styles need nothing more).
    if (!list || kind == MasterDataKind::Inventory)
        return;
    // With this as the context object, the connection ends if the bill closes first, so the reload
    // never runs on a destroyed window. Colours have their own reload; vendors and stores go
    // through the header lists.
    connect(list, &QObject::destroyed, this, [this, kind] {
        if (kind == MasterDataKind::Color)
            reloadColours();
        else
            reloadHeaderLists();
    });
}
