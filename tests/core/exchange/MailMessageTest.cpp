/*
 * Tests mail messages that carry exchange files. BuildMailMessage turns a TOutgoingMail into raw
 * bytes, ReadReceivedMail parses bytes back into a TReceivedMail whose whole() and defect report
 * damage, and ReadMailHeaders reads only the header block. The checks cover an exact round trip,
 * messages cut short or altered on the way, and attachment names in the encodings other mail
 * programs write.
 */
#include "core/exchange/MailMessage.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

// Forty rounds of every byte value from 0 to 255 make 10240 bytes, so NUL, CR, LF and high bytes
// must all survive the encoding unchanged.
QByteArray AllBytes()
{
    QByteArray bytes;
    for (int round = 0; round < 40; ++round)
        for (int i = 0; i < 256; ++i)
            bytes += char(i);
    return bytes;
}

// The attachments are chosen as edge cases: binary data, text with lone-dot lines, a line starting
// with "From" and no final newline, and an empty file whose name holds a space and parentheses.
TOutgoingMail SampleMail()
{
    TOutgoingMail mail;
    mail.subject = "VexaDressBData-001-3";
    mail.address = "shop@example.com";
    mail.lines = {"店长", "5f4dcc3b", "001", "3", "2024.03.01 20:00:00"};
    mail.sequence = 7;
    mail.attachments = {{"仓库.cds", AllBytes()},
                        {"Sell.cds", ".\r\n..\r\nFrom the start\r\n.\r\nend without newline"},
                        {"VIP客户 (2).cds", QByteArray()}};
    return mail;
}

// Encodes text as GBK, to build names the way programs that do not use UTF-8 write them.
QByteArray Gbk(const QString &text)
{
    QStringEncoder gbk("GBK");
    return gbk.encode(text);
}

} // namespace

TEST(MailMessage, ReadsBackWhatItBuiltByteForByte)
{
    const TOutgoingMail sent = SampleMail();
    const QByteArray bytes = BuildMailMessage(sent);
    const TReceivedMail got = ReadReceivedMail(bytes);
    EXPECT_TRUE(got.whole()) << got.defect.toStdString();
    EXPECT_EQ(got.subject, sent.subject);
    EXPECT_EQ(got.sequence, 7);
    EXPECT_EQ(got.lines, sent.lines);
    ASSERT_EQ(got.attachments.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(got.attachments[i].name, sent.attachments[i].name);
        EXPECT_EQ(got.attachments[i].data, sent.attachments[i].data) << i;
    }
    // Both name forms are there for clients that read only one.
    const QByteArray lower = bytes.toLower();
    EXPECT_TRUE(lower.contains("filename*=utf-8''%e4%bb%93%e5%ba%93.cds"));
    EXPECT_TRUE(lower.contains("name=\"=?utf-8?b?"));
    // Splitting on LF leaves an empty piece after the final line break, and every other piece must
    // end in CR.
    for (const QByteArray &line : bytes.split('\n'))
        EXPECT_TRUE(line.isEmpty() || line.endsWith('\r')) << "every line ends in CRLF";

    // Passes only the header block, up to the first blank line and keeping that line's first CRLF
    // (+2), to show the subject and sequence come from the headers alone.
    const TMailHeaders headers = ReadMailHeaders(bytes.left(bytes.indexOf("\r\n\r\n") + 2));
    EXPECT_EQ(headers.subject, sent.subject);
    EXPECT_EQ(headers.sequence, 7);
}

// A message cut anywhere (a connection dropped, a relay's size limit) is never taken as whole.
TEST(MailMessage, AMessageCutAnywhereIsNotWhole)
{
    const QByteArray bytes = BuildMailMessage(SampleMail());
    const qsizetype bodyStart = bytes.indexOf("\r\n\r\n");
    // Cuts the message every 97 bytes, from the first body byte up to 4 bytes before the end, and
    // every cut must be reported as not whole.
    for (qsizetype cut = bodyStart + 4; cut < bytes.size() - 4; cut += 97) {
        const TReceivedMail got = ReadReceivedMail(bytes.left(cut));
        EXPECT_FALSE(got.whole()) << "cut at " << cut << " of " << bytes.size();
    }
}

TEST(MailMessage, AnAttachmentChangedOnTheWayIsNotWhole)
{
    QByteArray bytes = BuildMailMessage(SampleMail());
    // Picks the position 10 bytes past the first blank line after the SHA-256 header and flips it
    // between 'A' and 'B', so the byte always changes. The defect must then name the first
    // attachment.
    const qsizetype at = bytes.indexOf("\r\n\r\n", bytes.indexOf("X-Qelvo-SHA256")) + 10;
    bytes[at] = bytes[at] == 'A' ? 'B' : 'A';
    EXPECT_EQ(ReadReceivedMail(bytes).defect, "附件不完整：仓库.cds");
}

// Names as other mail programs write them: RFC 2231 and RFC 2047 in GBK or UTF-8, or raw GBK.
TEST(MailMessage, ChineseNamesInEveryCommonForm)
{
    const QByteArray gbkName = Gbk("销售单.cds");
    const QByteArray gbkPercent = gbkName.toPercentEncoding();
    // The forms are RFC 2231 in GBK and in UTF-8, RFC 2047 in GBK and in UTF-8, a gb2312 name
    // carried on Content-Type with a bare disposition, and raw GBK bytes in quotes.
    const QByteArray forms[] = {
        "Content-Disposition: attachment; filename*=GBK''" + gbkPercent,
        "Content-Disposition: attachment; filename*=utf-8''" + QString("销售单.cds").toUtf8().toPercentEncoding(),
        "Content-Disposition: attachment; filename=\"=?GBK?B?" + gbkName.toBase64() + "?=\"",
        "Content-Disposition: attachment; filename=\"=?UTF-8?B?" + QString("销售单.cds").toUtf8().toBase64() + "?=\"",
        "Content-Type: application/octet-stream; name=\"=?gb2312?B?" + gbkName.toBase64() + "?=\"\r\n"
        "Content-Disposition: attachment",
        "Content-Disposition: attachment; filename=\"" + gbkName + "\"",
    };
    for (const QByteArray &form : forms) {
        // A minimal multipart message: the GBK text part supplies the two lines, and the
        // attachment is "sales" encoded as base64.
        const QByteArray message = "From: a@b\r\nSubject: VexaDressNSell-001-3\r\nMIME-Version: 1.0\r\n"
                                   "Content-Type: multipart/mixed; boundary=\"XX\"\r\n\r\n"
                                   "--XX\r\nContent-Type: text/plain; charset=gbk\r\n\r\n" + Gbk("店长") + "\r\npw\r\n"
                                   "--XX\r\n" + form + "\r\nContent-Transfer-Encoding: base64\r\n\r\n"
                                   + QByteArray("sales").toBase64() + "\r\n--XX--\r\n";
        const TReceivedMail got = ReadReceivedMail(message);
        EXPECT_TRUE(got.whole()) << form.toStdString() << " " << got.defect.toStdString();
        ASSERT_EQ(got.attachments.size(), 1) << form.toStdString();
        EXPECT_EQ(got.attachments[0].name, "销售单.cds") << form.toStdString();
        EXPECT_EQ(got.attachments[0].data, "sales");
        EXPECT_EQ(got.lines, QStringList({"店长", "pw"}));
    }
}
