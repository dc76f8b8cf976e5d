/*
 * Tests operator login, the rights string, the operator list, the system log and the reopening of
 * an account set. Each test works on its own TestAccountSet, and ScriptedMessages records every
 * message box so a test can check its text and kind. AddOperator goes through MakeOperatorList and
 * SaveNewOperator, so operators made here pass the same checks a typed one does. A rights string
 * holds one character per right, '1' granting and '0' withholding, and HasRight, ApplyRights and
 * WithRights count its positions from 1. MakePurviewSet turns the string into catalogue rows, and
 * RightsFromPurview turns those rows back into a string.
 */
#include "ScriptedMessages.h"
#include "TestAccountSet.h"
#include "core/data/DataSetHelpers.h"
#include "core/data/DbDataSet.h"
#include "core/shell/AccountOpen.h"
#include "core/shell/AccountSets.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/shell/Operators.h"
#include "core/foundation/PasswordHash.h"
#include "core/shell/UserInfo.h"

#include <QObject>
#include <gtest/gtest.h>

namespace {

// Adds an operator the way the operator window does.
void AddOperator(const QString &name, const QString &password)
{
    // A fresh list is made on each call, so the appended row is its only pending insert; the
    // password is given as both the entry and the confirmation.
    auto list = MakeOperatorList();
    list->append();
    (*list)["cUserName"].setAsString(name);
    SaveNewOperator(*list, password, password);
}

} // namespace

// The built-in administrator of a new set holds all 180 rights. Its stored hash is PasswordHash of
// its name and the empty password, so logging in with no password succeeds and shows no message.
TEST(Login, AdministratorOfANewSetLogsInWithAnEmptyPassword)
{
    TestAccountSet set;
    ScriptedMessages messages;
    TUserInfo user;
    ASSERT_TRUE(user.Login("管理员", ""));
    EXPECT_EQ(user.userName, "管理员");
    EXPECT_EQ(user.rights, QString(180, '1'));
    EXPECT_EQ(user.passwordHash, PasswordHash("管理员", ""));
    EXPECT_TRUE(messages.shown.isEmpty());
}

// The hash was made from "Secret9", yet every letter case logs in. The name is matched without
// case too: "clerk" finds the operator, and userName takes the stored spelling "Clerk".
TEST(Login, PasswordsCompareWithoutLetterCase)
{
    TestAccountSet set;
    ScriptedMessages messages;
    AddOperator("Clerk", "Secret9");
    for (const QString typed : {"Secret9", "SECRET9", "secret9"}) {
        TUserInfo user;
        EXPECT_TRUE(user.Login("clerk", typed)) << typed.toStdString();
        EXPECT_EQ(user.userName, "Clerk");
        EXPECT_EQ(user.rights, QString(180, '0'));
        EXPECT_FALSE(user.isSuper);
    }
    EXPECT_TRUE(messages.shown.isEmpty());
}

// Each refusal shows exactly one Acknowledge message and makes Login return false. Presetting
// userName to "before" shows that a refused login leaves the TUserInfo untouched.
TEST(Login, RefusalsAreAcknowledgedAndLeaveTheUserUnchanged)
{
    TestAccountSet set;
    ScriptedMessages messages;
    AddOperator("Clerk", "pw");
    AddOperator("Quest", "a?");
    struct Case {
        QString name, password, message;
    };
    const QList<Case> cases = {
        {"Nobody", "", "该用户不存在,请重新输入!"},
        {"Clerk", "wrong", "密码错误,请重新输入!"},
        {"Clerk", "", "密码错误,请重新输入!"},
        // A character GBK cannot hold once became "?", so this opened the account of "a?".
        {"Quest", QString::fromUtf8("a\xF0\x9F\x98\x80"), "密码错误,请重新输入!"},
    };
    for (const Case &c : cases) {
        messages.clear();
        TUserInfo user;
        user.userName = "before";
        EXPECT_FALSE(user.Login(c.name, c.password));
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].text, c.message);
        EXPECT_EQ(messages.shown[0].kind, IMessageService::Kind::Acknowledge);
        EXPECT_EQ(user.userName, "before");
    }
}

// Each action's "Tag" property picks a position in the rights string, counted from 1. All actions
// start disabled. With "1000000001", tag3 reads '0' and stays disabled, while tag1 and tag10 read
// '1' and are enabled. The untagged action and tags past the end of the string come out enabled.
TEST(Rights, ApplyRightsFollowsTagsWithinTheString)
{
    QObject noTag, tag1, tag3, tag10, tag11, tag150;
    tag1.setProperty("Tag", 1);
    tag3.setProperty("Tag", 3);
    tag10.setProperty("Tag", 10);
    tag11.setProperty("Tag", 11);
    tag150.setProperty("Tag", 150);
    const QList<QObject *> actions{&noTag, &tag1, &tag3, &tag10, &tag11, &tag150};
    for (QObject *a : actions)
        a->setProperty("enabled", false);

    ApplyRights(actions, "1000000001"); // ten positions
    EXPECT_TRUE(noTag.property("enabled").toBool());
    EXPECT_TRUE(tag1.property("enabled").toBool());
    EXPECT_FALSE(tag3.property("enabled").toBool());
    EXPECT_TRUE(tag10.property("enabled").toBool());
    EXPECT_TRUE(tag11.property("enabled").toBool());   // beyond the string: left enabled
    EXPECT_TRUE(tag150.property("enabled").toBool());

    tag3.setProperty("enabled", false);
    ApplyRights(actions, "");                           // empty rights touch nothing
    EXPECT_FALSE(tag3.property("enabled").toBool());
}

// HasRight is false at position 0 and past the end of the string. WithRights grows the string to
// the highest position it is given and pads the gap with '0'. For example, "0101" with 1 on and 4
// off becomes "1100", then 176 zeros for positions 5 to 180, then '1' at position 181.
TEST(Rights, HasRightAndWithRights)
{
    TUserInfo user;
    user.rights = "0101";
    EXPECT_FALSE(user.HasRight(1));
    EXPECT_TRUE(user.HasRight(2));
    EXPECT_FALSE(user.HasRight(0));
    EXPECT_FALSE(user.HasRight(5));
    const QString grown = WithRights("0101", {{1, true}, {4, false}, {181, true}});
    EXPECT_EQ(grown.size(), 181);
    EXPECT_TRUE(grown.startsWith("1100"));
    EXPECT_EQ(grown.mid(4, 176), QString(176, '0'));
    EXPECT_EQ(grown.back(), '1');
}

// A catalogue row with PurviewID n stands for position n-1 of the string. The catalogue has 66
// rows for the 180 positions. Position 35 has no row, so RightsFromPurview must carry its '1' over
// from the string it is given.
TEST(Rights, GroupFilterThenConfirmWritesEveryPosition)
{
    TestAccountSet set;
    ScriptedMessages messages;
    QString rights(180, '0');
    rights[0] = '1';    // 用户管理 (系统管理)
    rights[40] = '1';   // 销售单游览 (销售管理)
    rights[35] = '1';   // no catalogue row: kept as it is
    auto purview = MakePurviewSet(rights);
    EXPECT_EQ(purview->recordCount(), 66);

    // Only the 11 rows of the 销售管理 group stay visible. PurviewID 42 is among them and becomes
    // expected[41].
    FilterPurviewByGroup(*purview, "销售管理");
    ASSERT_EQ(purview->recordCount(), 11);
    ASSERT_TRUE(purview->locate("PurviewID", 42));
    purview->edit();
    (*purview)["bRight"].setAsBoolean(true);
    purview->next();  // moving on posts the check box

    // Rights hidden by the filter are written too: untick 用户管理 while 系统管理 is not shown.
    FilterPurviewByGroup(*purview, "全部");
    ASSERT_TRUE(purview->locate("PurviewID", 1));
    purview->edit();
    (*purview)["bRight"].setAsBoolean(false);
    // Switching the filter must not lose the unticked 用户管理 row. The edit of PurviewID 51 is still
    // unposted when RightsFromPurview runs, and expected[50] shows it is counted all the same.
    FilterPurviewByGroup(*purview, "库存管理");
    ASSERT_TRUE(purview->locate("PurviewID", 51));
    purview->edit();
    (*purview)["bRight"].setAsBoolean(true);

    const QString written = RightsFromPurview(*purview, rights);
    EXPECT_EQ(purview->recordCount(), 15); // the filter is still in place
    QString expected(180, '0');
    expected[35] = '1';
    expected[40] = '1';
    expected[41] = '1';
    expected[50] = '1';
    EXPECT_EQ(written, expected);

    // SaveOperatorRights writes cRight for the operator and then tells the user that the new
    // rights take effect only at the next login.
    SaveOperatorRights("管理员", written);
    EXPECT_EQ(set.op().ScalarText("select cRight from Operator where cUserName='管理员'"), expected);
    EXPECT_EQ(messages.last(), "重新设置权限后，需要下一次登录才能起作用！");
}

// Only the built-in 管理员 is refused, with a message. "Clerk" passes silently, so the count of shown
// messages stays at 1.
TEST(Rights, AdministratorsRightsAreNotEditable)
{
    ScriptedMessages messages;
    EXPECT_FALSE(RightsEditable("管理员"));
    EXPECT_EQ(messages.last(), "不能修改系统内置“管理员”的权限！");
    EXPECT_TRUE(RightsEditable("Clerk"));
    EXPECT_EQ(messages.shown.size(), 1);
}

// The NextID read before saving becomes the new OperatorID. A new operator starts with 180 '0'
// rights and without bSuper.
TEST(Operators, NewOperatorStartsWithoutRightsAndAHashedPassword)
{
    TestAccountSet set;
    ScriptedMessages messages;
    const int nextId = set.op().ScalarInt("select NextID from TablesID where TableName='Operator'");
    AddOperator("Anna", " pw ");
    auto row = set.op().QueryDataParams("select * from Operator where cUserName=?", {"Anna"});
    ASSERT_EQ(row->recordCount(), 1);
    EXPECT_EQ((*row)["OperatorID"].asInteger(), nextId);
    EXPECT_EQ((*row)["cRight"].asString(), QString(180, '0'));
    EXPECT_EQ((*row)["cPassword"].asString(), PasswordHash("Anna", " pw ")); // as typed, not trimmed
    EXPECT_FALSE((*row)["bSuper"].asBoolean());
}

// Every refusal keeps the list in Insert state, so the typed row waits to be corrected. Only Anna
// reaches the Operator table.
TEST(Operators, NewOperatorRefusals)
{
    TestAccountSet set;
    ScriptedMessages messages;
    auto list = MakeOperatorList();
    const int before = list->recordCount();
    list->append();
    (*list)["cUserName"].setAsString("Bob");
    try {
        SaveNewOperator(*list, "a", "b");
        ADD_FAILURE() << "saved";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), "两次密码输入不一致，请重新输入！");
    }
    for (const QString &taken : {QString("管理员"), QString("ANNA")}) {
        // On reaching "ANNA", the pending row is cancelled and Anna is saved through her own list.
        // A new list with a freshly appended row then takes the place of the old one.
        if (taken == "ANNA") {
            list->cancel();
            AddOperator("Anna", "");
            list = MakeOperatorList();
            list->append();
        }
        (*list)["cUserName"].setAsString(taken);
        try {
            SaveNewOperator(*list, "a", "a");
            ADD_FAILURE() << "saved";
        } catch (const AppError &e) {
            // "ANNA" is refused against the stored "Anna", so names are compared without case, and
            // the message quotes the name as typed.
            EXPECT_EQ(e.message(), "用户名“" + taken + "”已存在，请换一个用户名！");
        }
        EXPECT_EQ(list->state(), TDataSet::State::Insert);
    }
    // A character outside GBK would be hashed as "?": "a한" and "a?" would be one password.
    (*list)["cUserName"].setAsString("Bob");
    try {
        SaveNewOperator(*list, "a한", "a한");
        ADD_FAILURE() << "saved";
    } catch (const AppError &e) {
        EXPECT_EQ(e.message(), "密码中的“한”不能用在密码里，请换用其他字符！");
    }
    (*list)["cUserName"].setAsString("");
    EXPECT_THROW(SaveNewOperator(*list, " a", "a "), AbortError); // trimmed alike, but no name
    EXPECT_EQ(messages.last(), "用户名不能为空！");
    EXPECT_EQ(messages.shown.last().kind, IMessageService::Kind::Acknowledge);
    EXPECT_EQ(list->state(), TDataSet::State::Insert);
    list->cancel();
    EXPECT_EQ(set.op().ScalarInt("select count(*) from Operator"), before + 1);   // Anna only
}

// Deleting the administrator returns false with a Warning. Deleting any other operator returns
// true and removes its row from the table.
TEST(Operators, AdministratorCannotBeDeleted)
{
    TestAccountSet set;
    ScriptedMessages messages;
    AddOperator("Temp", "");
    auto list = MakeOperatorList();
    ASSERT_TRUE(list->locate("cUserName", "管理员"));
    EXPECT_FALSE(DeleteOperator(*list));
    EXPECT_EQ(messages.last(), "不能删除管理员用户!");
    EXPECT_EQ(messages.shown.last().kind, IMessageService::Kind::Warning);
    ASSERT_TRUE(list->locate("cUserName", "Temp"));
    EXPECT_TRUE(DeleteOperator(*list));
    EXPECT_EQ(set.op().ScalarInt("select count(*) from Operator where cUserName='Temp'"), 0);
}

// The cases run in order on the same logged-in user. current follows the latest successful new
// password. After every case, both the stored cPassword and user.passwordHash must hash to
// current, so a refusal leaves both as they were. The fourth case gives "ABC" while current is
// "abc".
TEST(Operators, ChangePassword)
{
    TestAccountSet set;
    ScriptedMessages messages;
    TUserInfo user;
    ASSERT_TRUE(user.Login("管理员", ""));
    struct Case {
        QString oldPw, newPw, confirm, message;
        bool changed;
    };
    const QList<Case> cases = {
        {"", "abc", "abd", "新密码与确认密码不一致！", false},
        {"x", "abc", "abc", "原密码不正确！", false},
        {"", "abc", "abc", "密码修改成功！", true},
        {"ABC", "", "", "密码修改成功！", true}, // old password compared without case
        {"", "密码\u2603", "密码\u2603", "密码中的“\u2603”不能用在密码里，请换用其他字符！", false},
    };
    QString current = "";
    for (const Case &c : cases) {
        messages.clear();
        EXPECT_EQ(ChangePassword(user, c.oldPw, c.newPw, c.confirm), c.changed);
        EXPECT_EQ(messages.last(), c.message);
        if (c.changed)
            current = c.newPw;
        EXPECT_EQ(set.op().ScalarText("select cPassword from Operator where cUserName='管理员'"),
                  PasswordHash("管理员", current));
        EXPECT_EQ(user.passwordHash, PasswordHash("管理员", current));
    }
}

// ClearSysLog removes only rows dated before the chosen day. The row at 23:59:59 on 05.02 goes,
// while the row at 00:00:00 on 05.03 stays, which leaves 3 rows.
TEST(SysLog, ClearingKeepsTheRowsOfTheChosenDay)
{
    TestAccountSet set;
    const QStringList times = {"2024.05.02 23:59:59", "2024.05.03 00:00:00", "2024.05.03 18:00:00", "2024.05.04 08:00:00"};
    int id = 1;
    for (const QString &t : times)
        set.op().ExecCommandParams("insert into syslog(SysLogID,UserName,OpTime,OpModule) values(?,?,?,?)",
                                   {id++, "管理员", t, "销售单"});
    set.op().ClearSysLog(QDate(2024, 5, 3));
    auto log = set.op().SysLogPacket();
    ASSERT_EQ(log->recordCount(), 3);
    EXPECT_EQ((*log)["optime"].asString(), "2024.05.04 08:00:00"); // newest first
}

// The trigger makes every insert fail. WriteSysLog then throws AppError and leaves NextID
// unchanged, so the next successful write takes exactly that key.
TEST(SysLog, ARowThatCannotBeStoredTakesNoKey)
{
    TestAccountSet set;
    const int next = set.op().ScalarInt("select NextID from TablesID where TableName='syslog'");
    set.op().ExecCommand("create trigger refuse before insert on syslog begin select raise(abort,'full'); end");
    EXPECT_THROW(set.op().WriteSysLog("管理员", "销售单"), AppError);
    EXPECT_EQ(set.op().ScalarInt("select NextID from TablesID where TableName='syslog'"), next);
    set.op().ExecCommand("drop trigger refuse");
    set.op().WriteSysLog("管理员", "销售单");
    EXPECT_EQ(set.op().ScalarInt("select max(SysLogID) from syslog"), next);
}

// The expectations show that the set's realtimestock settings show iPrice and hide icPrice and
// icMoney. Field names are matched without regard to case.
TEST(FieldVisibility, SettingsHideAndShowColumnsWithoutRegardToCase)
{
    TestAccountSet set;
    TDataSet report;
    report.setFieldDefs({FieldDef("cInvCode", FieldType::String, 20), FieldDef("iPrice", FieldType::Float),
                         FieldDef("ICPRICE", FieldType::Float), FieldDef("icMoney", FieldType::Float)});
    report.createDataSet();
    report.fieldByName("iPrice").visible = false;
    set.op().ApplyFieldVisibility(report, "realtimestock");
    EXPECT_TRUE(report.fieldByName("cInvCode").visible);   // not listed: untouched
    EXPECT_TRUE(report.fieldByName("iPrice").visible);     // listed as shown
    EXPECT_FALSE(report.fieldByName("ICPRICE").visible);   // listed as hidden
    EXPECT_FALSE(report.fieldByName("icMoney").visible);
}

// Reopening the set rebuilds the Purview catalogue to its 66 rows and 6 groups, and restores the
// row deleted at PurviewID 41. The operator's cRight string is left exactly as it was. Opening
// also loads the closing month and the set name into App().
TEST(OpenAccountSet, RebuildsADamagedCatalogueAndKeepsRightsStrings)
{
    ScriptedMessages messages;
    TestAccountSet set;
    AddOperator("Clerk", "");
    QString rights(180, '0');
    rights[40] = '1';
    set.op().SetOperatorRights("Clerk", rights);
    set.op().ExecCommand("delete from Purview where PurviewID=41");
    const QString code = App().accCode;
    ASSERT_TRUE(OpenAccountSet(code, "演示", ""));
    EXPECT_EQ(OpData().ScalarInt("select count(*) from Purview"), 66);
    EXPECT_EQ(OpData().ScalarInt("select count(*) from PurviewG"), 6);
    EXPECT_EQ(OpData().ScalarText("select cPurviewName from Purview where PurviewID=41"), "销售单游览");
    EXPECT_EQ(OpData().ScalarText("select cRight from Operator where cUserName='Clerk'"), rights);
    EXPECT_EQ(App().closingMonth, "2003.01");
    EXPECT_EQ(App().accName, "演示");

    EXPECT_FALSE(OpenAccountSet("", "x", "")); // an empty code opens nothing
    BindDbHelpers(QSqlDatabase());              // the fixture closes the connection
}
