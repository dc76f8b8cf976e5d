/*
 * Runs the qelvo-cli binary as a child process against a temporary data directory, then checks
 * exit codes and the exact text on standard output and error. The order matters: new-set creates
 * set S1, Sql then writes into its database directly (a coloured barcode and two settings), and
 * only after that are items imported and barcodes decoded. Each Cli call is a separate process, so
 * the database connection Sql opens is closed again before the next call.
 */
#include "core/data/DataModule.h"
#include "core/data/OpData.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
struct Result {
    int exitCode;
    QString out;
    QString err;
};

// Adds the --data directory to every command and waits at most 60000 ms. Output is decoded as
// UTF-8 so that the Chinese messages compare exactly.
Result Cli(QStringList args, const QString &dataDir)
{
    args << "--data" << dataDir;
    QProcess p;
    p.start(QStringLiteral(QELVO_BIN_DIR "/qelvo-cli"), args);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

// The inner block destroys the TOpData and the QSqlDatabase handle before CloseSqliteConnection,
// so nothing still uses the named connection when it is closed.
void Sql(const QString &file, const QStringList &statements)
{
    {
        QSqlDatabase db = OpenSqliteConnection("item_cli_test", file);
        TOpData op(db);
        for (const QString &s : statements)
            op.ExecCommand(s);
    }
    CloseSqliteConnection("item_cli_test");
}
} // namespace

TEST(ItemCommands, ImportThenDecodeABarcode)
{
    QTemporaryDir dir;
    const QString data = dir.path();
    ASSERT_EQ(Cli({"new-set", "S1", "一号店", "2024.01"}, data).exitCode, 0);
    // Colour 1 gets barcode '01', which decoding maps back to it. Rule is set to '1' and
    // sInvSeparator to '-', the settings under which the codes below are read.
    Sql(dir.filePath("S1/spData.mdb"),
        {"insert into Color(ColorID,Name,BarCode) values(1,'红','01')",
         "update SimpleValue set KeyValue='1' where KeyName='Rule'",
         "update SimpleValue set KeyValue='-' where KeyName='sInvSeparator'"});

    const QString file = dir.filePath("items.csv");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The second line repeats style code A01, so the import takes one record and reports the other
    // by line number.
    f.write("A01,衬衫,50,99,60,红\nA01,again,1,2,3\n");
    f.close();
    Result r = Cli({"item", "import", "S1", file}, data);
    EXPECT_EQ(r.exitCode, 1); // one line was not imported
    EXPECT_EQ(r.out, "数据导入成功！共导入 1 条记录。\n以下 1 行未导入：\n第2行：款号“A01”与第1行重复\n");

    // Separator "-", size 2 characters after it, colour the next 2, price the 4 after those.
    r = Cli({"barcode", "decode", "S1", "A01-02010199"}, data);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Traced from 'A01-02010199': A01 before the separator, size code 02, colour code 01 (the
    // colour inserted above), then price digits 0199, printed as 199.00.
    EXPECT_EQ(r.out, "A01\t衬衫\t1\t红\t2\tM\t199.00\n");

    // '0299' reads as size 02 and colour 99. No Color row has that barcode, so the command fails
    // and writes nothing to stdout.
    r = Cli({"barcode", "decode", "S1", "A01-0299"}, data);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.trimmed(), "无此颜色！99");
    EXPECT_EQ(r.out, "");

    // An unknown set exits with 1, and the unknown subcommand 'scan' exits with 2, so the two
    // kinds of failure can be told apart.
    EXPECT_EQ(Cli({"barcode", "decode", "NoSuchSet", "A01-0201"}, data).exitCode, 1);
    EXPECT_EQ(Cli({"barcode", "scan", "S1", "A01-0201"}, data).exitCode, 2);
}
