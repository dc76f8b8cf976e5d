/*
 * Tests the e-mail settings dialog against a temporary resource folder, finding fields and buttons
 * by object name and setting them as a user types. Saving writes frmEmailSetup.cks in that folder,
 * and LoadEmailSetupFile reads it back for comparison with what was typed and with later runs. The
 * test button tries the shown settings against a FakeMailServer, reports through scripted messages
 * and writes no file.
 */
#include "FakeMailServer.h"
#include "ScriptedMessages.h"
#include "core/exchange/EmailSetup.h"
#include "gui/exchange/EmailSetupWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// findChild returns null when no line edit has that name, so a renamed field fails the test where
// it is used.
QLineEdit *Field(const QWidget &window, const char *name) { return window.findChild<QLineEdit *>(name); }

// Clicks the named push button with the left mouse button, as the user does; the dialog's result
// and any saved file follow from that click.
void Click(const QWidget &window, const char *button)
{
    QTest::mouseClick(window.findChild<QPushButton *>(button), Qt::LeftButton);
}

} // namespace

TEST(EmailSetupWindow, ShowsTheDefaultsAndSavesWhatIsTyped)
{
    QTemporaryDir res;
    ScriptedMessages messages;
    {
        TfrmEmailSetup window(res.path());
        EXPECT_EQ(window.windowTitle(), "设置");
        EXPECT_EQ(window.pages()->tabText(0), "POP3设置");
        EXPECT_EQ(window.pages()->tabText(1), "SMTP设置");
        EXPECT_EQ(Field(window, "edtPOP3Port")->text(), "110");
        EXPECT_EQ(Field(window, "edtSMTPPort")->text(), "25");
        EXPECT_EQ(Field(window, "edtPop3Password")->echoMode(), QLineEdit::Password);
        EXPECT_EQ(Field(window, "edtSMTPPassword")->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(window.findChild<QCheckBox *>("chkVerifyCertificate")->isChecked());

        // The spaces around the server name are typed on purpose: the saved value must keep them
        // unchanged.
        Field(window, "edtPOP3Server")->setText(" pop.门店.cn ");
        Field(window, "edtPop3Password")->setText("秘密=1");
        Field(window, "edtSMTPPort")->setText("465");
        // Index 2 of the security box must load back from the file as ImplicitTls.
        window.findChild<QComboBox *>("cmbSMTPSecurity")->setCurrentIndex(2);
        Click(window, "btnSave");
        EXPECT_EQ(window.result(), QDialog::Accepted);
        EXPECT_TRUE(messages.shown.isEmpty());
    }
    const TEmailSetup saved = LoadEmailSetupFile(res.filePath("frmEmailSetup.cks"));
    EXPECT_EQ(saved.Pop3ServerName, " pop.门店.cn ") << "kept as typed; trimmed when used";
    EXPECT_EQ(saved.Pop3Password, "秘密=1");
    EXPECT_EQ(saved.SMTPServerPort, "465");
    EXPECT_EQ(saved.SMTPSecurity, TMailSecurity::ImplicitTls);
    // Masking the file's permissions with the group and other read bits must give zero, so only
    // the owner can read the saved passwords.
    EXPECT_EQ(QFile::permissions(res.filePath("frmEmailSetup.cks")) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    // Opened again: what was saved; 恢复默认值 puts the defaults back; 取消 writes nothing.
    TfrmEmailSetup again(res.path());
    EXPECT_EQ(Field(again, "edtPOP3Server")->text(), " pop.门店.cn ");
    Click(again, "btnDefault");
    // 恢复默认值 replaces the whole shown setup, not just the edited fields, with DefaultEmailSetup.
    EXPECT_EQ(again.setup(), DefaultEmailSetup());
    Click(again, "btnCancel");
    EXPECT_EQ(again.result(), QDialog::Rejected);
    // After 取消, the file must still equal what the first window saved, defaults included or not.
    EXPECT_EQ(LoadEmailSetupFile(res.filePath("frmEmailSetup.cks")), saved);
}

TEST(EmailSetupWindow, TestsTheConnectionWithWhatIsTyped)
{
    QTemporaryDir res;
    ScriptedMessages messages;
    FakeMailServer server;
    TfrmEmailSetup window(res.path());
    // showSetup fills the fields from the fake server's setup, so the test button works from what
    // is shown, not from any saved file.
    window.showSetup(server.setup());
    Click(window, "btnTest");
    EXPECT_EQ(messages.texts(), QStringList{"测试连接成功！"});

    // A port that is not a number and port 1 must each end in the failure message alone.
    for (const char *port : {"abc", "1"}) {
        messages.clear();
        Field(window, "edtSMTPPort")->setText(QString::fromLatin1(port));
        Click(window, "btnTest");
        EXPECT_EQ(messages.texts(), QStringList{"连接失败！请检查配置是否正确！"}) << port;
    }
    EXPECT_FALSE(QFile::exists(res.filePath("frmEmailSetup.cks"))) << "testing saves nothing";
}
