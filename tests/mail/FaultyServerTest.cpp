/*
 * Tests TEMailConnection against a FakeMailServer set up to misbehave: it refuses deletes, drops
 * or truncates a retrieval, stores sequences out of order, sends hostile attachment names, or is
 * used before Connect. Each test builds raw messages with MessageFor and opens a connection with
 * Connected. After a failed receive, ExpectBufferAsItWas checks that the buffer still holds
 * exactly the two files SetUp wrote and that nothing else sits beside it. The fixture's
 * QTemporaryDir gives every test a fresh root.
 */
#include "FakeMailServer.h"
#include "MailTestSupport.h"
#include "core/exchange/EMailConnection.h"
#include "core/exchange/MailMessage.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds the bytes of one message through BuildMailMessage. The subject comes from MessageKey over
// the marker, account code and store key, and the body lines carry the credentials and the
// formatted date. Sequence and date are set separately, so a test can make them disagree; the date
// defaults to now.
QByteArray MessageFor(const TMessageCredentials &who, const QString &marker, qint64 sequence,
                      const QList<TMailAttachment> &files, const QDateTime &date = QDateTime::currentDateTime())
{
    TOutgoingMail mail;
    mail.subject = MessageKey(marker, who.accCode, who.storeKey);
    mail.address = "shop@fake.test";
    mail.lines = {who.userName, who.password, who.accCode, who.storeKey, date.toString("yyyy.MM.dd HH:mm:ss")};
    mail.sequence = sequence;
    mail.date = date;
    mail.attachments = files;
    return BuildMailMessage(mail);
}

struct FaultyServer : ::testing::Test {
    QTemporaryDir root;
    QString buffer;

    void SetUp() override
    {
        // WriteBytes creates missing parent folders, so writing the first file also creates the
        // buffer folder.
        buffer = root.filePath("buffer");
        WriteBytes(buffer + "/Sell.cds", "the sales received yesterday");
        // The second file has a non-ASCII name, so the before/after comparison also covers such
        // names.
        WriteBytes(buffer + "/仓库.cds", "stores");
    }

    // The marker is set before Connect, and the connection is returned already connected.
    static std::unique_ptr<TEMailConnection> Connected(const FakeMailServer &server, const QString &marker)
    {
        const TEmailSetup setup = server.setup();
        auto connection = std::make_unique<TEMailConnection>(&setup);
        connection->setMarker(marker);
        connection->Connect();
        return connection;
    }

    // Nothing of a failed receive reaches the buffer, and no staging folder is left beside it.
    void ExpectBufferAsItWas() const
    {
        // The whole map is compared, so an extra, missing or changed file in the buffer fails the
        // test.
        EXPECT_EQ(FolderContent(buffer), (QMap<QString, QByteArray>{{"Sell.cds", "the sales received yesterday"},
                                                                     {"仓库.cds", "stores"}}));
        // The root must list only "buffer", hidden entries included, so any staging folder left
        // beside it fails the test.
        EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"buffer"});
    }
};

} // namespace

TEST_F(FaultyServer, ARefusedDeleteIsReported)
{
    // refuseDele makes the fake server refuse the delete of its one message.
    FakeMailServer server({MessageFor(kStore3, "VexaDressBData", 1, {{"仓库.cds", "x"}})});
    server.refuseDele = true;
    const auto connection = Connected(server, "VexaDressBData");
    EXPECT_EQ(ErrorOf([&] { connection->DeleteMessages(kStore3); }), "邮件删除失败！[VexaDressBData]");
    connection->Disconnect();
    // The mailbox still holds its one message, so the refused delete removed nothing.
    EXPECT_EQ(server.mailbox().size(), 1);
}

TEST_F(FaultyServer, AConnectionDroppedInTheMiddleOfAMessageLeavesTheBufferAsItWas)
{
    // The 200000-byte attachment dominates the message, so a cut at half its size falls inside the
    // attachment data.
    const QByteArray message = MessageFor(kStore3, "VexaDressNSell", 1, {{"Sell.cds", QByteArray(200000, 's')}});
    FakeMailServer server({message});
    // The retrieval of message 1, the only one, is cut after dropRetrAfter bytes, here half the
    // message.
    server.dropRetrOf = 1;
    server.dropRetrAfter = int(message.size() / 2);
    const auto connection = Connected(server, "VexaDressNSell");
    // HasMessage still succeeds before the drop, so the later failure comes from the retrieval
    // itself.
    EXPECT_TRUE(connection->HasMessage(kStore3));
    // Only the presence of an error is checked, not its wording.
    EXPECT_FALSE(ErrorOf([&] { connection->ReceivePackage(kStore3, buffer); }).isEmpty());
    ExpectBufferAsItWas();
}

// A relay that cuts a large message and still ends it properly: the message is not whole.
TEST_F(FaultyServer, AMessageCutOnTheWayIsRefusedWhole)
{
    const QByteArray message = MessageFor(kStore3, "VexaDressNSell", 1,
                                          {{"Sell.cds", QByteArray(100000, 's')}, {"VIP客户.cds", "vip"}});
    // The server keeps only the first 60% of the bytes; for a 140000-byte message, 84000 remain,
    // and the second attachment is lost entirely.
    FakeMailServer server({message.left(message.size() * 6 / 10)});
    const auto connection = Connected(server, "VexaDressNSell");
    // startsWith lets the error carry further detail after its fixed opening.
    EXPECT_TRUE(ErrorOf([&] { connection->ReceivePackage(kStore3, buffer); }).startsWith("收到的邮件不完整，没有保存任何文件"));
    ExpectBufferAsItWas();
}

// The newest message is the one sent last by its sender's count, whatever the clocks of the
// senders said and whatever order the server keeps.
TEST_F(FaultyServer, TheNewestMessageIsTheHighestSequenceNotTheLatestDate)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Sequences 2, 3 and 1 carry dates of +5, -5 and +9 years. The latest date belongs to sequence
    // 1 and the highest sequence has the oldest date, so only a choice by sequence yields "third".
    FakeMailServer server({MessageFor(kStore3, "VexaDressNSell", 2, {{"Sell.cds", "second"}}, now.addYears(5)),
                           MessageFor(kStore3, "VexaDressNSell", 3, {{"Sell.cds", "third"}}, now.addYears(-5)),
                           MessageFor(kStore3, "VexaDressNSell", 1, {{"Sell.cds", "first"}}, now.addYears(9))});
    const auto connection = Connected(server, "VexaDressNSell");
    connection->ReceivePackage(kStore3, buffer);
    EXPECT_EQ(ReadBytes(buffer + "/Sell.cds"), "third");

    // A message sent now counts on from the highest in the mailbox.
    connection->attachments() = PackageFiles(root.filePath("out"), {{"Sell.cds", "fourth"}});
    connection->SendPackage(kStore3);
    // The highest sequence in the mailbox is 3, so the message sent now must carry 4.
    EXPECT_EQ(ReadReceivedMail(server.received().value(0)).sequence, 4);
}

// Attachment names are whatever the sender wrote: only bare names the exchange expects are
// written, and a message with any other writes nothing.
TEST_F(FaultyServer, AttachmentNamesWithPathsAreRefused)
{
    // Each name either holds a path part or "..", or is a bare name outside the accepted list
    // ("evil.sh"). Every message also carries a valid Sell.cds.
    for (const QString name : {"../Sell.cds", "../../etc/evil", "sub/Sell.cds", "..", "evil.sh"}) {
        FakeMailServer server({MessageFor(kStore3, "VexaDressNSell", 1, {{"Sell.cds", "new"}, {name, "evil"}})});
        const auto connection = Connected(server, "VexaDressNSell");
        // The accepted names are set after Connect and before the receive.
        connection->setAcceptedNames({"Sell.cds"});
        EXPECT_TRUE(ErrorOf([&] { connection->ReceivePackage(kStore3, buffer); }).startsWith("收到的文件名不是本系统的数据包"))
            << name.toStdString();
        // The buffer must stay untouched even though the valid Sell.cds came in the same message.
        ExpectBufferAsItWas();
    }
}

TEST_F(FaultyServer, OperationsNeedAConnectionAndAKeyOfLettersAndDigits)
{
    FakeMailServer server;
    const TEmailSetup setup = server.setup();
    // The connection is built directly and never connected at first.
    TEMailConnection connection(&setup);
    connection.setMarker("VexaDressNSell");
    // Sending and HasMessage both fail with the same text before Connect.
    EXPECT_EQ(ErrorOf([&] { connection.SendPackage(kStore3); }), "没有连线，发送失败！");
    EXPECT_EQ(ErrorOf([&] { connection.HasMessage(kStore3); }), "没有连线，发送失败！");
    connection.Connect();
    // Once connected, a target folder that does not exist is refused.
    EXPECT_EQ(ErrorOf([&] { connection.ReceivePackage(kStore3, root.filePath("missing")); }), "目录不存在！");
    // The store key "../3" holds characters other than letters and digits and is refused; only the
    // presence of an error is checked.
    EXPECT_FALSE(ErrorOf([&] { connection.HasMessage({"u", "p", "001", "../3"}); }).isEmpty());
    // The server is empty, so the receive raises nothing and writes nothing.
    connection.ReceivePackage(kStore3, buffer);  // no message: nothing happens
    ExpectBufferAsItWas();
    connection.Disconnect();
    EXPECT_FALSE(connection.connected());
}
