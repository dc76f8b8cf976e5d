#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The MIME form of a transport message. The subject is the message key; the first text part
// holds the header lines (user, password, account code, store key, sending time); every package
// file is an attachment in base64, its name in RFC 2231 (filename*) and RFC 2047 (name) form so
// that Chinese names survive any mail client. Beside what any mail reader understands, each
// message carries what lets the receiver tell that it is whole and which is newest:
//   X-Qelvo-Sequence     one more than the highest of its key in the mailbox when it was sent
//   X-Qelvo-Attachments  the number of attachments
//   size=… (RFC 2183) and X-Qelvo-SHA256 on every attachment

struct TMailAttachment {
    QString name;
    QByteArray data;
};

struct TOutgoingMail {
    QString subject;
    QString address;        // sender, reply-to and recipient: the shared mailbox
    QStringList lines;
    qint64 sequence = 0;
    QDateTime date = QDateTime::currentDateTime();
    QList<TMailAttachment> attachments;
};

// The message as sent, lines ending in CRLF.
QByteArray BuildMailMessage(const TOutgoingMail &mail);

struct TMailHeaders {
    QString subject;
    std::optional<qint64> sequence;
};

// The subject and sequence of a message's header block (what POP3 TOP n 0 returns).
TMailHeaders ReadMailHeaders(const QByteArray &headerBlock);

struct TReceivedMail {
    QString subject;
    std::optional<qint64> sequence;
    QStringList lines;                   // of every text part that is not an attachment, in order
    QList<TMailAttachment> attachments;  // names as they came, decoded from GBK or UTF-8
    QString defect;                      // empty when the message is whole, else what is wrong
    bool whole() const { return defect.isEmpty(); }
};

// Reads a received message. Never throws and never trusts the input: a truncated or malformed
// message, an attachment whose size or digest is not the declared one, or fewer attachments
// than declared comes back with a defect.
TReceivedMail ReadReceivedMail(const QByteArray &message);
