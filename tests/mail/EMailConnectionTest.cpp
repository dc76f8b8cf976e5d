/*
 * Sends and receives data packages through the test mail server: SMTP sends, POP3 receives, and
 * every message belongs to a key made of a marker, an account code and a store key. SharedMailbox
 * empties the server's mailbox and makes a package folder and a buffer folder for each test; Send
 * opens a connection, attaches the files packed under the sender's own folder, sends them and
 * disconnects. The tests check byte-exact attachments, that keys are kept apart, user checks
 * against the newest message, that deleting is limited to the caller's own messages, certificate
 * checking, and failure texts that never show a password.
 */
#include "MailServers.h"
#include "MailTestSupport.h"
#include "core/exchange/EMailConnection.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The shared mailbox of the test server, emptied before each test, and a sender's package folder
// and a receiver's buffer folder.
struct SharedMailbox : ::testing::Test {
    QTemporaryDir root;
    QString packages, buffer;

    void SetUp() override
    {
        MailServers::Get().clearMailbox();
        packages = root.filePath("packages");
        buffer = root.filePath("buffer");
        QDir().mkpath(packages);
        QDir().mkpath(buffer);
    }

    // Sets the marker before connecting, so every later call looks only at messages of that
    // marker.
    static std::unique_ptr<TEMailConnection> Connected(const QString &marker, const TEmailSetup &setup = MailServers::Get().setup())
    {
        auto connection = std::make_unique<TEMailConnection>(&setup);
        connection->setMarker(marker);
        connection->Connect();
        return connection;
    }

    void Send(const TMessageCredentials &who, const QMap<QString, QByteArray> &files, const QString &marker = "VexaDressBData")
    {
        const auto connection = Connected(marker);
        // Each sender packs into its own folder named by account code plus store key, so files of
        // one Send do not mix with those of another.
        connection->attachments() = PackageFiles(packages + "/" + who.accCode + who.storeKey, files);
        connection->SendPackage(who);
        connection->Disconnect();
    }
};

QByteArray RandomBytes(int size)
{
    // A fixed seed, so every call yields the same bytes and a failing run can be repeated.
    QRandomGenerator random(30);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

} // namespace

TEST_F(SharedMailbox, SendsAndReceivesThreeAttachmentsByteForByte)
{
    // A 1 MiB random file, a file of lines made of dots and a From line, which SMTP dot-stuffing
    // and mailbox formats treat specially, and a file with a byte order mark, a NUL and 0xFF
    // bytes, all of which must come back unchanged.
    const QMap<QString, QByteArray> files{{"仓库.cds", RandomBytes(1 << 20)},
                                          {"Sell.cds", ".\r\n..\r\n.\nFrom here\r\n\r\n.\r\n"},
                                          {"VIP客户.cds", "\xEF\xBB\xBF\x00\xFF"}};
    Send(kStore3, files, "VexaDressNSell");
    // One message carries all three attachments.
    EXPECT_EQ(MailServers::Get().messageFiles().size(), 1);

    const auto connection = Connected("VexaDressNSell");
    EXPECT_TRUE(connection->HasMessage(kStore3));
    connection->ReceivePackage(kStore3, buffer);
    EXPECT_EQ(FolderContent(buffer), files);
    // The first four lines are user name, password, account code and store key.
    EXPECT_EQ(connection->lines().mid(0, 4), QStringList({kStore3.userName, kStore3.password, "001", "3"}));
    EXPECT_EQ(connection->lines().size(), 5);
    connection->Disconnect();
    // Receiving does not delete, so other receivers can still fetch the same package.
    EXPECT_EQ(MailServers::Get().messageFiles().size(), 1) << "receiving leaves the message for the next receiver";
}

TEST_F(SharedMailbox, KeepsTheKeysOfStoresAndAccountSetsApart)
{
    // Joined as they stand, both keys would read 00113 ("0011"+"3" and "001"+"13"), so the parts
    // must be kept apart to tell the packages apart.
    const TMessageCredentials acc0011store3{"x", "y", "0011", "3"};
    const TMessageCredentials acc001store13{"x13", "y13", "001", "13"};
    Send(kStore3, {{"仓库.cds", "for 001 store 3"}});
    Send(kStore4, {{"仓库.cds", "for 001 store 4"}});
    Send(acc0011store3, {{"仓库.cds", "for 0011 store 3"}});
    Send(acc001store13, {{"仓库.cds", "for 001 store 13"}});

    const auto connection = Connected("VexaDressBData");
    const std::pair<TMessageCredentials, QByteArray> cases[] = {{kStore3, "for 001 store 3"},
                                                                {kStore4, "for 001 store 4"},
                                                                {acc0011store3, "for 0011 store 3"},
                                                                {acc001store13, "for 001 store 13"}};
    for (const auto &[who, expected] : cases) {
        QTemporaryDir target;
        connection->ReceivePackage(who, target.path());
        EXPECT_EQ(ReadBytes(target.filePath("仓库.cds")), expected) << who.accCode.toStdString() << "/" << who.storeKey.toStdString();
    }
    // Store 5 has never been sent anything.
    EXPECT_FALSE(connection->HasMessage({"u", "p", "001", "5"}));
    connection->setMarker("VexaDressNSell");
    // The same credentials under another marker find no message.
    EXPECT_FALSE(connection->HasMessage(kStore3));
}

TEST_F(SharedMailbox, VerifiesTheUserOfTheNewestMessage)
{
    const auto connection = Connected("VexaDressBData");
    EXPECT_FALSE(connection->VerifyUser(kStore3)) << "no message of the key";
    Send(kStore3, {{"仓库.cds", "stores"}});
    // A POP3 session sees the mailbox as it was when it began.
    connection->Disconnect();
    connection->Connect();
    // Only after reconnecting does the session see the message just sent.
    EXPECT_TRUE(connection->VerifyUser(kStore3));
    TMessageCredentials wrong = kStore3;
    wrong.password = "0000";
    EXPECT_FALSE(connection->VerifyUser(wrong));

    // The buffer already holds a file; a failed user check must leave it untouched rather than
    // overwrite or clear it.
    WriteBytes(buffer + "/仓库.cds", "as before");
    EXPECT_EQ(ErrorOf([&] { connection->ReceivePackage(wrong, buffer); }), "用户验证失败!");
    EXPECT_EQ(FolderContent(buffer), (QMap<QString, QByteArray>{{"仓库.cds", "as before"}}));
}

TEST_F(SharedMailbox, TakesTheLastSentMessageOfAKey)
{
    Send(kStore3, {{"仓库.cds", "first"}});
    Send(kStore3, {{"仓库.cds", "second"}});
    // A newer message under another key does not count: only the newest message of the caller's
    // key is taken.
    Send(kStore4, {{"仓库.cds", "another store's, sent last"}});
    const auto connection = Connected("VexaDressBData");
    connection->ReceivePackage(kStore3, buffer);
    EXPECT_EQ(ReadBytes(buffer + "/仓库.cds"), "second");
}

// Deleting checks each message's credentials: a message under the key that carries others
// (sent by someone who does not know the store's password) is not the caller's to delete.
TEST_F(SharedMailbox, DeletesOnlyTheKeysMessagesOfTheCaller)
{
    TMessageCredentials forged = kStore3;
    forged.password = "guessed";
    Send(kStore3, {{"仓库.cds", "one"}});
    Send(kStore3, {{"仓库.cds", "two"}});
    // The forged message uses kStore3's key with a wrong password, so it counts as another
    // sender's message under the same key.
    Send(forged, {{"仓库.cds", "forged"}});
    Send(kStore4, {{"仓库.cds", "store 4"}});

    auto connection = Connected("VexaDressBData");
    connection->DeleteMessages(kStore3);
    connection->Disconnect();
    // Four messages less kStore3's two leaves the forged one and store 4's.
    EXPECT_EQ(MailServers::Get().messageFiles().size(), 2);

    connection->Connect();
    EXPECT_TRUE(connection->VerifyUser(kStore4));
    // The newest message under the key is now the forged one, whose password does not match.
    EXPECT_FALSE(connection->VerifyUser(kStore3)) << "only the forged message is left under the key";
    EXPECT_TRUE(connection->VerifyUser(forged));
    connection->ReceivePackage(kStore4, buffer);
    EXPECT_EQ(ReadBytes(buffer + "/仓库.cds"), "store 4");
}

// Certificates are checked unless the user turns it off; STARTTLS and implicit TLS both work.
TEST_F(SharedMailbox, ChecksTheServersCertificate)
{
    struct Case {
        const char *what;
        TMailSecurity security;
        bool verify;
        bool withCa;
        bool implicitPort;
        bool connects;
    };
    const Case cases[] = {
        {"STARTTLS when offered, our certificate", TMailSecurity::StartTlsWhenOffered, true, true, false, true},
        {"STARTTLS when offered, unknown certificate", TMailSecurity::StartTlsWhenOffered, true, false, false, false},
        {"STARTTLS required, unknown certificate", TMailSecurity::StartTls, true, false, false, false},
        {"STARTTLS required, check turned off", TMailSecurity::StartTls, false, false, false, true},
        {"implicit TLS", TMailSecurity::ImplicitTls, true, true, true, true},
        {"implicit TLS, unknown certificate", TMailSecurity::ImplicitTls, true, false, true, false},
        {"no encryption", TMailSecurity::None, true, false, false, true},
    };
    for (const Case &c : cases) {
        TEmailSetup setup = MailServers::Get().setup();
        setup.Pop3Security = c.security;
        setup.VerifyCertificate = c.verify;
        setup.CaFile = c.withCa ? MailServers::Get().caFile() : QString();
        if (c.implicitPort)
            setup.Pop3ServerPort = QString::number(MailServers::Get().pop3sPort());
        // Only the POP3 port is moved to the implicit TLS port, so SMTP stays on its own port and
        // uses STARTTLS there.
        setup.SMTPSecurity = c.security == TMailSecurity::ImplicitTls ? TMailSecurity::StartTls : c.security;
        QString detail;
        EXPECT_EQ(TestMailConnection(setup, &detail), c.connects) << c.what << ": " << detail.toStdString();
        if (!c.connects) {
            // A failed connection's detail begins with the POP3 failure line and names the
            // certificate as the cause.
            EXPECT_TRUE(detail.startsWith("收信服务器(Pop3)连接失败！\n") && detail.contains("证书验证失败"))
                << c.what << ": " << detail.toStdString();
        }
    }
}

TEST_F(SharedMailbox, AWrongMailboxPasswordFailsWithoutShowingIt)
{
    const QString secret = "Wrong-Secret-4711";
    struct Case {
        bool pop3;
        QString message;
    };
    for (const Case &c : {Case{true, "收信服务器(Pop3)连接失败！"}, Case{false, "发信服务器(SMTP)连接失败！"}}) {
        TEmailSetup setup = MailServers::Get().setup();
        (c.pop3 ? setup.Pop3Password : setup.SMTPPassword) = secret;
        TEMailConnection connection(&setup);
        EXPECT_EQ(ErrorOf([&] { connection.Connect(); }), c.message);
        EXPECT_FALSE(connection.connected());
        EXPECT_TRUE(connection.lastFailureDetail().contains("账号或密码错误")) << connection.lastFailureDetail().toStdString();
        EXPECT_FALSE(connection.lastFailureDetail().contains(secret));
        QString detail;
        EXPECT_FALSE(TestMailConnection(setup, &detail));
        EXPECT_FALSE(detail.contains(secret));
    }
    TEmailSetup setup = MailServers::Get().setup();
    // A port that is not a number makes the connection test fail.
    setup.SMTPServerPort = "25x";
    EXPECT_FALSE(TestMailConnection(setup));
    // Building a connection without a setup fails with this error text.
    EXPECT_EQ(ErrorOf([] { TEMailConnection none(nullptr); }), "发送或者接收地址为空，TEmailDressConnection对象创建失败！");
}
