/*
 * Implements the mail transport with a POP3 session for reading and an SMTP session for sending,
 * both using one mailbox address. A message is found by a subject equal to the key and ranked by a
 * sequence number read from its headers. scan lists the mailbox and caches each uid's subject and
 * sequence; newest and fetch build on it. The POP3 connection count taken at each scan lets fetch
 * and delete refuse to act after a reconnect, when old message numbers no longer hold. guarded
 * turns protocol errors into AppError and keeps the technical detail for lastFailureDetail.
 */
#include "core/exchange/EMailConnection.h"
#include "core/exchange/MailMessage.h"
#include "core/exchange/MailProtocols.h"
#include "core/exchange/PackageFolder.h"
#include "core/foundation/Utils.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

int ParsePort(const QString &text)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    // Accepts only 1 to 65535 after trimming; a blank or non-numeric port throws a protocol error,
    // which guarded reports as a connect failure.
    if (!ok || port <= 0 || port > 65535)
        throw TMailProtocolError(QStringLiteral("端口号无效"), QStringLiteral("port \"") + text + QLatin1Char('"'));
    return port;
}

// Compares case-insensitively; only the subject is trimmed.
bool SameKey(const QString &subject, const QString &key) { return subject.trimmed().toUpper() == key.toUpper(); }

const QString kConnectionRenewed = QStringLiteral("与收信服务器的连接中断过，邮件列表已失效，请重新操作！");

} // namespace

TEMailConnection::TEMailConnection(const TEmailSetup *setup)
{
    if (!setup || setup->Pop3UserEmail.trimmed().isEmpty())
        throw AppError(QStringLiteral("发送或者接收地址为空，TEmailDressConnection对象创建失败！"));
    // Keeps a trimmed copy of the setup in the member rather than the pointer.
    m_setup = setup->Trimmed();
}

TEMailConnection::~TEMailConnection()
{
    // Closes both sessions and swallows any error, so nothing escapes the destructor.
    try {
        closeSessions();
    } catch (...) {
    }
}

template <class F>
auto TEMailConnection::guarded(const QString &message, F &&step) -> decltype(step())
{
    // Stores the protocol message with its detail in m_detail, then throws AppError with the given
    // message, or with the protocol message when none is given.
    try {
        return step();
    } catch (const TMailProtocolError &e) {
        m_detail = e.detail().isEmpty() ? e.message() : e.message() + QStringLiteral(" (") + e.detail() + QLatin1Char(')');
        throw AppError(message.isEmpty() ? e.message() : message);
    }
}

void TEMailConnection::closeSessions()
{
    // The sessions are moved out and the header cache cleared before closing, so the members are
    // already empty if a close throws.
    std::unique_ptr<TPop3Client> pop3 = std::move(m_pop3);
    std::unique_ptr<TSmtpClient> smtp = std::move(m_smtp);
    m_headersByUid.clear();
    if (smtp)
        smtp->close();
    if (pop3)
        pop3->close();
}

void TEMailConnection::doConnect()
{
    try {
        // A protocol error while closing an old session is ignored; other exception types still
        // propagate.
        closeSessions();
    } catch (const TMailProtocolError &) {
        // The old session is gone either way.
    }
    m_detail.clear();
    const TEmailSetup &s = m_setup;
    guarded(QStringLiteral("收信服务器(Pop3)连接失败！"), [&] {
        m_pop3 = std::make_unique<TPop3Client>(TMailServer{s.Pop3ServerName, ParsePort(s.Pop3ServerPort), s.Pop3User,
                                                           s.Pop3Password, s.Pop3Security, s.VerifyCertificate, s.CaFile});
        m_pop3->open();
    });
    // If SMTP fails after POP3 opened, both sessions are dropped before rethrowing, so no
    // half-open pair is kept.
    try {
        guarded(QStringLiteral("发信服务器(SMTP)连接失败！"), [&] {
            m_smtp = std::make_unique<TSmtpClient>(TMailServer{s.SMTPServerName, ParsePort(s.SMTPServerPort), s.SMTPUser,
                                                               s.SMTPPassword, s.SMTPSecurity, s.VerifyCertificate,
                                                               s.CaFile});
            m_smtp->open();
        });
    } catch (...) {
        m_smtp.reset();
        m_pop3.reset();
        throw;
    }
}

void TEMailConnection::doDisconnect()
{
    std::unique_ptr<TPop3Client> pop3 = std::move(m_pop3);
    std::unique_ptr<TSmtpClient> smtp = std::move(m_smtp);
    m_headersByUid.clear();
    // POP3 is closed under guarded; when that throws, SMTP is still closed before the error goes
    // on.
    try {
        if (pop3)
            guarded(QStringLiteral("收信服务器(Pop3)断开失败！"), [&] { pop3->close(); });
    } catch (...) {
        if (smtp)
            smtp->close();
        throw;
    }
    if (smtp)
        smtp->close();
}

QList<TEMailConnection::Found> TEMailConnection::scan(const QString &key)
{
    const QList<TPop3Client::Entry> entries = guarded(QString(), [&] { return m_pop3->list(); });
    // The connection count taken here is what fetch and deletion compare against later.
    m_scanConnections = m_pop3->connections();
    QList<Found> found;
    for (const TPop3Client::Entry &entry : entries) {
        std::pair<QString, qint64> headers;
        // A cached uid skips the TOP request; messages without a uid are read on every scan and
        // never cached. A missing sequence is stored as -1.
        if (!entry.uid.isEmpty() && m_headersByUid.contains(entry.uid)) {
            headers = m_headersByUid.value(entry.uid);
        } else {
            const TMailHeaders read = ReadMailHeaders(guarded(QString(), [&] { return m_pop3->top(entry.number); }));
            headers = {read.subject, read.sequence.value_or(-1)};
            if (!entry.uid.isEmpty())
                m_headersByUid.insert(entry.uid, headers);
        }
        if (SameKey(headers.first, key))
            found.append({entry.number, entry.uid, headers.second});
    }
    // If the client reconnected during the listing, the numbers may come from two sessions, so the
    // scan fails.
    if (m_pop3->connections() != m_scanConnections)
        throw AppError(kConnectionRenewed);
    return found;
}

std::optional<TEMailConnection::Found> TEMailConnection::newest(const QString &key)
{
    std::optional<Found> best;
    // The highest sequence wins, and on equal sequences the higher message number wins: sequence 3
    // at number 5 and sequence 3 at number 7 pick number 7.
    for (const Found &f : scan(key))
        if (!best || f.sequence > best->sequence || (f.sequence == best->sequence && f.number > best->number))
            best = f;
    return best;
}

TReceivedMail TEMailConnection::fetch(const Found &message, const QString &key)
{
    if (m_pop3->connections() != m_scanConnections)
        throw AppError(kConnectionRenewed);
    const QByteArray bytes = guarded(QString(), [&] { return m_pop3->retrieve(message.number); });
    TReceivedMail mail = ReadReceivedMail(bytes);
    // The number must still name the message that was listed.
    if (m_pop3->connections() != m_scanConnections || !SameKey(mail.subject, key)
        || mail.sequence.value_or(-1) != message.sequence)
        throw AppError(kConnectionRenewed);
    return mail;
}

void TEMailConnection::doSendPackage(const TMessageCredentials &who)
{
    const QString key = messageKey(who);
    const QStringList names = checkedAttachmentNames();
    TOutgoingMail mail;
    for (int i = 0; i < names.size(); ++i) {
        QFile file(attachments().at(i));
        if (!file.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("附件不存在！") + QDir::toNativeSeparators(attachments().at(i)));
        mail.attachments.append({names.at(i), file.readAll()});
    }
    // The new sequence is one above the highest seen for the key, or 1 when none is found;
    // sequences 2 and 5 give 6.
    qint64 highest = 0;
    for (const Found &f : scan(key))
        highest = std::max(highest, f.sequence);
    mail.subject = key;
    mail.address = m_setup.Pop3UserEmail;
    mail.sequence = highest + 1;
    mail.date = QDateTime::currentDateTime();
    // Unlike the disk marker, the mail's header lines carry no file count or names; the
    // attachments carry the names.
    mail.lines = {who.userName, who.password, who.accCode, who.storeKey, mail.date.toString(DateTimeFormat())};
    setLines(mail.lines);
    const QByteArray message = BuildMailMessage(mail);
    // The mail is sent from and to the POP3 user's address, the same mailbox that scan lists.
    guarded(QString(), [&] { m_smtp->send(m_setup.Pop3UserEmail, m_setup.Pop3UserEmail, message); });
}

void TEMailConnection::doDeleteMessages(const TMessageCredentials &who)
{
    const QString key = messageKey(who);
    QList<Found> ours;
    // Each message of the key is retrieved in full, and only those carrying the caller's
    // credentials are deleted.
    for (const Found &f : scan(key))
        if (CarriesCredentials(fetch(f, key).lines, who))
            ours << f;
    const QString refused = QStringLiteral("邮件删除失败！[") + marker() + QLatin1Char(']');
    for (const Found &f : ours) {
        // Deletion stops if the session changed since the scan, since the numbers would no longer
        // match.
        if (m_pop3->connections() != m_scanConnections)
            throw AppError(refused);
        guarded(refused, [&] { m_pop3->remove(f.number); });
        m_headersByUid.remove(f.uid);
    }
}

bool TEMailConnection::doHasMessage(const TMessageCredentials &who) { return !scan(messageKey(who)).isEmpty(); }

bool TEMailConnection::doVerifyUser(const TMessageCredentials &who)
{
    const QString key = messageKey(who);
    const std::optional<Found> message = newest(key);
    if (!message)
        return false;
    setLines(fetch(*message, key).lines);
    return CarriesCredentials(lines(), who);
}

void TEMailConnection::doReceivePackage(const TMessageCredentials &who, const QString &targetFolder)
{
    const QString target = WithTrailingSeparator(targetFolder);
    if (target.isEmpty() || !QFileInfo(target).isDir())
        throw AppError(QStringLiteral("目录不存在！"));
    const QString key = messageKey(who);
    const std::optional<Found> message = newest(key);
    // When no message exists for the key, this returns without writing anything or throwing.
    if (!message)
        return;
    const TReceivedMail mail = fetch(*message, key);
    setLines(mail.lines);
    checkCredentials(who);
    // Credentials are checked before completeness, and every name is checked before any file is
    // written.
    if (!mail.whole())
        throw AppError(QStringLiteral("收到的邮件不完整，没有保存任何文件：") + mail.defect);
    QStringList names;
    for (const TMailAttachment &file : mail.attachments) {
        checkReceivedName(file.name);
        if (names.contains(file.name, Qt::CaseInsensitive))
            throw AppError(QStringLiteral("收到的邮件有重名的附件：") + file.name);
        names << file.name;
    }
    TStagedFolder staged(target);
    for (const TMailAttachment &file : mail.attachments)
        WriteFileDurably(staged.filePath(file.name), file.data);
    staged.commit();
}

// Connects and disconnects once. On AppError it returns false and, when detail is given, fills it
// with the message plus the connection's protocol detail if there is one.
bool TestMailConnection(const TEmailSetup &setup, QString *detail)
{
    const TEmailSetup trimmed = setup.Trimmed();
    std::unique_ptr<TEMailConnection> connection;
    try {
        connection = std::make_unique<TEMailConnection>(&trimmed);
        connection->Connect();
        connection->Disconnect();
        return true;
    } catch (const AppError &e) {
        if (detail)
            *detail = connection && !connection->lastFailureDetail().isEmpty()
                ? e.message() + QLatin1Char('\n') + connection->lastFailureDetail()
                : e.message();
        return false;
    }
}
