/*
 * Exercises the database helper that each TestAccountSet exposes through op(). It covers bill-code
 * and ID counters, typed scalar reads on empty results, the error text each executor raises, bound
 * values, the system log, tree loaders and the extra SQL functions on the connection. Every test
 * builds its own set and reads the stored state back after the call under test.
 */
#include "TestAccountSet.h"
#include "core/data/OpData.h"
#include "core/foundation/AppError.h"

#include <gtest/gtest.h>

TEST(BillCode, FirstOfMonthStartsAtOneAndStoresTwo)
{
    TestAccountSet set;
    // The code is prefix, month and counter padded to four digits; with no row yet the first code
    // uses 1, and the row keeps 2, the number the next call hands out.
    EXPECT_EQ(set.op().GetNextBillCode("XS", "0612"), "XS06120001");
    EXPECT_EQ(set.op().ScalarInt("select iNkNextKey from NextKey where cNkPrefix='XS' and cNkMonth='0612'"), 2);
}

TEST(BillCode, CounterGrowsPastFourDigitsWithoutCutting)
{
    TestAccountSet set;
    // Seeding 9999 puts the next call right at the four-digit edge.
    set.op().ExecCommand("insert into NextKey(cNkPrefix,cNkMonth,iNkNextKey) values('CR','0612',9999)");
    EXPECT_EQ(set.op().GetNextBillCode("CR", "0612"), "CR06129999");
    const QString next = set.op().GetNextBillCode("CR", "0612");
    // The padding is a minimum width, not a cut: 10000 keeps all five digits, so the code has
    // eleven characters.
    EXPECT_EQ(next, "CR061210000");
    EXPECT_EQ(next.size(), 11);
}

TEST(BillCode, PrefixesAndMonthsCountIndependently)
{
    TestAccountSet set;
    EXPECT_EQ(set.op().GetNextBillCode("XS", "0612"), "XS06120001");
    EXPECT_EQ(set.op().GetNextBillCode("XS", "0612"), "XS06120002");
    // A new prefix, or a new month for the same prefix, starts again at 0001, while XS/0612
    // resumes at 3 on the last line, so each prefix-and-month pair counts alone.
    EXPECT_EQ(set.op().GetNextBillCode("CR", "0612"), "CR06120001");
    EXPECT_EQ(set.op().GetNextBillCode("XS", "0701"), "XS07010001");
    EXPECT_EQ(set.op().GetNextBillCode("XS", "0612"), "XS06120003");
}

TEST(NextId, ConsecutiveAndStoresNext)
{
    TestAccountSet set;
    const int first = set.op().GetNextID("Customer");
    EXPECT_EQ(set.op().GetNextID("customer"), first + 1); // table names compare without case
    // The stored value is the number after the last one issued: two calls give first and first+1
    // and leave first+2.
    EXPECT_EQ(set.op().ScalarInt("select NextID from TablesID where TableName='Customer'"), first + 2);
}

TEST(NextId, MissingRowFailsAndStoresNothing)
{
    TestAccountSet set;
    // Counting rows before and after shows that an unknown table name throws instead of creating a
    // counter row.
    const int before = set.op().ScalarInt("select count(*) from TablesID");
    EXPECT_THROW(set.op().GetNextID("NoSuchTable"), AppError);
    EXPECT_EQ(set.op().ScalarInt("select count(*) from TablesID"), before);
    // The failure left no transaction open behind it.
    EXPECT_NO_THROW(set.op().GetNextID("Customer"));
}

TEST(Scalar, EmptyResultsReadAsEmptyZeroAndZero)
{
    TestAccountSet set;
    const QString sum = "select sum(NextID) from TablesID where TableName='none'";
    // sum() over no rows gives one NULL cell; each typed read turns it into its type's empty
    // value, while Untyped keeps the null.
    EXPECT_EQ(set.op().GetScalar(sum, ScalarType::Text).toString(), "");
    EXPECT_EQ(set.op().GetScalar(sum, ScalarType::Integer).toInt(), 0);
    EXPECT_EQ(set.op().GetScalar(sum, ScalarType::Float).toDouble(), 0.0);
    EXPECT_TRUE(set.op().GetScalar(sum, ScalarType::Untyped).isNull());
    const QString noRow = "select NextID from TablesID where TableName='none'";
    // A query with no row at all reads as the same empty values.
    EXPECT_EQ(set.op().GetScalar(noRow, ScalarType::Text).toString(), "");
    EXPECT_EQ(set.op().GetScalar(noRow, ScalarType::Integer).toInt(), 0);
}

TEST(Executors, ErrorTextsNameTheOperation)
{
    TestAccountSet set;
    struct Case {
        std::function<void()> run;
        QString prefix;
    };
    // Each executor wraps the database error: the message starts with that executor's own heading
    // and a carriage return, and still names the missing table.
    const QList<Case> cases = {
        {[&] { set.op().ExecCommand("delete from NoSuchTable"); }, "执行无参数无结果集命令时出现错误!\r"},
        {[&] { set.op().ExecCommandParams("delete from NoSuchTable where a=?", {1}); }, "执行有参数无结果集命令时出现错误!\r"},
        {[&] { set.op().QueryDataParams("select * from NoSuchTable where a=?", {1}); }, "执行有参数有结果集查询时出现错误!\r"},
    };
    for (const Case &c : cases) {
        try {
            c.run();
            ADD_FAILURE() << "no error for " << c.prefix.toStdString();
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().startsWith(c.prefix)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains("NoSuchTable")) << e.message().toStdString();
        }
    }
    // QueryData lets the database's error through unchanged.
    try {
        // Unlike the three above, this message must not open with the executor heading.
        set.op().QueryData("select * from NoSuchTable");
        ADD_FAILURE();
    } catch (const AppError &e) {
        EXPECT_FALSE(e.message().startsWith("执行"));
    }
}

TEST(Executors, QuotesInValuesAreSafe)
{
    TestAccountSet set;
    for (const QString name : {"O'Brien", "张'三", "a\"b;--"}) {
        set.op().WriteSysLog(name, "模块'1");
        // The module text, quote included, reads back unchanged when the row is looked up by the
        // bound name.
        EXPECT_EQ(set.op().ScalarText("select OpModule from syslog where UserName=?", {name}), "模块'1");
    }
}

TEST(SysLog, RowCarriesOperatorMachineAndTime)
{
    TestAccountSet set;
    set.op().WriteSysLog("管理员", "采购入库单");
    auto ds = set.op().QueryData("select * from syslog");
    ASSERT_EQ(ds->recordCount(), 1);
    EXPECT_EQ(ds->fieldByName("UserName").asString(), "管理员");
    EXPECT_EQ(ds->fieldByName("OpModule").asString(), "采购入库单");
    EXPECT_FALSE(ds->fieldByName("MachineIP").asString().isEmpty());
    // The time must parse in the dotted yyyy.MM.dd HH:mm:ss form.
    EXPECT_TRUE(QDateTime::fromString(ds->fieldByName("OpTime").asString(), "yyyy.MM.dd HH:mm:ss").isValid());
}

TEST(Loaders, TreeItemsIndentByCodeLength)
{
    TestAccountSet set;
    set.op().ExecCommand("create table T(ID integer, cCode text, cName text)");
    set.op().ExecCommand("insert into T values(1,'10','华东'),(2,'1001','上海'),(3,'100101','浦东')");
    QStringList keys;
    KeyItemList display;
    set.op().LoadTreeKeyItems("select * from T order by cCode", "ID", keys, display, "cCode", "cName");
    EXPECT_EQ(keys, QStringList({"1", "2", "3"}));
    ASSERT_EQ(display.size(), 3);
    EXPECT_EQ(display[0].text, "华东");
    // Code lengths 2, 4 and 6 give 0, 2 and 4 leading spaces before the name.
    EXPECT_EQ(display[1].text, "  上海");
    EXPECT_EQ(display[2].text, "    浦东");
    EXPECT_EQ(display[2].key, 3);
    KeyItemList objects;
    set.op().LoadTreeObjects("select * from T order by cCode", "cName", objects, "cCode");
    // LoadTreeObjects keys each item by its code read as a number instead of the ID.
    EXPECT_EQ(objects[1].key, 1001);
}

TEST(AccessFunctions, WorkInStatements)
{
    TestAccountSet set;
    struct Case {
        const char *sql;
        QVariant expected;
    };
    const QList<Case> cases = {
        {"select len('服装abc')", 5},
        {"select mid('abcdef',2,3)", "bcd"},
        {"select year('2006-12-03')", 2006},
        {"select month('2006.12.03')", 12},
        {"select iif(1>2,'a','b')", "b"},
        {"select nz(null,5)", 5},
        {"select val('12.5kg')", 12.5},
        {"select format('2006-12-03','yyyy.mm')", "2006.12"},
        {"select format('2006-12-03','yymm')", "0612"},
        {"select format(1234.5,'#,##0.00')", "1,234.50"},
        {"select ucase('abc')", "ABC"},
        {"select instr('abcabc','ca')", 3},
    };
    // Results compare as text, so 5 and 12.5 match whatever numeric type the function returns; len
    // counts characters, and mid and instr count from 1.
    for (const Case &c : cases)
        EXPECT_EQ(set.op().GetScalar(c.sql, ScalarType::Untyped).toString(), c.expected.toString()) << c.sql;
}
