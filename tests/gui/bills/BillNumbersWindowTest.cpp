#include "SellFixture.h"
#include "core/data/OpData.h"

// Numbers no shop means, typed into a size cell of the sales window: each is refused with its
// reason, the editor keeps the cell with the text selected for the next try, and the typed bill
// is neither lost nor saved with it ("nan" used to recurse until the program died).
TEST_F(SellWindowTest, ImpossibleNumbersInACellAreRefusedAndTheTypedBillKept)
{
    WriteConfig("DefaultStore_Sell", QStringLiteral("总仓库"));
    WriteConfig("DefaultCustomer_Sell", QStringLiteral("乙"));
    TfrmSell &w = open();
    press(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(w.isEditing());
    press(Qt::Key_L, Qt::ControlModifier);
    type("A100");
    press(Qt::Key_Return);
    type(QStringLiteral("黑色"));
    press(Qt::Key_Return);
    const struct {
        const char *typed;
        const char *message;
    } cases[] = {
        {"nan", "“nan”不是有效的数值！"},
        {"-inf", "“-inf”不是有效的数值！"},
        {"1e20", "数量“1e+20”超出范围，应在-999999到999999之间！"},
        {"1000000", "数量“1000000”超出范围，应在-999999到999999之间！"},
    };
    for (const auto &c : cases) {
        messages.clear();
        type(QString::fromLatin1(c.typed));
        press(Qt::Key_Return);
        EXPECT_EQ(messages.last(), QString::fromUtf8(c.message)) << c.typed;
        EXPECT_TRUE(w.isEditing());
        EXPECT_TRUE(lineValue(0, "S_1").isNull()) << c.typed;
    }
    type("2");   // replaces the refused text, which was left selected
    press(Qt::Key_Return);
    EXPECT_EQ(lineValue(0, "S_1").toDouble(), 2);
    press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(w.isEditing()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(scalar("select sum(iNum) from SellDS"), 2);
    EXPECT_EQ(onHand("A100", BillFixture::kS), 10 - 2);
}
