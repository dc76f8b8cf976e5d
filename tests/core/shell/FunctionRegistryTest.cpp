#include "core/shell/FunctionRegistry.h"
#include "core/shell/RightsCatalogue.h"

#include <QSet>
#include <gtest/gtest.h>

// Faults a new row can bring: a right the rights dialog can never grant (the function would be
// closed to every operator but the administrator), two rows under one id or one console caption
// (the second could never be started), or two functions granting one position under two names.
TEST(FunctionRegistry, EveryRowCanBeGrantedAndFoundAgain)
{
    QSet<int> catalogue;
    for (const RightEntry &r : RightsCatalogue())
        catalogue.insert(r.position);
    QSet<QString> ids, consoleCaptions;
    QSet<int> granted;
    for (const TFunction &f : ProgramFunctions()) {
        SCOPED_TRACE(f.id.toStdString());
        EXPECT_FALSE(ids.contains(f.id));
        ids.insert(f.id);
        EXPECT_EQ(FindFunction(f.id), &f);
        for (int right : {f.right, f.tag})
            if (right > 0) {
                EXPECT_TRUE(catalogue.contains(right)) << right;
            }
        for (const TRightGrant &g : f.grants) {
            EXPECT_FALSE(granted.contains(g.position)) << g.position;
            granted.insert(g.position);
        }
        if (f.console != ConsolePlace::None) {
            EXPECT_FALSE(consoleCaptions.contains(f.shownOnConsole()));
            consoleCaptions.insert(f.shownOnConsole());
        }
    }
    EXPECT_EQ(FindFunction(QStringLiteral("acNoSuchThing")), nullptr);
}

TEST(FunctionRegistry, ConsolePagesKeepTheirOrderWithTheSystemButtonsFirst)
{
    QStringList system;
    for (const TFunction *f : ConsoleEntries(FunctionArea::System))
        system << f->shownOnConsole();
    EXPECT_EQ(system, (QStringList{"用户管理", "修改密码", "备份帐套", "恢复帐套"}));
    QStringList purchase;
    for (const TFunction *f : ConsoleEntries(FunctionArea::Purchase))
        purchase << f->shownOnConsole();
    EXPECT_EQ(purchase, (QStringList{"采购入库单", "采购退货单", "付款单", "采购汇总表", "采购明细表", "退货汇总表", "退货明细表"}));
}

// A new shop enters its opening stock from the console's stock page and the menu; the old goods
// receipts stay within reach.
TEST(FunctionRegistry, OpeningStockAndOldReceiptsAreReachable)
{
    QStringList buttons, links;
    for (const TFunction *f : ConsoleEntries(FunctionArea::Stock))
        (f->console == ConsolePlace::Button ? buttons : links) << f->shownOnConsole();
    EXPECT_EQ(buttons, (QStringList{"调拨单", "盘点单", "初始库存"}));
    EXPECT_TRUE(links.contains("入库单")) << links.join(' ').toStdString();
    const TFunction *opening = FindFunction(QStringLiteral("acStock"));
    ASSERT_NE(opening, nullptr);
    EXPECT_EQ(opening->menu, MenuPlace::File);
    EXPECT_EQ(opening->openerName(), "bill");
    EXPECT_EQ(opening->subject, 7);
}
