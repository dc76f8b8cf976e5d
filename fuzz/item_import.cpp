// The item import file (款号,货品名称,采购价,吊牌价,成本价[,颜色]) in any encoding: each line is
// imported or listed with its reason, and nothing but finite prices within the limits is stored.
#include "FuzzSupport.h"
#include "core/data/OpData.h"
#include "core/masterdata/ItemImport.h"

#include <QFile>

QELVO_FUZZ_TARGET(input)
{
    BillFixture &shop = FuzzShop();
    const QString path = FuzzFolder() + QStringLiteral("items.csv");
    QFile file(path);
    FuzzCheck(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the scratch file opens");
    file.write(input.bytes());
    file.close();
    FuzzScratch scratch;
    const int before = int(shop.scalar(QStringLiteral("select count(*) from Inventory")));
    const TItemImportResult result = ImportItemFile(shop.op(), path);
    FuzzCheck(int(shop.scalar(QStringLiteral("select count(*) from Inventory"))) == before + result.imported,
              "one item per line imported");
    FuzzCheck(shop.scalar(QStringLiteral("select count(*) from Inventory where not (abs(iInvIPrice)<=9999999999.99"
                                         " and abs(iInvOPrice)<=9999999999.99 and abs(iInvCPrice)<=9999999999.99)"))
                  == 0,
              "prices within the limits");
    for (const TItemImportProblem &p : result.problems)
        FuzzCheck(p.line > 0 && !p.reason.isEmpty(), "a refused line says which and why");
    (void)result.report(20);
}
