/*
 * Prepares a database reached through op() and a context for bill tests. The constructor sets the
 * user and months and inserts a store, a vendor, a customer, a department, two colors, two styles
 * and a color group. saveBill and saveOpening create a TBillDocument, fill its header, append one
 * line in kBlack and save it, returning the bill's key. onHand, onHandRows and onHandText then
 * read the OnHand table to check the result.
 */
#include "BillFixture.h"
#include "core/bills/BarcodeRule.h"
#include "core/bills/BillLines.h"
#include "core/foundation/AppContext.h"
#include "core/data/OpData.h"

BillFixture::BillFixture()
{
    context.userName = QStringLiteral("管理员");
    context.beginMonth = QStringLiteral("2024.01");
    context.closingMonth = QStringLiteral("2003.01");
    TOpData &o = op();
    o.ExecCommand(QStringLiteral("insert into Store(StoreID,cStoName) values(2,'一号店')"));
    o.ExecCommand(QStringLiteral("insert into Vendor(VendorID,cVenCode,cVenName,cVenShortName) values(1,'V1','供应商甲','甲')"));
    o.ExecCommand(QStringLiteral("insert into Customer(CustomerID,cCusCode,cCusName,cCusShortName,iCusDiscount)"
                                 " values(1,'C1','客户乙','乙',0.9)"));
    o.ExecCommand(QStringLiteral("insert into Department(DepartmentID,cDepName) values(1,'仓储部')"));
    // Colors 1 and 2 are both linked only to style 1 (A100) below; style 2 gets no ColorGroup
    // rows.
    o.ExecCommand(QStringLiteral("insert into Color(ColorID,ItemNo,Name) values(1,1,'黑色'),(2,2,'白色')"));
    o.ExecCommand(QStringLiteral("insert into Inventory(InventoryID,cInvCode,cInvName,iInvIPrice,iInvOPrice,iInvCPrice)"
                                 " values(1,'A100','衬衫',40,100,45),(2,'B200','长裤',60,150,65)"));
    o.ExecCommand(QStringLiteral("insert into ColorGroup(InventoryID,ColorID) values(1,1),(1,2)"));
}

std::unique_ptr<TBillDocument> BillFixture::document(BillKind kind)
{
    return std::make_unique<TBillDocument>(op(), context, kind);
}

int BillFixture::saveBill(BillKind kind, const QList<QPair<int, double>> &sizes, int store, const QString &style,
                          const QDate &date)
{
    auto doc = document(kind);
    doc->newBill(date);
    TDataSet &h = doc->header();
    const TBillKindInfo &k = doc->kind();
    // Adjust bills name an out store and an in store. The in store is the other of kWarehouse and
    // kShop: store == kWarehouse gives kShop, and any other store gives kWarehouse.
    if (kind == BillKind::Adjust) {
        h.fieldByName(QStringLiteral("StoreIDout")).setValue(store);
        h.fieldByName(QStringLiteral("StoreIDin")).setValue(store == kWarehouse ? kShop : kWarehouse);
    } else {
        h.fieldByName(QStringLiteral("StoreID")).setValue(store);
    }
    // The partner is chosen by the kind's partnerColumn; a kind with any other column leaves every
    // partner field unset.
    if (k.partnerColumn == QLatin1String("VendorID"))
        h.fieldByName(QStringLiteral("VendorID")).setValue(kVendor);
    else if (k.partnerColumn == QLatin1String("CustomerID"))
        h.fieldByName(QStringLiteral("CustomerID")).setValue(kCustomer);
    else if (k.partnerColumn == QLatin1String("DepartmentID"))
        h.fieldByName(QStringLiteral("DepartmentID")).setValue(kDepartment);
    // The header is posted before the line is appended.
    h.post();
    // The line always uses color kBlack.
    doc->appendLine(style, kBlack, sizes);
    doc->save();
    return doc->key();
}

// Saves an opening Stock bill. newBill is called without a date here, and the price is passed to
// the line.
int BillFixture::saveOpening(const QList<QPair<int, double>> &sizes, int store, const QString &style, double price)
{
    auto doc = document(BillKind::Stock);
    doc->newBill();
    doc->header().fieldByName(QStringLiteral("StoreID")).setValue(store);
    doc->header().post();
    doc->appendLine(style, kBlack, sizes, price);
    doc->save();
    return doc->key();
}

void BillFixture::useSeparatorBarcodeRule()
{
    // SQLite's || builds each color barcode as '0' followed by its ColorID: ColorID 1 gives "01"
    // and ColorID 2 gives "02".
    op().ExecCommand(QStringLiteral("update Color set BarCode='0'||ColorID"));
    TBarcodeRule rule;
    rule.scheme = TBarcodeRule::Separator;
    rule.separator = QStringLiteral("-");
    rule.sepSize = {1, 2, true};
    rule.sepColor = {3, 2, true};
    StoreBarcodeRule(SimpleValues(), rule);
    // LoadBarcodeRule follows StoreBarcodeRule so the stored rule is read back.
    LoadBarcodeRule();
}

double BillFixture::onHand(int store, const QString &style, int color, int size)
{
    return scalar(QStringLiteral("select iNum from OnHand where StoreID=? and cInvCode=? and ColorID=? and SizeID=?"),
                  {store, style, color, size});
}

int BillFixture::onHandRows(const QString &style)
{
    // An empty style counts every OnHand row; otherwise only that style's rows are counted.
    return int(style.isEmpty() ? scalar(QStringLiteral("select count(*) from OnHand"))
                               : scalar(QStringLiteral("select count(*) from OnHand where cInvCode=?"), {style}));
}

QString BillFixture::onHandText()
{
    // A row with store 2, style A100, color 1, size 3 and quantity 5 becomes "2/A100/1/3=5". Rows
    // are joined with ';' in store, style, color and size order, so the text is the same on every
    // run.
    return op().ScalarText(QStringLiteral("select group_concat(r,';') from (select StoreID||'/'||cInvCode||'/'||ColorID||'/'"
                                          "||SizeID||'='||iNum as r from OnHand order by StoreID,cInvCode,ColorID,SizeID)"));
}

double BillFixture::scalar(const QString &sql, const QVariantList &params) { return op().ScalarFloat(sql, params); }
