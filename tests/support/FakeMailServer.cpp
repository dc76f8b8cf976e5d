/*
 * Serves POP3 and SMTP on two loopback ports that the system picks. The constructor fills the
 * mailbox, opens both listeners and starts one acceptor thread, which polls both and hands each
 * connection to a session thread of its own. Sessions read CRLF lines through Line and answer each
 * command. One mutex guards the mailbox, the received messages, the command log and the socket and
 * thread lists, while the fault switches are atomics read on each command. The destructor stops
 * the acceptor, then shuts the sockets down so blocked sessions return, then joins the threads and
 * closes the sockets.
 */
#include "FakeMailServer.h"

#include <QSet>

#include <arpa/inet.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The only credentials either server accepts; setup() hands the same pair to the client.
const QByteArray kUser = "fake";
const QByteArray kPassword = "fake-secret";

int Listen(int &port)
{
    // The zeroed address has port 0, so bind lets the system pick a free loopback port, and
    // getsockname reads it back into port. A failure at any step throws.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        throw std::runtime_error("the fake mail server cannot listen");
    port = ntohs(address.sin_port);
    return fd;
}

// One connection: lines in, bytes out.
struct Line {
    int fd;
    QByteArray buffer;

    // Returns the next line without its \n and any trailing \r, calling recv only when no full
    // line is buffered; bytes past the newline stay for the next call. Returns false when the peer
    // has closed or recv fails, even if a partial line is buffered.
    bool read(QByteArray &line)
    {
        for (;;) {
            const qsizetype end = buffer.indexOf('\n');
            if (end >= 0) {
                line = buffer.left(end);
                if (line.endsWith('\r'))
                    line.chop(1);
                buffer.remove(0, end + 1);
                return true;
            }
            char chunk[4096];
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                return false;
            buffer.append(chunk, n);
        }
    }

    void send(const QByteArray &bytes) const
    {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE in the test process; on an
            // error the rest of the bytes are dropped.
            const ssize_t n = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += n;
        }
    }
};

// A message as a POP3 multi-line answer: CRLF lines, leading dots doubled, ".\r\n" at the end.
QByteArray Stuffed(const QByteArray &message)
{
    // Line ends are normalised to \n before splitting. "a\n.b\n" becomes "a\r\n..b\r\n"; callers
    // add the final dot line themselves.
    QByteArray text = message;
    text.replace("\r\n", "\n");
    QList<QByteArray> lines = text.split('\n');
    // A message ending in a newline would split into a trailing empty line, which is dropped so no
    // blank line is added.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QByteArray out;
    for (const QByteArray &line : lines)
        out += (line.startsWith('.') ? "." + line : line) + "\r\n";
    return out;
}

// Keeps the headers up to and including the newline before the first blank line, or the whole
// message if it has none. "A: 1\n\nbody" gives "A: 1\n".
QByteArray HeaderBlock(const QByteArray &message)
{
    QByteArray text = message;
    text.replace("\r\n", "\n");
    const qsizetype end = text.indexOf("\n\n");
    return end < 0 ? text : text.left(end + 1);
}

} // namespace

struct FakeMailServer::Impl {
    struct Message {
        QByteArray bytes;
        QByteArray uid;
    };

    // Lets sessions read the fault switches (refuseDele, dropRetrOf, dropRetrAfter, deliver) live,
    // as the test sets them.
    FakeMailServer *owner = nullptr;
    int popListener = -1, smtpListener = -1;
    int popPort = 0, smtpPort = 0;
    std::atomic<bool> stopping{false};
    std::thread acceptor;
    std::vector<std::thread> sessions;
    // Every accepted socket, kept so the destructor can shut each one down and close it.
    std::vector<int> sockets;
    mutable std::mutex mutex;
    QList<Message> mailbox;
    // UIDs count up as messages are added and are never reused, so a message keeps its UIDL across
    // sessions and deletions.
    int nextUid = 1;
    QList<QByteArray> received;
    QStringList commands;

    void log(const QByteArray &line)
    {
        std::lock_guard lock(mutex);
        commands << QString::fromUtf8(line);
    }

    void add(const QByteArray &bytes)
    {
        std::lock_guard lock(mutex);
        mailbox.append({bytes, "uid-" + QByteArray::number(nextUid++)});
    }

    void acceptLoop()
    {
        // The 50 ms poll timeout bounds how long the acceptor takes to notice stopping. Index 0 is
        // the POP3 listener and index 1 the SMTP one; each accepted socket is recorded, and its
        // session thread started, under the mutex.
        while (!stopping) {
            pollfd fds[2] = {{popListener, POLLIN, 0}, {smtpListener, POLLIN, 0}};
            if (::poll(fds, 2, 50) <= 0)
                continue;
            for (int i = 0; i < 2; ++i) {
                if (!(fds[i].revents & POLLIN))
                    continue;
                const int fd = ::accept4(fds[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0)
                    continue;
                std::lock_guard lock(mutex);
                sockets.push_back(fd);
                sessions.emplace_back([this, fd, pop = i == 0] { pop ? servePop(fd) : serveSmtp(fd); });
            }
        }
    }

    void servePop(int fd)
    {
        Line io{fd, {}};
        io.send("+OK fake POP3 ready\r\n");
        bool loggedIn = false;
        // Snapshot of the mailbox taken at PASS. Message numbers refer to it for the whole
        // session, so mail added later is seen only after a new login.
        QList<Message> seen;
        QSet<int> deleted;
        QByteArray line;
        // Resolves a 1-based number against the snapshot; text that is not a number, an
        // out-of-range number or a deleted one gives null. With three messages seen and number 2
        // deleted, "2" and "4" give null and "3" gives the third message.
        auto message = [&](const QByteArray &arg) -> const Message * {
            bool ok = false;
            const int n = arg.toInt(&ok);
            return ok && n >= 1 && n <= seen.size() && !deleted.contains(n) ? &seen[n - 1] : nullptr;
        };
        while (io.read(line)) {
            log(line);
            const QList<QByteArray> words = line.split(' ');
            const QByteArray command = words.value(0).toUpper();
            if (command == "CAPA") {
                io.send("+OK\r\nUSER\r\nUIDL\r\nTOP\r\n.\r\n");
            } else if (command == "USER") {
                io.send(words.value(1) == kUser ? "+OK\r\n" : "-ERR no such user\r\n");
            } else if (command == "PASS") {
                // The password is everything after "PASS ", spaces included; a successful login
                // also takes the snapshot.
                loggedIn = line.mid(5) == kPassword;
                if (loggedIn) {
                    std::lock_guard lock(mutex);
                    seen = mailbox;
                }
                io.send(loggedIn ? "+OK logged in\r\n" : "-ERR [AUTH] authentication failed\r\n");
            } else if (command == "QUIT") {
                {
                    std::lock_guard lock(mutex);
                    // Deletions reach the shared mailbox only here, matched by UID rather than
                    // position, so messages added by SMTP in the meantime are untouched. A
                    // connection that ends without QUIT deletes nothing.
                    for (const int n : deleted)
                        mailbox.removeIf([&](const Message &m) { return m.uid == seen[n - 1].uid; });
                }
                io.send("+OK bye\r\n");
                break;
            } else if (!loggedIn) {
                io.send("-ERR log in first\r\n");
            } else if (command == "NOOP") {
                io.send("+OK\r\n");
            } else if (command == "STAT") {
                io.send("+OK " + QByteArray::number(seen.size() - deleted.size()) + " 0\r\n");
            } else if (command == "LIST" || command == "UIDL") {
                QByteArray out = "+OK\r\n";
                for (int n = 1; n <= seen.size(); ++n)
                    if (!deleted.contains(n))
                        out += QByteArray::number(n) + ' '
                            + (command == "UIDL" ? seen[n - 1].uid : QByteArray::number(seen[n - 1].bytes.size())) + "\r\n";
                io.send(out + ".\r\n");
            } else if (command == "TOP") {
                const Message *m = message(words.value(1));
                // Only the header block is sent, whatever line count is asked. The block's last
                // CRLF plus the added "\r\n" leave a blank line before the terminating dot.
                io.send(m ? "+OK\r\n" + Stuffed(HeaderBlock(m->bytes)) + "\r\n.\r\n" : QByteArray("-ERR no such message\r\n"));
            } else if (command == "RETR") {
                const Message *m = message(words.value(1));
                if (!m) {
                    io.send("-ERR no such message\r\n");
                } else if (owner->dropRetrOf == words.value(1).toInt()) {
                    io.send("+OK\r\n" + Stuffed(m->bytes).left(owner->dropRetrAfter));
                    break;
                } else {
                    io.send("+OK\r\n" + Stuffed(m->bytes) + ".\r\n");
                }
            } else if (command == "DELE") {
                // While refuseDele is set, every DELE is refused, even for a valid number.
                if (owner->refuseDele || !message(words.value(1))) {
                    io.send("-ERR refused\r\n");
                } else {
                    deleted.insert(words.value(1).toInt());
                    io.send("+OK deleted\r\n");
                }
            } else if (command == "RSET") {
                // Undoes this session's deletions; none of them has reached the shared mailbox
                // yet.
                deleted.clear();
                io.send("+OK\r\n");
            } else {
                io.send("-ERR unknown command\r\n");
            }
        }
        ::shutdown(fd, SHUT_RDWR);
    }

    void serveSmtp(int fd)
    {
        Line io{fd, {}};
        io.send("220 fake ESMTP ready\r\n");
        QByteArray line;
        // Both AUTH forms finish here, checked against the same fixed pair.
        auto credentials = [&](const QByteArray &user, const QByteArray &password) {
            io.send(user == kUser && password == kPassword ? "235 2.7.0 Authentication successful\r\n"
                                                           : "535 5.7.8 Authentication credentials invalid\r\n");
        };
        while (io.read(line)) {
            log(line);
            const QList<QByteArray> words = line.split(' ');
            const QByteArray command = words.value(0).toUpper();
            if (command == "EHLO" || command == "HELO") {
                io.send("250-fake\r\n250-AUTH PLAIN LOGIN\r\n250 OK\r\n");
            } else if (command == "AUTH" && words.value(1).toUpper() == "PLAIN") {
                // The base64 text may come on the command line or, when it is absent, as the reply
                // to an empty 334 challenge. It decodes to authzid NUL user NUL password, so parts
                // 1 and 2 are the user and the password.
                QByteArray encoded = words.value(2);
                if (encoded.isEmpty()) {
                    io.send("334 \r\n");
                    if (!io.read(encoded))
                        break;
                }
                const QList<QByteArray> parts = QByteArray::fromBase64(encoded).split('\0');
                credentials(parts.value(1), parts.value(2));
            } else if (command == "AUTH" && words.value(1).toUpper() == "LOGIN") {
                // The user may come on the command line and is otherwise asked for; the password
                // is always asked for. Both are base64.
                QByteArray user = words.value(2), password;
                if (user.isEmpty()) {
                    io.send("334 VXNlcm5hbWU6\r\n");
                    if (!io.read(user))
                        break;
                }
                io.send("334 UGFzc3dvcmQ6\r\n");
                if (!io.read(password))
                    break;
                credentials(QByteArray::fromBase64(user), QByteArray::fromBase64(password));
            } else if (command == "DATA") {
                io.send("354 go ahead\r\n");
                QByteArray message;
                // Reads up to a lone "." line, undoing dot stuffing, and ends each line in CRLF.
                // Every message is kept in received, and it is added to the mailbox only when
                // deliver is on.
                while (io.read(line) && line != ".")
                    message += (line.startsWith('.') ? line.mid(1) : line) + "\r\n";
                {
                    std::lock_guard lock(mutex);
                    received << message;
                }
                if (owner->deliver)
                    add(message);
                io.send("250 OK\r\n");
            } else if (command == "QUIT") {
                io.send("221 bye\r\n");
                break;
            } else {
                io.send("250 OK\r\n");  // MAIL, RCPT, NOOP, RSET
            }
        }
        ::shutdown(fd, SHUT_RDWR);
    }
};

FakeMailServer::FakeMailServer(const QList<QByteArray> &mailbox) : d(std::make_unique<Impl>())
{
    d->owner = this;
    for (const QByteArray &message : mailbox)
        d->add(message);
    // The mailbox is filled before the listeners open, so even the first session's snapshot holds
    // those messages.
    d->popListener = Listen(d->popPort);
    d->smtpListener = Listen(d->smtpPort);
    // The acceptor starts last, once owner and both listeners are set.
    d->acceptor = std::thread([this] { d->acceptLoop(); });
}

FakeMailServer::~FakeMailServer()
{
    // Joining the acceptor first means no session is added while the lists are walked. Shutting
    // every socket then makes blocked reads return, so each session ends and can be joined, and
    // descriptors are closed only after every thread is done.
    d->stopping = true;
    d->acceptor.join();
    {
        std::lock_guard lock(d->mutex);
        for (const int fd : d->sockets)
            ::shutdown(fd, SHUT_RDWR);
    }
    for (std::thread &t : d->sessions)
        t.join();
    for (const int fd : d->sockets)
        ::close(fd);
    ::close(d->popListener);
    ::close(d->smtpListener);
}

TEmailSetup FakeMailServer::setup() const
{
    TEmailSetup s;
    // Plain connections to loopback on the picked ports, with the accepted credentials for both
    // protocols.
    s.Pop3ServerName = s.SMTPServerName = QStringLiteral("127.0.0.1");
    s.Pop3ServerPort = QString::number(d->popPort);
    s.SMTPServerPort = QString::number(d->smtpPort);
    s.Pop3User = s.SMTPUser = QString::fromLatin1(kUser);
    s.Pop3Password = s.SMTPPassword = QString::fromLatin1(kPassword);
    s.Pop3UserEmail = QStringLiteral("shop@fake.test");
    s.Pop3Security = s.SMTPSecurity = TMailSecurity::None;
    return s;
}

QList<QByteArray> FakeMailServer::mailbox() const
{
    // Copies under the mutex, since sessions may change the list at any time.
    std::lock_guard lock(d->mutex);
    QList<QByteArray> messages;
    for (const Impl::Message &m : d->mailbox)
        messages << m.bytes;
    return messages;
}

QList<QByteArray> FakeMailServer::received() const
{
    std::lock_guard lock(d->mutex);
    return d->received;
}

QStringList FakeMailServer::commands() const
{
    std::lock_guard lock(d->mutex);
    return d->commands;
}
