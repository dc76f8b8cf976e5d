/*
 * Tests the mail settings file and the names used for exchange messages. SaveEmailSetupFile and
 * LoadEmailSetupFile round-trip every field in an owner-only file, and ParseEmailSetup takes
 * records by name, with defaults for the rest. MessageKey and IsBarePackageName decide which
 * account, store and file names are accepted.
 */
#include "core/exchange/Connection.h"
#include "core/exchange/EmailSetup.h"
#include "core/foundation/AppError.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(EmailSetupFile, KeepsEveryFieldPrivatelyAndReadsRecordsByName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Res/frmEmailSetup.cks");
    TEmailSetup setup;
    setup.Pop3ServerName = " pop.店.cn ";
    setup.Pop3ServerPort = "995";
    setup.Pop3User = "总部";
    // An equals sign, a backslash and a newline in a value must all survive the round trip.
    setup.Pop3Password = "p=w\\d\nx";   // what a record separator or escape would break
    setup.Pop3UserEmail = "shop@店.cn";
    setup.SMTPServerName = "smtp.店.cn";
    setup.SMTPServerPort = "465";
    setup.SMTPUser = "u";
    setup.SMTPPassword = "秘密";
    setup.Pop3Security = TMailSecurity::ImplicitTls;
    setup.SMTPSecurity = TMailSecurity::None;
    setup.VerifyCertificate = false;
    setup.CaFile = "/etc/shop-ca.pem";

    // An older file readable by everyone is replaced by one only its owner reads.
    SaveEmailSetupFile(path, DefaultEmailSetup());
    // The file is made readable by others before the second save, which must tighten it.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    SaveEmailSetupFile(path, setup);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // Owner read and write only: no execute bit, and nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(LoadEmailSetupFile(path), setup);

    // Records in another order, one missing, one unknown: each field by its name, the missing
    // one at its default.
    const TEmailSetup read = ParseEmailSetup("Unknown_Sav=1\r\nedtSMTPPort_Sav=2525\r\nedtPOP3Server_Sav=mail.shop\r\n"
                                             "garbage line\r\nedtPop3Password_Sav=secret\r\n");
    // Unknown and malformed lines are skipped; fields with no record take DefaultEmailSetup's
    // value, such as 110 for the POP3 port.
    EXPECT_EQ(read.Pop3ServerName, "mail.shop");
    EXPECT_EQ(read.SMTPServerPort, "2525");
    EXPECT_EQ(read.Pop3Password, "secret");
    EXPECT_EQ(read.Pop3ServerPort, "110");
    EXPECT_EQ(read.SMTPServerName, DefaultEmailSetup().SMTPServerName);
}

TEST(EmailSetupFile, WithoutAFileTheDefaultsAndTLSChecked)
{
    QTemporaryDir dir;
    const TEmailSetup setup = LoadEmailSetupFile(dir.filePath("frmEmailSetup.cks"));
    EXPECT_EQ(setup.Pop3ServerPort, "110");
    EXPECT_EQ(setup.SMTPServerPort, "25");
    EXPECT_EQ(setup.Pop3Password.size(), 3);
    // With no file, POP3 and SMTP use the same user.
    EXPECT_EQ(setup.Pop3User, setup.SMTPUser);
    EXPECT_EQ(setup.Pop3Security, TMailSecurity::StartTlsWhenOffered);
    EXPECT_TRUE(setup.VerifyCertificate);
    EXPECT_EQ(EmailSetupFileName(), "frmEmailSetup.cks");

    TEmailSetup typed = setup;
    typed.Pop3ServerName = "  pop.shop ";
    typed.SMTPAuthType = "LOGIN";
    // Trimmed strips surrounding spaces and, as checked here, empties SMTPAuthType.
    EXPECT_EQ(typed.Trimmed().Pop3ServerName, "pop.shop");
    EXPECT_TRUE(typed.Trimmed().SMTPAuthType.isEmpty());
}

TEST(MessageKey, JoinsItsPartsWithASeparatorAndRefusesOthers)
{
    EXPECT_EQ(MessageKey("VexaDressNSell", "001", "3"), "VexaDressNSell-001-3");
    // Parts are trimmed before joining.
    EXPECT_EQ(MessageKey("VexaDressBData", " 001 ", " 3 "), "VexaDressBData-001-3");
    // With the dash, 001-13 and 0011-3 stay distinct.
    EXPECT_NE(MessageKey("VexaDressBData", "001", "13"), MessageKey("VexaDressBData", "0011", "3"));
    // Empty parts, a dash inside a part, a path step, a space and non-ASCII characters each throw
    // AppError.
    const std::pair<QString, QString> refused[] = {{"", "3"}, {"001", ""}, {"0-1", "3"}, {"001", "../3"},
                                                   {"001", "3 4"}, {"帐套", "3"}};
    for (const auto &[acc, store] : refused)
        EXPECT_THROW(MessageKey("VexaDressBData", acc, store), AppError) << acc.toStdString() << "|" << store.toStdString();
}

TEST(MessageKey, BarePackageNames)
{
    // Non-ASCII characters, an inner space and a leading dot are all allowed.
    for (const char *good : {"Sell.cds", "仓库.cds", "VIP客户.cds", "a b.cds", ".hidden"})
        EXPECT_TRUE(IsBarePackageName(QString::fromUtf8(good))) << good;
    // Refused: empty names, dot names, separators, a drive prefix, a control character and spaces
    // at either end.
    for (const char *bad : {"", ".", "..", "../x.cds", "a/b.cds", "a\\b.cds", "C:x.cds", "x\n.cds", " x.cds", "x.cds "})
        EXPECT_FALSE(IsBarePackageName(QString::fromUtf8(bad))) << bad;
}
