/*
 * Seeds each barcode test's account set with the colours, sizes and styles the tests rely on, and
 * builds the three rules they decode with.
 */
#include "BarcodeFixture.h"

BarcodeFixture::BarcodeFixture()
{
    // Colours 3 and 4 share barcode 07, and size 7 is given 06, the barcode of size 6, so both
    // colour and size ambiguity can be tested.
    op().ExecCommand("insert into Color(ColorID,Name,BarCode) values(1,'红','01'),(2,'蓝','02'),(3,'灰','07'),"
                     "(4,'浅灰','07')");
    op().ExecCommand("update SizeTable set BarCode='06' where SizeID=7");
    op().ExecCommand("insert into Inventory(InventoryID,cInvCode,cInvName,iInvOPrice,iInvCPrice) values"
                     "(1,'A00001','衬衫',199,80),(2,'B00002','长裤',259,100)");
}

TBarcodeRule BarcodeFixture::FixedRule()
{
    TBarcodeRule r;
    r.scheme = TBarcodeRule::FixedPositions;
    r.style = {1, 6, true};
    r.color = {7, 2, true};
    r.size = {9, 2, true};
    r.price = {11, 4, true};
    return r;
}

TBarcodeRule BarcodeFixture::SeparatorRule()
{
    TBarcodeRule r;
    r.scheme = TBarcodeRule::Separator;
    r.separator = "-";
    r.sepSize = {1, 2, true};
    r.sepColor = {3, 2, true};
    r.sepPrice = {5, 4, true};
    return r;
}

TBarcodeRule BarcodeFixture::TableRule()
{
    TBarcodeRule r;
    r.scheme = TBarcodeRule::ItemTable;
    return r;
}
