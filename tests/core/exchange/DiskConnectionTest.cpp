/*
 * Tests a transport that passes packages through a shared folder. A send copies each attachment
 * into a folder named by marker, account and store. It then writes a marker text file listing the
 * user, password, account, store, a timestamp, the file count and the file names. A receive checks
 * that marker against the given credentials and copies the listed files into a buffer folder. Each
 * connection needs setMarker and Connect before any other call, and every check here goes by the
 * folder contents the helpers read back.
 */
#include "core/exchange/DiskConnection.h"
#include "core/foundation/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Credentials as user, password, account and store; account 001 and store 3 give the key suffix
// -001-3 seen in the paths below.
const TMessageCredentials kStore3{"store3", "5f933566e6a228758725650790720349", "001", "3"};

void Write(const QString &path, const QByteArray &bytes)
{
    // Parent folders are made first, so a file inside a key folder can be written in one call.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray Read(const QString &path)
{
    QFile f(path);
    // A missing file reads as "<missing>", so it never matches expected content, not even empty
    // content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every file under a folder with its content, to compare a folder before and after.
QMap<QString, QByteArray> Snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    const QDir root(folder);
    // Hidden entries count too, and subfolders are walked with their own name as a prefix, so a
    // key folder's files appear as "folder/name".
    for (const QFileInfo &info : root.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (info.isDir())
            for (auto [name, bytes] : Snapshot(info.absoluteFilePath()).asKeyValueRange())
                files.insert(info.fileName() + "/" + name, bytes);
        else
            files.insert(info.fileName(), Read(info.absoluteFilePath()));
    }
    return files;
}

QString ErrorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const AppError &e) {
        return e.message();
    }
    // An empty string means nothing was thrown; tests use isEmpty to tell a refusal from a
    // success.
    return QString();
}

// A transport folder, the sender's package folder and a receiver's buffer folder.
struct DiskExchange : ::testing::Test {
    QTemporaryDir root;
    QString transport, packages, buffer;

    void SetUp() override
    {
        // The paths end in "/" so a file name can be appended directly, as MakePackages and the
        // tests do.
        transport = root.filePath("transport/");
        packages = root.filePath("packages/");
        buffer = root.filePath("buffer/");
        for (const QString &f : {transport, packages, buffer})
            QDir().mkpath(f);
    }

    // Writes each file into the folder and returns the full paths in name order, ready to use as
    // attachments.
    QStringList MakePackages(const QString &folder, const QMap<QString, QByteArray> &files)
    {
        QStringList paths;
        for (auto [name, bytes] : files.asKeyValueRange()) {
            Write(folder + name, bytes);
            paths << folder + name;
        }
        return paths;
    }

    // One whole send in the order the connection needs: marker, connect, attachments, send,
    // disconnect.
    void Send(const TMessageCredentials &who, const QStringList &paths, const QString &marker = "VexaDressBData")
    {
        TDiskConnection disk(transport);
        disk.setMarker(marker);
        disk.Connect();
        disk.attachments() = paths;
        disk.SendPackage(who);
        disk.Disconnect();
    }
};

} // namespace

TEST_F(DiskExchange, SendWritesTheMarkerAndTheFilesThatReceiveCopiesWhole)
{
    QByteArray binary;
    // All 256 byte values, including zero, CR and LF, so any text conversion during the copy would
    // show.
    for (int i = 0; i < 256; ++i)
        binary += char(i);
    const QStringList paths = MakePackages(packages, {{"Sell.cds", binary}, {"仓库.cds", "stores\r\n"}});
    Send(kStore3, paths, "VexaDressNSell");

    const QString marker = transport + "VexaDressNSell-001-3.Txt";
    ASSERT_TRUE(QFileInfo::exists(marker));
    // The marker is read as GBK and split on CRLF: four credential lines, the timestamp, the
    // count, then one name per file; the final CRLF leaves a trailing empty item.
    QStringDecoder gbk("GBK");
    const QStringList lines = QString(gbk.decode(Read(marker))).split("\r\n");
    EXPECT_EQ(lines.mid(0, 4), QStringList({"store3", kStore3.password, "001", "3"}));
    EXPECT_TRUE(QDateTime::fromString(lines.at(4), "yyyy.MM.dd HH:mm:ss").isValid()) << lines.at(4).toStdString();
    EXPECT_EQ(lines.mid(5), QStringList({"2", "Sell.cds", "仓库.cds", ""}));
    // Sent files sit in a folder named like the marker without its .Txt extension.
    EXPECT_EQ(Read(transport + "VexaDressNSell-001-3/Sell.cds"), binary);

    TDiskConnection disk(transport);
    disk.setMarker("VexaDressNSell");
    disk.Connect();
    EXPECT_TRUE(disk.HasMessage(kStore3));
    EXPECT_TRUE(disk.VerifyUser(kStore3));
    disk.ReceivePackage(kStore3, buffer);
    EXPECT_EQ(Read(buffer + "Sell.cds"), binary);
    EXPECT_EQ(Read(buffer + "仓库.cds"), "stores\r\n");
    // lines() keeps the marker's lines after a receive; index 5 is the file count.
    EXPECT_EQ(disk.lines().value(5), "2");

    // Same connection, another marker: the key changes, so the message sent above is not seen.
    disk.setMarker("VexaDressBData");
    EXPECT_FALSE(disk.HasMessage(kStore3)) << "another marker is another message";
    EXPECT_FALSE(disk.VerifyUser(kStore3));
}

TEST_F(DiskExchange, RefusesWithTheTransportsMessages)
{
    // A transport folder that does not exist is refused as soon as the connection is built.
    EXPECT_EQ(ErrorOf([&] { TDiskConnection disk(root.filePath("nowhere")); }), "系统工作缓存目录不存在！");

    TDiskConnection disk(transport);
    disk.setMarker("VexaDressBData");
    // Before Connect, each of these five operations fails with the same message.
    for (const auto &op : std::initializer_list<std::function<void()>>{
             [&] { disk.SendPackage(kStore3); }, [&] { disk.HasMessage(kStore3); },
             [&] { disk.VerifyUser(kStore3); }, [&] { disk.ReceivePackage(kStore3, buffer); },
             [&] { disk.DeleteMessages(kStore3); }})
        EXPECT_EQ(ErrorOf(op), "没有连线，发送失败！");

    disk.Connect();
    EXPECT_EQ(ErrorOf([&] { disk.ReceivePackage(kStore3, root.filePath("missing")); }), "目录不存在！");
    // With no marker for this key, the error names the marker path it looked for.
    EXPECT_EQ(ErrorOf([&] { disk.ReceivePackage(kStore3, buffer); }),
              "接收目录文件不存在!文件名:" + transport + "VexaDressBData-001-3.Txt");
    disk.attachments() = {packages + "absent.cds"};
    EXPECT_EQ(ErrorOf([&] { disk.SendPackage(kStore3); }), "附件不存在！" + packages + "absent.cds");
    // A missing attachment stops the send before any marker is written.
    EXPECT_FALSE(QFileInfo::exists(transport + "VexaDressBData-001-3.Txt"));
}

TEST_F(DiskExchange, WrongCredentialsStoreNothing)
{
    Send(kStore3, MakePackages(packages, {{"仓库.cds", "new"}}));
    Write(buffer + "仓库.cds", "old");

    TDiskConnection disk(transport);
    disk.setMarker("VexaDressBData");
    disk.Connect();
    TMessageCredentials wrong = kStore3;
    wrong.password = "0000";
    // A wrong password fails the receive with a verification error and leaves the buffer's old
    // file in place.
    EXPECT_EQ(ErrorOf([&] { disk.ReceivePackage(wrong, buffer); }), "用户验证失败!");
    EXPECT_FALSE(disk.VerifyUser(wrong));
    // The failed attempt leaves the message in place for the right credentials.
    EXPECT_TRUE(disk.VerifyUser(kStore3));
    EXPECT_EQ(Snapshot(buffer), (QMap<QString, QByteArray>{{"仓库.cds", "old"}}));
}

TEST_F(DiskExchange, TwoStoresPackagesOfOneNameNeverMix)
{
    // Joined without a separator, account 001 with store 13 and account 0011 with store 3 would
    // both read 00113; each must still get its own package.
    const TMessageCredentials store4{"store4", "pw4", "001", "4"};
    const TMessageCredentials store13{"store13", "pw13", "001", "13"};
    const TMessageCredentials acc0011store3{"x", "y", "0011", "3"};
    Send(kStore3, MakePackages(packages + "3/", {{"仓库.cds", "for store 3"}}));
    Send(store4, MakePackages(packages + "4/", {{"仓库.cds", "for store 4"}}));
    Send(store13, MakePackages(packages + "13/", {{"仓库.cds", "for 001 store 13"}}));
    Send(acc0011store3, MakePackages(packages + "0011/", {{"仓库.cds", "for 0011 store 3"}}));

    TDiskConnection disk(transport);
    disk.setMarker("VexaDressBData");
    disk.Connect();
    const std::pair<TMessageCredentials, QByteArray> cases[] = {
        {kStore3, "for store 3"}, {store4, "for store 4"}, {store13, "for 001 store 13"}, {acc0011store3, "for 0011 store 3"}};
    for (const auto &[who, expected] : cases) {
        QTemporaryDir target;
        // Each store receives into a fresh folder, so a file left there by another store could not
        // make a check pass.
        disk.ReceivePackage(who, target.path());
        EXPECT_EQ(Read(target.filePath("仓库.cds")), expected) << who.storeKey.toStdString();
    }
}

TEST_F(DiskExchange, ReceiveReplacesNamesOfAnyCaseAndKeepsTheOtherFiles)
{
    Send(kStore3, MakePackages(packages, {{"Sell.cds", "new sale"}}), "VexaDressNSell");
    // The buffer holds the same name in another case, plus an unrelated file.
    Write(buffer + "sell.CDS", "old sale");
    Write(buffer + "仓库.cds", "kept");

    TDiskConnection disk(transport);
    disk.setMarker("VexaDressNSell");
    disk.Connect();
    disk.ReceivePackage(kStore3, buffer);
    // The differently cased old file is gone, the new name holds the new content, and the
    // unrelated file is untouched.
    EXPECT_EQ(Snapshot(buffer), (QMap<QString, QByteArray>{{"Sell.cds", "new sale"}, {"仓库.cds", "kept"}}));
}

// A copy that keeps no key folder writes its files beside the marker, in any case.
TEST_F(DiskExchange, ReadsAMarkerOfAnyCaseWithItsFilesBesideIt)
{
    // The marker and the file name are written in capitals, and the file lies in the transport
    // folder itself, not in a key folder.
    Write(transport + "VEXADRESSNSELL-001-3.TXT", "store3\r\n" + kStore3.password.toLatin1() + "\r\n001\r\n3\r\n2024.03.01 "
                                                 "20:00:00\r\n1\r\nSell.cds\r\n");
    Write(transport + "SELL.CDS", "sales");
    TDiskConnection disk(transport);
    disk.setMarker("VexaDressNSell");
    disk.Connect();
    EXPECT_TRUE(disk.HasMessage(kStore3));
    disk.ReceivePackage(kStore3, buffer);
    EXPECT_EQ(Read(buffer + "Sell.cds"), "sales");
}

// A marker written by someone else may name any path: only bare names the exchange expects are
// taken, and a refused message writes nothing anywhere.
TEST_F(DiskExchange, ReceivesOnlyBareExpectedNames)
{
    // Marker lines up to the timestamp; each round appends a count of 2, Sell.cds and one name
    // from the list.
    const QByteArray head = "store3\r\n" + kStore3.password.toLatin1() + "\r\n001\r\n3\r\n2024.03.01 20:00:00\r\n";
    Write(transport + "VexaDressNSell-001-3/Sell.cds", "sales");
    // A file of that name does exist in the key folder, so refusing the bare name depends only on
    // the accepted list.
    Write(transport + "VexaDressNSell-001-3/evil.sh", "rm");
    // A parent step, a subfolder, a backslash step, a drive prefix, a bare parent, and a bare name
    // outside the accepted list.
    const QString names[] = {"../evil.sh", "sub/evil.sh", "..\\evil.sh", "C:evil.sh", "..", "evil.sh"};
    for (const QString &name : names) {
        Write(transport + "VexaDressNSell-001-3.Txt", head + "2\r\nSell.cds\r\n" + name.toUtf8() + "\r\n");
        TDiskConnection disk(transport);
        disk.setMarker("VexaDressNSell");
        disk.setAcceptedNames({"Sell.cds"});
        disk.Connect();
        // The whole message is refused: Sell.cds, valid on its own, is not written either.
        EXPECT_TRUE(ErrorOf([&] { disk.ReceivePackage(kStore3, buffer); }).startsWith("收到的文件名不是本系统的数据包"))
            << name.toStdString();
        EXPECT_TRUE(Snapshot(buffer).isEmpty()) << name.toStdString();
    }
    // Nothing was written beside the temporary root's folders or in the transport folder itself.
    EXPECT_FALSE(QFileInfo::exists(root.filePath("evil.sh")));
    EXPECT_FALSE(QFileInfo::exists(transport + "evil.sh"));
}

// A send that stops between its files and its marker (a crash, a full disk) leaves no message
// that looks complete: the old one is gone, the new one has no marker yet.
TEST_F(DiskExchange, ASendStoppedBeforeItsMarkerLeavesNoCompleteMessage)
{
    struct Crash {};
    // Throwing from filesWritten stops SendPackage after the attachments are copied and before the
    // marker is written.
    struct CrashingDisk : TDiskConnection {
        using TDiskConnection::TDiskConnection;
        void filesWritten() override { throw Crash(); }
    };
    Send(kStore3, MakePackages(packages, {{"仓库.cds", "first"}}));
    Write(buffer + "仓库.cds", "as before");

    CrashingDisk crashing(transport);
    crashing.setMarker("VexaDressBData");
    crashing.Connect();
    crashing.attachments() = MakePackages(packages, {{"仓库.cds", "second"}, {"款式.cds", "styles"}});
    EXPECT_THROW(crashing.SendPackage(kStore3), Crash);

    TDiskConnection disk(transport);
    disk.setMarker("VexaDressBData");
    disk.Connect();
    // The first send's marker is gone and no new one exists, so this key has no message.
    EXPECT_FALSE(disk.HasMessage(kStore3));
    EXPECT_FALSE(disk.VerifyUser(kStore3));
    EXPECT_FALSE(ErrorOf([&] { disk.ReceivePackage(kStore3, buffer); }).isEmpty());
    // The buffer keeps its earlier file.
    EXPECT_EQ(Snapshot(buffer), (QMap<QString, QByteArray>{{"仓库.cds", "as before"}}));

    // The next send starts clean and is whole.
    Send(kStore3, MakePackages(packages, {{"仓库.cds", "third"}}));
    disk.ReceivePackage(kStore3, buffer);
    EXPECT_EQ(Read(buffer + "仓库.cds"), "third");
    // Only the third send's marker and file remain; the styles file from the stopped send is gone.
    EXPECT_EQ(Snapshot(transport).keys(), QStringList({"VexaDressBData-001-3.Txt", "VexaDressBData-001-3/仓库.cds"}));
}

// A message whose listed file is missing is refused whole: nothing of it reaches the buffer.
TEST_F(DiskExchange, AMessageMissingAFileLeavesTheBufferAsItWas)
{
    Send(kStore3, MakePackages(packages, {{"仓库.cds", "new stores"}, {"款式.cds", "new styles"}}));
    // One listed file is removed after the send, so the marker names a file that is no longer
    // there.
    QFile::remove(transport + "VexaDressBData-001-3/款式.cds");
    Write(buffer + "仓库.cds", "old stores");

    TDiskConnection disk(transport);
    disk.setMarker("VexaDressBData");
    disk.Connect();
    EXPECT_TRUE(ErrorOf([&] { disk.ReceivePackage(kStore3, buffer); }).startsWith("接收目录文件不存在!文件名:"));
    EXPECT_EQ(Snapshot(buffer), (QMap<QString, QByteArray>{{"仓库.cds", "old stores"}}));
    // Besides the unchanged buffer, the root holds only the three folders the fixture made.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"buffer", "packages", "transport"}))
        << "no staging folder is left behind";
}
