#pragma once
#include "core/exchange/EmailSetup.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <atomic>
#include <memory>

// A small POP3 and SMTP server on 127.0.0.1 in threads of the test, for what a real server
// does not do on request: refuse a DELE, drop the connection in the middle of a RETR. Its
// mailbox is a list of messages; deletions take effect at QUIT, as in POP3. What SMTP receives
// is kept apart (received()) and, when `deliver` is on, added to the mailbox.
class FakeMailServer {
public:
    explicit FakeMailServer(const QList<QByteArray> &mailbox = {});
    ~FakeMailServer();
    FakeMailServer(const FakeMailServer &) = delete;
    FakeMailServer &operator=(const FakeMailServer &) = delete;

    // Settings that reach it (plain connections: it speaks no TLS).
    TEmailSetup setup() const;

    std::atomic<bool> refuseDele{false};
    // RETR of this message number sends this many bytes of it, then closes the connection.
    std::atomic<int> dropRetrOf{0};
    std::atomic<int> dropRetrAfter{0};
    std::atomic<bool> deliver{true};

    QList<QByteArray> mailbox() const;
    QList<QByteArray> received() const;
    // Every command line it was sent, in order (PASS and AUTH lines included).
    QStringList commands() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
