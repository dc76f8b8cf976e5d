/*
 * Implements the transport-independent half of a connection: the message key, the bare-name check
 * and the connected flag. Every public operation except Connect and Disconnect requires a
 * connection before forwarding to the transport's do-method. It also holds the header-line
 * credential check used by verify and receive, and the filter on names a received message may
 * write. A further check validates the files to attach before a send.
 */
#include "core/exchange/Connection.h"
#include "core/foundation/AppError.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

// Only ASCII letters and digits pass, and an empty part is refused, so a blank account code or
// store key never yields a key.
bool IsKeyPart(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
              || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))))
            return false;
    return true;
}

} // namespace

QString MessageKey(const QString &marker, const QString &accCode, const QString &storeKey)
{
    // Account code and store key are trimmed before the check, but the marker is checked as given.
    // For example, marker VexaDressBData with account " 001 " and store "3" gives
    // VexaDressBData-001-3.
    const QString acc = accCode.trimmed();
    const QString store = storeKey.trimmed();
    if (!IsKeyPart(marker) || !IsKeyPart(acc) || !IsKeyPart(store))
        throw AppError(QStringLiteral("帐套编码和仓库号只能由字母或数字组成，且不能为空！\r帐套编码：") + acc
                       + QStringLiteral("\r仓库号：") + store);
    const QChar separator = QLatin1Char(kMessageKeySeparator);
    return marker + separator + acc + separator + store;
}

bool IsBarePackageName(const QString &name)
{
    // Refuses empty names, "." and "..", names over 200 characters, leading or trailing
    // whitespace, control characters, DEL, both slashes and the colon.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.size() > 200)
        return false;
    if (name.trimmed() != name)
        return false;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':'))
            return false;
    }
    return true;
}

TConnection::~TConnection() = default;

QString TConnection::messageKey(const TMessageCredentials &who) const
{
    return MessageKey(m_marker, who.accCode, who.storeKey);
}

void TConnection::Connect()
{
    // The flag is cleared first and set only after doConnect returns, so a connect that throws
    // leaves the transport disconnected.
    m_connected = false;
    doConnect();
    m_connected = true;
}

void TConnection::Disconnect()
{
    // The flag is cleared only after doDisconnect returns; if it throws, the transport still
    // counts as connected.
    doDisconnect();
    m_connected = false;
}

namespace {

void RequireConnected(bool connected)
{
    if (!connected)
        throw AppError(QStringLiteral("没有连线，发送失败！"));
}

} // namespace

void TConnection::SendPackage(const TMessageCredentials &who)
{
    RequireConnected(m_connected);
    doSendPackage(who);
}

void TConnection::DeleteMessages(const TMessageCredentials &who)
{
    RequireConnected(m_connected);
    doDeleteMessages(who);
}

bool TConnection::VerifyUser(const TMessageCredentials &who)
{
    RequireConnected(m_connected);
    return doVerifyUser(who);
}

bool TConnection::HasMessage(const TMessageCredentials &who)
{
    RequireConnected(m_connected);
    return doHasMessage(who);
}

void TConnection::ReceivePackage(const TMessageCredentials &who, const QString &targetFolder)
{
    RequireConnected(m_connected);
    doReceivePackage(who, targetFolder);
}

bool TConnection::CarriesCredentials(const QStringList &lines, const TMessageCredentials &who)
{
    // Fewer than four lines never match, and lines after the fourth are ignored. Both sides are
    // trimmed and compared case-sensitively.
    if (lines.size() < 4)
        return false;
    const QString expected[4] = {who.userName.trimmed(), who.password.trimmed(), who.accCode.trimmed(),
                                 who.storeKey.trimmed()};
    for (int i = 0; i < 4; ++i)
        if (lines.at(i).trimmed() != expected[i])
            return false;
    return true;
}

void TConnection::checkCredentials(const TMessageCredentials &who) const
{
    if (!CarriesCredentials(m_lines, who))
        throw AppError(QStringLiteral("用户验证失败!"));
}

void TConnection::checkReceivedName(const QString &name) const
{
    // An empty accepted list lets any bare name through; otherwise the name must be in the list,
    // ignoring case.
    const bool accepted = m_acceptedNames.isEmpty() || m_acceptedNames.contains(name, Qt::CaseInsensitive);
    if (!IsBarePackageName(name) || !accepted)
        throw AppError(QStringLiteral("收到的文件名不是本系统的数据包，已拒绝接收：") + name);
}

// Duplicates are found on lower-cased names, so "A.cds" and "a.cds" clash. The names keep
// attachment order, so name i belongs to attachments().at(i) in the senders.
QStringList TConnection::checkedAttachmentNames() const
{
    QStringList names;
    QSet<QString> seen;
    for (const QString &path : m_attachments) {
        const QFileInfo info(path);
        if (!info.isFile())
            throw AppError(QStringLiteral("附件不存在！") + QDir::toNativeSeparators(path));
        const QString name = info.fileName();
        if (!IsBarePackageName(name))
            throw AppError(QStringLiteral("附件文件名无效：") + name);
        if (seen.contains(name.toLower()))
            throw AppError(QStringLiteral("附件重名：") + name);
        seen.insert(name.toLower());
        names << name;
    }
    return names;
}
