#pragma once
#include "core/exchange/EmailSetup.h"
#include "core/foundation/AppError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

// POP3 and SMTP sessions over libcurl. A session keeps one connection from open() to close();
// what the server said and the library's reason of a failure go into the error's detail, with
// the password taken out wherever it might appear.

struct TMailServer {
    QString host;
    int port = 0;
    QString user;
    QString password;
    TMailSecurity security = TMailSecurity::StartTlsWhenOffered;
    bool verifyCertificate = true;
    QString caFile;
};

// A failed exchange with a mail server: a short Chinese reason, and the library's detail.
class TMailProtocolError : public AppError {
public:
    TMailProtocolError(const QString &message, const QString &detail) : AppError(message), m_detail(detail) {}
    const QString &detail() const { return m_detail; }

private:
    QString m_detail;
};

class TPop3Client {
public:
    struct Entry {
        int number = 0;
        QString uid;  // empty when the server keeps none
    };

    explicit TPop3Client(const TMailServer &server);
    ~TPop3Client();
    TPop3Client(const TPop3Client &) = delete;
    TPop3Client &operator=(const TPop3Client &) = delete;

    // Connects and logs in.
    void open();
    // Ends the session with QUIT, which makes the deletions of the session take effect; throws
    // when the server refuses it.
    void close();
    bool isOpen() const;

    QList<Entry> list();
    QByteArray top(int number);        // the header block of a message
    QByteArray retrieve(int number);   // the whole message
    void remove(int number);
    // How many connections were made since open(): message numbers are valid only within one.
    int connections() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

class TSmtpClient {
public:
    explicit TSmtpClient(const TMailServer &server);
    ~TSmtpClient();
    TSmtpClient(const TSmtpClient &) = delete;
    TSmtpClient &operator=(const TSmtpClient &) = delete;

    void open();
    void close();
    bool isOpen() const;
    void send(const QString &from, const QString &to, const QByteArray &message);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
