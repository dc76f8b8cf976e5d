/*
 * Speaks POP3 and SMTP through libcurl for the exchange mail. CurlSession owns one easy handle
 * from open() to close(), and before each transfer prepare() resets the handle and sets the URL,
 * login, TLS and timeouts. perform() then runs the transfer, collects the reply into received,
 * counts new connections and turns a failure into a TMailProtocolError with user text and a detail
 * with the password masked. TPop3Client issues one command per transfer on that handle, and
 * TSmtpClient uploads a built message to a single recipient. open() must come before any command;
 * a failed open() drops the handle again.
 */
#include "core/exchange/MailProtocols.h"
#include "core/exchange/MailLibraries.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// The largest message a session takes in; a package set is a few megabytes.
constexpr qsizetype kMaxMessageBytes = qsizetype(512) << 20;

// Gives the user-facing cause appended to a failure prefix; any code not listed reads as a general
// communication error.
QString Reason(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("找不到服务器");
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("无法连接服务器");
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("服务器没有响应");
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("账号或密码错误");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return QStringLiteral("服务器证书验证失败");
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("加密连接失败");
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("服务器不支持加密连接");
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("连接中断");
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_QUOTE_ERROR:
    case CURLE_SEND_FAIL_REWIND:
        return QStringLiteral("服务器拒绝了请求");
    case CURLE_FILESIZE_EXCEEDED:
    case CURLE_WRITE_ERROR:
        return QStringLiteral("邮件过大");
    default:
        return QStringLiteral("通讯错误");
    }
}

// An IPv6 literal is bracketed for the URL: "::1" becomes "[::1]", while a host name or an already
// bracketed address stays as it is.
QByteArray HostForUrl(const QString &host)
{
    const QByteArray h = host.toUtf8();
    return h.contains(':') && !h.startsWith('[') ? '[' + h + ']' : h;
}

// Declared here because prepare() and TSmtpClient::send install them before their definitions.
size_t Collect(char *data, size_t size, size_t count, void *user);
size_t Supply(char *buffer, size_t size, size_t count, void *user);

// One easy handle kept from open() to close(): libcurl reuses its connection for every
// transfer with the same server and options, so the POP3 session (and its message numbers and
// deletions) lasts as long as the handle.
struct CurlSession {
    TMailServer server;
    QByteArray plainScheme, tlsScheme;
    CURL *handle = nullptr;
    // New connections libcurl made over the session; more than one means the server session was
    // opened again.
    int connections = 0;
    char errors[CURL_ERROR_SIZE] = {};
    // The reply of the last transfer only; perform() clears it before each one.
    QByteArray received;
    // Set by Collect when the size limit stops a transfer, so perform() can report the message as
    // too large rather than as a write error.
    bool tooLarge = false;
    // The message being sent and how much of it Supply has handed out so far.
    QByteArray upload;
    qsizetype uploaded = 0;

    CurlSession(const TMailServer &s, const char *plain, const char *tls) : server(s), plainScheme(plain), tlsScheme(tls) {}
    ~CurlSession() { finish(); }

    bool isOpen() const { return handle != nullptr; }

    // Any earlier handle is dropped first, so start() can be called again after a failed or closed
    // session.
    void start()
    {
        EnsureMailLibraries();
        finish();
        handle = curl_easy_init();
        if (!handle)
            throw TMailProtocolError(QStringLiteral("通讯错误"), QStringLiteral("curl_easy_init failed"));
        connections = 0;
    }

    void finish()
    {
        if (handle)
            curl_easy_cleanup(handle);
        handle = nullptr;
    }

    void prepare(const QByteArray &path = QByteArray())
    {
        // Resetting clears the previous command's options, such as a custom request or no-body
        // flag, so each transfer sets all of its own.
        curl_easy_reset(handle);
        const bool implicitTls = server.security == TMailSecurity::ImplicitTls;
        const QByteArray url = (implicitTls ? tlsScheme : plainScheme) + "://" + HostForUrl(server.host) + ':'
            + QByteArray::number(server.port) + '/' + path;
        curl_easy_setopt(handle, CURLOPT_URL, url.constData());
        if (!server.user.isEmpty()) {
            curl_easy_setopt(handle, CURLOPT_USERNAME, server.user.toUtf8().constData());
            curl_easy_setopt(handle, CURLOPT_PASSWORD, server.password.toUtf8().constData());
        }
        // Implicit TLS and required STARTTLS both demand encryption; StartTlsWhenOffered uses it
        // only when the server offers it; any other setting uses none.
        long useSsl = CURLUSESSL_NONE;
        if (server.security == TMailSecurity::StartTlsWhenOffered)
            useSsl = CURLUSESSL_TRY;
        else if (server.security == TMailSecurity::StartTls || implicitTls)
            useSsl = CURLUSESSL_ALL;
        curl_easy_setopt(handle, CURLOPT_USE_SSL, useSsl);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, server.verifyCertificate ? 1L : 0L);
        curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, server.verifyCertificate ? 2L : 0L);
        if (!server.caFile.isEmpty())
            curl_easy_setopt(handle, CURLOPT_CAINFO, server.caFile.toLocal8Bit().constData());
        // Keeps libcurl from using signals for its timeouts, which matters when it runs outside
        // the main thread.
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, 20L);
        // A server that stops sending in the middle of a message is given up after a minute.
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, 60L);
        curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errors);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, Collect);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
    }

    // Returns normally only on success; otherwise throws with failure as the prefix of the user
    // text.
    void perform(const QString &failure)
    {
        errors[0] = '\0';
        received.clear();
        tooLarge = false;
        const CURLcode code = curl_easy_perform(handle);
        long made = 0;
        // Connection counts are added even for a failed transfer, since it may still have
        // connected.
        curl_easy_getinfo(handle, CURLINFO_NUM_CONNECTS, &made);
        connections += int(made);
        if (code == CURLE_OK)
            return;
        QString detail = QString::fromUtf8(curl_easy_strerror(code));
        if (errors[0])
            detail += QStringLiteral(": ") + QString::fromUtf8(errors);
        // The error text can echo the login, so the password is masked before it goes into the
        // exception.
        if (!server.password.isEmpty())
            detail.replace(server.password, QStringLiteral("***"));
        throw TMailProtocolError(failure + (tooLarge ? QStringLiteral("邮件过大") : Reason(code)), detail);
    }
};

// Appends each chunk to received. Returning less than the chunk's size makes libcurl abort, which
// is how a reply over 512 MiB is stopped.
size_t Collect(char *data, size_t size, size_t count, void *user)
{
    auto *session = static_cast<CurlSession *>(user);
    const size_t bytes = size * count;
    if (session->received.size() + qsizetype(bytes) > kMaxMessageBytes) {
        session->tooLarge = true;
        return 0;
    }
    session->received.append(data, qsizetype(bytes));
    return bytes;
}

// Copies as much of the remaining message as fits into libcurl's buffer and moves the offset on;
// returning 0 once all of it is sent ends the upload.
size_t Supply(char *buffer, size_t size, size_t count, void *user)
{
    auto *session = static_cast<CurlSession *>(user);
    const size_t left = size_t(session->upload.size() - session->uploaded);
    const size_t n = std::min(left, size * count);
    memcpy(buffer, session->upload.constData() + session->uploaded, n);
    session->uploaded += qsizetype(n);
    return n;
}

} // namespace

// --- POP3 ------------------------------------------------------------------------------------------

struct TPop3Client::Impl : CurlSession {
    using CurlSession::CurlSession;

    // With no text libcurl sends its default request for the path: a list without a path, a
    // retrieve with a message number. singleLine sets no body, so libcurl expects a one-line
    // reply.
    void command(const QByteArray &text, bool singleLine, const QString &failure, const QByteArray &path = QByteArray())
    {
        prepare(path);
        if (!text.isEmpty())
            curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, text.constData());
        if (singleLine)
            curl_easy_setopt(handle, CURLOPT_NOBODY, 1L);
        perform(failure);
    }
};

TPop3Client::TPop3Client(const TMailServer &server) : d(std::make_unique<Impl>(server, "pop3", "pop3s")) {}

TPop3Client::~TPop3Client() = default;

// The NOOP makes libcurl connect and log in, so wrong credentials fail here rather than on the
// first real command.
void TPop3Client::open()
{
    d->start();
    try {
        d->command("NOOP", true, QStringLiteral("无法登录收信服务器："));
    } catch (...) {
        d->finish();
        throw;
    }
}

// The handle is dropped even when QUIT fails, and only then is the failure rethrown. POP3 applies
// deletions at QUIT, so a refused QUIT may leave them undone.
void TPop3Client::close()
{
    if (!d->isOpen())
        return;
    std::optional<TMailProtocolError> refused;
    try {
        d->command("QUIT", true, QStringLiteral("收信服务器没有确认退出："));
    } catch (const TMailProtocolError &e) {
        refused = e;
    }
    d->finish();
    if (refused)
        throw *refused;
}

bool TPop3Client::isOpen() const { return d->isOpen(); }

int TPop3Client::connections() const { return d->connections; }

// UIDL is tried first and LIST is the fallback, in which case each entry's uid stays empty.
QList<TPop3Client::Entry> TPop3Client::list()
{
    bool withUids = true;
    try {
        d->command("UIDL", false, QStringLiteral("读取邮件列表失败："));
    } catch (const TMailProtocolError &) {
        // A server without UIDL still lists its messages.
        withUids = false;
        d->command(QByteArray(), false, QStringLiteral("读取邮件列表失败："));
    }
    QList<Entry> entries;
    for (const QByteArray &line : d->received.split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(' ');
        bool ok = false;
        // Lines whose first field is not a positive number, such as a status or end line, are
        // skipped. For example "3 abc123" gives message 3 with uid "abc123".
        const int number = fields.value(0).toInt(&ok);
        if (!ok || number <= 0)
            continue;
        entries.append({number, withUids ? QString::fromLatin1(fields.value(1)) : QString()});
    }
    return entries;
}

QByteArray TPop3Client::top(int number)
{
    // TOP n 0 returns only the header block, which ReadMailHeaders reads without downloading
    // attachments.
    d->command("TOP " + QByteArray::number(number) + " 0", false, QStringLiteral("读取邮件失败："));
    return d->received;
}

QByteArray TPop3Client::retrieve(int number)
{
    d->command(QByteArray(), false, QStringLiteral("读取邮件失败："), QByteArray::number(number));
    return d->received;
}

// Only marks the message; the server removes it when close() sends QUIT on the same session.
void TPop3Client::remove(int number)
{
    d->command("DELE", true, QStringLiteral("删除邮件失败："), QByteArray::number(number));
}

// --- SMTP ------------------------------------------------------------------------------------------

struct TSmtpClient::Impl : CurlSession {
    using CurlSession::CurlSession;
};

TSmtpClient::TSmtpClient(const TMailServer &server) : d(std::make_unique<Impl>(server, "smtp", "smtps")) {}

TSmtpClient::~TSmtpClient() = default;

void TSmtpClient::open()
{
    d->start();
    try {
        d->prepare();
        curl_easy_setopt(d->handle, CURLOPT_CUSTOMREQUEST, "NOOP");
        d->perform(QStringLiteral("无法登录发信服务器："));
    } catch (...) {
        d->finish();
        throw;
    }
}

// SMTP needs no closing exchange here; dropping the handle ends the session.
void TSmtpClient::close() { d->finish(); }

bool TSmtpClient::isOpen() const { return d->isOpen(); }

void TSmtpClient::send(const QString &from, const QString &to, const QByteArray &message)
{
    d->prepare();
    const QByteArray sender = '<' + from.toUtf8() + '>';
    const QByteArray recipient = '<' + to.toUtf8() + '>';
    curl_slist *recipients = curl_slist_append(nullptr, recipient.constData());
    curl_easy_setopt(d->handle, CURLOPT_MAIL_FROM, sender.constData());
    curl_easy_setopt(d->handle, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(d->handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(d->handle, CURLOPT_READFUNCTION, Supply);
    // Supply casts its user pointer to CurlSession, so the pointer passed is the base one.
    curl_easy_setopt(d->handle, CURLOPT_READDATA, static_cast<CurlSession *>(d.get()));
    // The declared size lets libcurl know where the upload ends, alongside Supply returning 0.
    curl_easy_setopt(d->handle, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    d->upload = message;
    d->uploaded = 0;
    try {
        d->perform(QStringLiteral("发送邮件失败："));
    } catch (...) {
        // The handle stops pointing at the recipient list before the list is freed, on the failure
        // path as well as after a successful send.
        curl_easy_setopt(d->handle, CURLOPT_MAIL_RCPT, nullptr);
        curl_slist_free_all(recipients);
        d->upload.clear();
        throw;
    }
    curl_easy_setopt(d->handle, CURLOPT_MAIL_RCPT, nullptr);
    curl_slist_free_all(recipients);
    d->upload.clear();
}
