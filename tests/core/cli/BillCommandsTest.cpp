/*
 * Runs the command-line program as separate processes against a demo set in a temporary directory.
 * The tests cover saving, showing and listing bills, stock listing, reversal and counting.
 * StartCli launches a process and feeds its standard input, and Finish waits for it and collects
 * the result, so two processes can be started before either is finished to make them race. CliSet
 * builds the set for each test and keeps its own connection to the set's database, which the tests
 * read after the commands run to see what was written.
 */
#include "core/data/DataModule.h"
#include "core/data/OpData.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

struct CliResult {
    int exitCode;
    QString out;
    QString err;
};

// Returns a process on the heap that the caller must hand to Finish, which deletes it. Closing the
// write channel after the input lets the program see the end of its input.
QProcess *StartCli(const QStringList &args, const QString &input = QString())
{
    auto *p = new QProcess;
    p->start(QStringLiteral(QELVO_BIN_DIR "/qelvo-cli"), args);
    p->waitForStarted();
    p->write(input.toUtf8());
    p->closeWriteChannel();
    return p;
}

CliResult Finish(QProcess *p)
{
    p->waitForFinished(120000);
    // A process that crashed or was killed reports -1 instead of an exit code, so tests can tell
    // it apart from a refusal with exit 1.
    CliResult r{p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1, QString::fromUtf8(p->readAllStandardOutput()),
                QString::fromUtf8(p->readAllStandardError())};
    delete p;
    return r;
}

CliResult Cli(const QStringList &args, const QString &input = QString()) { return Finish(StartCli(args, input)); }

// A demo set without bills: shops, styles and colours to write bills for.
class CliSet {
public:
    CliSet()
    {
        // Two stores, twenty styles and no years keep the set small and free of bills.
        const CliResult r = Cli({"demo", "--data", m_dir.path(), "--stores", "2", "--styles", "20", "--years", "0"});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        // The bills of these tests are dated from 2024 on: the set begins then.
        {
            // A separate, uniquely named connection edits the system database and is closed before
            // the set's own connection opens.
            const QString list = NewConnectionName(QStringLiteral("bill_cli_list_"));
            TOpData(OpenSqliteConnection(list, m_dir.path() + QStringLiteral("/spsys.mdb")))
                .ExecCommand(QStringLiteral("update account set cBeginDate='2024.01' where cAccCode='demo'"));
            CloseSqliteConnection(list);
        }
        m_db = OpenSqliteConnection(m_name, m_dir.path() + QStringLiteral("/demo/spData.mdb"));
        // The style is the first inventory row and the colour is the lowest-numbered colour of
        // inventory 1, so line() always names a style and colour the set knows.
        style = TOpData(m_db).ScalarText("select cInvCode from Inventory order by InventoryID");
        colour = TOpData(m_db).ScalarText("select c.Name from ColorGroup g inner join Color c on c.ColorID=g.ColorID"
                                          " where g.InventoryID=1 order by c.ColorID");
    }
    ~CliSet()
    {
        // Drops this object's handle first, so no copy of it is still held when the named
        // connection is closed.
        m_db = QSqlDatabase();
        CloseSqliteConnection(m_name);
    }
    QStringList args(const QStringList &a) const { return a + QStringList{"--data", m_dir.path()}; }
    int count(const QString &sql) { return TOpData(m_db).ScalarInt(sql); }
    QString text(const QString &sql) { return TOpData(m_db).ScalarText(sql); }
    // Builds one input line of style, colour, size, quantity and price separated by tabs. An empty
    // price leaves the fifth field blank but still present.
    QString line(const QString &size, double quantity, const QString &price = QString()) const
    {
        return QStringLiteral("%1\t%2\t%3\t%4\t%5\n").arg(style, colour, size).arg(quantity).arg(price);
    }
    QString style, colour;

private:
    // Declared before m_name and m_db, so the directory exists before they are set up and is
    // deleted only after the connection is gone.
    QTemporaryDir m_dir;
    QString m_name = NewConnectionName(QStringLiteral("bill_cli_test_"));
    QSqlDatabase m_db;
};

} // namespace

TEST(BillCommands, AddShowStockAndRefusalsThatWriteNothing)
{
    CliSet s;
    // Five S and four M at 50 make the first purchase of March 2024, printed as CR24030001.
    CliResult r = Cli(s.args({"bill", "add", "demo", "--kind", "purchase", "--store", "总仓库", "--vendor", "GYS001",
                              "--date", "2024-03-05"}),
                      s.line("S", 5, "50") + s.line("M", 4, "50"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), "CR24030001");
    r = Cli(s.args({"bill", "show", "demo", "CR24030001"}));
    EXPECT_TRUE(r.out.contains(QStringLiteral("款号\t名称\t颜色\tS\tM\t合计\t单价\t金额\n"))) << r.out.toStdString();
    // The row reads S 5, M 4, total 9, price 50 and amount 9 × 50 = 450.
    EXPECT_TRUE(r.out.contains(QStringLiteral("\t5\t4\t9\t50\t450\n"))) << r.out.toStdString();
    r = Cli(s.args({"stock", "demo", "--style", s.style}));
    EXPECT_EQ(r.out, QStringLiteral("总仓库\t%1\t%2\tS\t5\n总仓库\t%1\t%2\tM\t4\n").arg(s.style, s.colour));

    // Snapshot of every table's next key and every next bill number, used below to prove that no
    // refusal drew one.
    const QString keys = s.text("select group_concat(TableName||NextID) from TablesID") + s.text("select group_concat(iNkNextKey) from NextKey");
    // Each case must fail with exit 1 and an error that begins with its message, where line
    // numbers count input lines from 1. The purchase-return case asks for 5 M where the purchase
    // left 4. The two 600000 S lines are reported as one quantity of 1200000. 999999 × 99999999
    // gives the amount 99999899000001. The 2023-12-31 date falls before the 2024.01 start set by
    // the constructor.
    const struct {
        QStringList args;
        QString input;
        const char *message;
    } refusals[] = {
        {{"--kind", "sale", "--store", "总仓库", "--customer", "KH001"}, "X9\t黑色\tS\t1\t\n", "第1行：没有这个款号：X9"},
        {{"--kind", "sale", "--store", "总仓库", "--customer", "KH001"}, s.line("S", 1) + s.style + "\t紫\tS\t1\n", "第2行：没有这个颜色：紫"},
        {{"--kind", "sale", "--store", "总仓库", "--customer", "KH001"}, s.line("S", 1) + s.line("S", 1) + s.style + "\tS\n",
         "第3行：格式不对"},
        {{"--kind", "sale", "--store", "火星店", "--customer", "KH001"}, s.line("S", 1), "没有这个仓库：火星店"},
        {{"--kind", "sale", "--store", "总仓库"}, s.line("S", 1), "客户不能为空！"},
        {{"--kind", "sale", "--store", "总仓库", "--customer", "KH001", "--date", "2002-12-31"}, s.line("S", 1),
         "不能再输入结帐日期以前的单据！当前结帐日期：2003.01"},
        {{"--kind", "purback", "--store", "总仓库", "--vendor", "GYS001"}, s.line("S", 1) + s.line("M", 5), "第2行：库存数量不足！"},
        {{"--kind", "transfer", "--store", "总仓库", "--store-in", "总仓库"}, s.line("S", 1), "调出仓库和调入仓库不能相同！"},
        {{"--kind", "sale", "--store", "总仓库", "--customer", "KH001"}, s.line("S", 0) + s.line("M", 0), "单据中没有数量，不能保存！"},
        {{"--kind", "sale", "--store", "总仓库", "--customer", "KH001", "--date", "2023-12-31"}, s.line("S", 1),
         "单据日期不能早于帐套启用月份！"},
        {{"--kind", "receipt", "--store", "总仓库"}, s.line("S", 1),
         "请使用“采购管理”中的“采购入库单”输入，此单仅为与老用户的系统兼容而保留！"},
        // Numbers no shop means, read from the file or grown by adding rows of one cell.
        {{"--kind", "sale", "--store", "总仓库", "--customer", "KH001"}, s.line("S", 1) + s.style + "\t" + s.colour + "\tS\tnan\n",
         "第2行：数量“nan”不是有效的数字！"},
        {{"--kind", "sale", "--store", "总仓库", "--customer", "KH001"}, s.line("S", 1, "inf"), "第1行：单价“inf”不是有效的数字！"},
        {{"--kind", "sale", "--store", "总仓库", "--customer", "KH001"}, s.line("S", 1e20),
         "第1行：数量“1e+20”超出范围，应在-999999到999999之间！"},
        {{"--kind", "sale", "--store", "总仓库", "--customer", "KH001"}, s.line("S", 600000) + s.line("S", 600000),
         "第2行：数量“1200000”超出范围"},
        {{"--kind", "sale", "--store", "总仓库", "--customer", "KH001"}, s.line("S", 999999, "99999999"),
         "第1行：金额“99999899000001”超出范围"},
    };
    for (const auto &c : refusals) {
        // Each case's options follow the fixed bill add demo words, and args() appends the data
        // directory after them.
        r = Cli(s.args(QStringList{"bill", "add", "demo"} + c.args), c.input);
        EXPECT_EQ(r.exitCode, 1) << c.message;
        EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
    // A stock count with -inf is refused just like the bill additions.
    r = Cli(s.args({"bill", "count", "demo", "--store", "总仓库"}), s.style + "\t" + s.colour + "\tS\t-inf\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("第1行：数量“-inf”不是有效的数字！"))) << r.err.toStdString();
    // Row counts in every table the refused kinds would write show that nothing was saved.
    EXPECT_EQ(s.count("select count(*) from Sell") + s.count("select count(*) from PurBack") + s.count("select count(*) from Adjust"), 0);
    EXPECT_EQ(s.count("select count(*) from CheckInv"), 0);
    EXPECT_EQ(s.text("select group_concat(TableName||NextID) from TablesID") + s.text("select group_concat(iNkNextKey) from NextKey"),
              keys);   // not even a key or a bill number was drawn

    // Only what counts is reversed: a bill not audited is changed or deleted instead.
    ASSERT_EQ(Cli(s.args({"bill", "unaudit", "demo", "CR24030001"})).exitCode, 0);
    r = Cli(s.args({"bill", "red", "demo", "CR24030001"}));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("单据未审核，不能冲红！"))) << r.err.toStdString();
    EXPECT_EQ(s.count("select count(*) from Purchase"), 1);
}

// Two users reversing one bill at the same moment: one red bill, one clear refusal.
TEST(BillCommands, TwoProcessesReversingOneBillMakeOneRedBill)
{
    CliSet s;
    // Five S bought and then two sold leave S at 3 until the sale is reversed.
    Cli(s.args({"bill", "add", "demo", "--kind", "purchase", "--store", "总仓库", "--vendor", "GYS001"}), s.line("S", 5));
    const CliResult sale = Cli(s.args({"bill", "add", "demo", "--kind", "sale", "--store", "总仓库", "--customer", "KH001"}),
                               s.line("S", 2));
    const QString code = sale.out.trimmed();
    // Both processes are started before either is waited for, so the two reversals run at the same
    // time.
    QProcess *a = StartCli(s.args({"bill", "red", "demo", code}));
    QProcess *b = StartCli(s.args({"bill", "red", "demo", code}));
    const CliResult ra = Finish(a), rb = Finish(b);
    // Exactly one succeeds, and the other must report that the bill was already reversed.
    EXPECT_EQ((ra.exitCode == 0) + (rb.exitCode == 0), 1) << ra.err.toStdString() << rb.err.toStdString();
    EXPECT_TRUE((ra.exitCode == 0 ? rb : ra).err.contains(QStringLiteral("已被冲红")));
    EXPECT_EQ(s.count("select count(*) from Sell where iFlag=2"), 1);
    // Every stock row is back at 5, so the sale was undone once, not twice.
    EXPECT_EQ(s.count("select count(*) from OnHand where iNum<>5"), 0);
}

// Two clerks save the same count of one shelf at the same moment: the stock ends at what was
// counted, not moved twice; a count of the same store on the same day needs --again.
TEST(BillCommands, TwoProcessesSavingOneCountLeaveTheCountedStock)
{
    CliSet s;
    // Ten S and four M of opening stock make 14.
    const CliResult opening = Cli(s.args({"bill", "add", "demo", "--kind", "opening", "--store", "总仓库"}), s.line("S", 10) + s.line("M", 4));
    ASSERT_EQ(opening.exitCode, 0) << opening.err.toStdString();
    EXPECT_GT(opening.out.trimmed().toInt(), 0);
    EXPECT_EQ(s.count("select sum(iNum) from OnHand"), 14);

    const QStringList count = {"bill", "count", "demo", "--store", "总仓库", "--date", "2024-03-05", "--again"};
    // Both clerks count S at 7 and M at 4, so the true change is 7 − 10 = −3 on S.
    QProcess *a = StartCli(s.args(count), s.line("S", 7) + s.line("M", 4));
    QProcess *b = StartCli(s.args(count), s.line("S", 7) + s.line("M", 4));
    const CliResult ra = Finish(a), rb = Finish(b);
    ASSERT_EQ(ra.exitCode, 0) << ra.err.toStdString();
    ASSERT_EQ(rb.exitCode, 0) << rb.err.toStdString();
    // Both processes exit 0, yet only one count bill is kept. Stock is 14 − 3 = 11 and the count's
    // difference rows sum to −3, so the second save did not move stock again.
    EXPECT_EQ(s.count("select count(*) from CheckInv"), 1) << ra.out.toStdString() << rb.out.toStdString();
    EXPECT_EQ(s.count("select sum(iNum) from OnHand"), 11);
    EXPECT_EQ(s.count("select sum(iNum) from CheckInvDS"), -3);

    // The same store and day without --again is refused, and the refusal names that option.
    const CliResult third = Cli(s.args({"bill", "count", "demo", "--store", "总仓库", "--date", "2024-03-05"}), s.line("S", 6));
    EXPECT_EQ(third.exitCode, 1);
    EXPECT_TRUE(third.err.contains("--again")) << third.err.toStdString();
    EXPECT_EQ(s.count("select sum(iNum) from OnHand"), 11);
}

// Killed at any moment, the command leaves the whole bill or none, and the stock as the bills say.
TEST(BillCommands, AKilledSaveLeavesTheWholeBillOrNone)
{
    CliSet s;
    // Five thousand S are bought first, so no 1500-unit sale runs short.
    Cli(s.args({"bill", "add", "demo", "--kind", "purchase", "--store", "总仓库", "--vendor", "GYS001"}), s.line("S", 5000));
    QString many;
    // Each line has its own price, so a saved bill has exactly 1500 detail rows.
    for (int i = 1; i <= 1500; ++i)   // a line per price: 1500 lines
        many += s.line("S", 1, QString::number(i));
    for (int delay : {150, 400, 800, 1500}) {
        const int before = s.count("select count(*) from Sell");
        QProcess *p = StartCli(s.args({"bill", "add", "demo", "--kind", "sale", "--store", "总仓库", "--customer", "KH001"}), many);
        // Waits from 150 ms to 1.5 s kill the process at different moments of its run.
        QThread::msleep(delay);
        p->kill();
        Finish(p);
        const int bills = s.count("select count(*) from Sell") - before;
        // Only no bill or the whole bill may have been written.
        ASSERT_TRUE(bills == 0 || bills == 1) << delay;
        if (bills == 1) {
            EXPECT_EQ(s.count("select count(*) from SellD where SellID=(select max(SellID) from Sell)"), 1500);
        }
        // Stock listed before and after a rebuild from the bills must match, which shows the kill
        // left stock and bills in agreement.
        const QString stock = Cli(s.args({"stock", "demo"})).out;
        Cli(s.args({"stock", "recalc", "demo"}));
        EXPECT_EQ(Cli(s.args({"stock", "demo"})).out, stock) << delay;
    }
}

// The bills of a kind as the picker lists them: newest first, searched by a column.
TEST(BillCommands, BillsListsAKindNewestFirstAndSearches)
{
    CliSet s;
    // Two one-item sales, dated 5 and 7 March 2024.
    for (const char *date : {"2024-03-05", "2024-03-07"})
        Cli(s.args({"bill", "add", "demo", "--kind", "sale", "--store", "总仓库", "--customer", "KH001", "--date", date}),
            s.line("S", 1));
    CliResult r = Cli(s.args({"bills", "demo", "--kind", "sale"}));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList rows = r.out.split('\n', Qt::SkipEmptyParts);
    // The output is a header line, the two bills and a summary line.
    ASSERT_EQ(rows.size(), 4) << r.out.toStdString();
    EXPECT_TRUE(rows.at(0).startsWith("SellID\tcCode\tdDate"));
    // Newest first, so the sale of the 7th, numbered second, comes first.
    EXPECT_TRUE(rows.at(1).contains("XS24030002\t2024.03.07")) << rows.at(1).toStdString();
    EXPECT_EQ(rows.at(3), QStringLiteral("共 2 张，显示第 1–2 张"));
    r = Cli(s.args({"bills", "demo", "--kind", "sale", "--search", "cCode=xs24030001"}));
    // The lower-case search still finds XS24030001, giving three lines: header, one row and
    // summary.
    EXPECT_EQ(r.out.count('\n'), 3) << r.out.toStdString();
    r = Cli(s.args({"bills", "demo", "--kind", "sale", "--limit", "1", "--offset", "1"}));
    // A limit of 1 after skipping 1 leaves only the older bill.
    EXPECT_TRUE(r.out.contains("XS24030001")) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("XS24030002")) << r.out.toStdString();
    // An unknown column, a limit that is not a number and a negative offset are each refused with
    // exit 1.
    for (const QStringList &bad : {QStringList{"--search", "nosuch=1"}, QStringList{"--limit", "ten"},
                                   QStringList{"--offset", "-1"}}) {
        r = Cli(s.args(QStringList{"bills", "demo", "--kind", "sale"} + bad));
        EXPECT_EQ(r.exitCode, 1) << bad.join(' ').toStdString();
    }
}
