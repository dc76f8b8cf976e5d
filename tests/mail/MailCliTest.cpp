/*
 * Runs the command-line program as a child process against the shared real mail servers. It
 * creates the set "shop" in a temporary data folder and saves the servers' settings to a file. It
 * then checks `exchange test-mail` with the right password, a wrong one, an unknown set and a
 * settings file that does not exist, by exit code and output.
 */
#include "CliProcess.h"
#include "MailServers.h"
#include "core/exchange/EmailSetup.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// `exchange test-mail` is the settings window's 测试连接 for scripts, over the program's
// settings file or a given one.
TEST(MailCommands, TestMailConnectsWithTheSettingsOfAFile)
{
    QTemporaryDir data;
    // ASSERT stops the test here, since every later command needs the set "shop".
    ASSERT_EQ(RunQelvoCli({"new-set", "shop", "门店", "--data", data.path()}).exitCode, 0);
    const QString settings = data.filePath("frmEmailSetup.cks");
    SaveEmailSetupFile(settings, MailServers::Get().setup());

    CliResult r = RunQelvoCli({"exchange", "test-mail", "shop", "--settings", settings, "--data", data.path()});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), "测试连接成功！");

    TEmailSetup wrong = MailServers::Get().setup();
    // Only the SMTP password is wrong, so the error must name the SMTP server.
    wrong.SMTPPassword = "Not-The-Password-99";
    SaveEmailSetupFile(settings, wrong);
    r = RunQelvoCli({"exchange", "test-mail", "shop", "--settings", settings, "--data", data.path()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith("连接失败！请检查配置是否正确！\n发信服务器(SMTP)连接失败！")) << r.err.toStdString();
    // The distinctive wrong password must not be echoed on either output stream.
    EXPECT_FALSE(QString(r.out + r.err).contains("Not-The-Password-99"));

    r = RunQelvoCli({"exchange", "test-mail", "nosuch", "--settings", settings, "--data", data.path()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("没有这个帐套：nosuch")) << r.err.toStdString();
    // The path names a settings file that does not exist, and only the exit code is checked.
    r = RunQelvoCli({"exchange", "test-mail", "shop", "--settings", data.filePath("none.cks"), "--data", data.path()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(RunQelvoCli({"--help"}).out.contains("exchange test-mail <set>"));
}
