#pragma once
#include "core/exchange/Connection.h"
#include "core/exchange/EmailSetup.h"

#include <QHash>
#include <memory>
#include <optional>

class TPop3Client;
class TSmtpClient;
struct TMailHeaders;
struct TReceivedMail;

// The e-mail transport: every party sends to and reads from one shared mailbox (the setup's
// Pop3UserEmail), SMTP out and POP3 in, and tells its messages apart by the key in the subject.
// The newest message of a key is the one with the highest sequence number (not the sender's
// clock; server order breaks a tie). Receiving checks the credentials and that the message is
// whole before a file is written, and puts the files into the target folder all at once.
// Deleting removes only the key's messages that carry the caller's credentials, and refuses to
// go on when the connection was made anew since the messages were listed (POP3 numbers change).
class TEMailConnection final : public TConnection {
public:
    // Throws "发送或者接收地址为空，TEmailDressConnection对象创建失败！" without a setup or a
    // mailbox address.
    explicit TEMailConnection(const TEmailSetup *setup);
    ~TEMailConnection() override;

    // What the mail library said about the last failure (server, reason; never a password),
    // for the command line and the log; the error itself carries the system's message.
    const QString &lastFailureDetail() const { return m_detail; }

protected:
    void doConnect() override;
    void doDisconnect() override;
    void doSendPackage(const TMessageCredentials &who) override;
    void doDeleteMessages(const TMessageCredentials &who) override;
    bool doVerifyUser(const TMessageCredentials &who) override;
    bool doHasMessage(const TMessageCredentials &who) override;
    void doReceivePackage(const TMessageCredentials &who, const QString &targetFolder) override;

private:
    struct Found {
        int number = 0;
        QString uid;
        qint64 sequence = -1;  // -1: a message without one (another program's)
    };
    // The key's messages in server order.
    QList<Found> scan(const QString &key);
    std::optional<Found> newest(const QString &key);
    TReceivedMail fetch(const Found &message, const QString &key);
    void closeSessions();
    // Runs a protocol step; a failure keeps its detail and becomes `message` (or its own text).
    template <class F>
    auto guarded(const QString &message, F &&step) -> decltype(step());

    TEmailSetup m_setup;
    std::unique_ptr<TPop3Client> m_pop3;
    std::unique_ptr<TSmtpClient> m_smtp;
    int m_scanConnections = 0;
    QHash<QString, std::pair<QString, qint64>> m_headersByUid;  // subject, sequence
    QString m_detail;
};

// The settings window's 测试连接: connects to both servers and disconnects. Returns false on any
// failure (a port that is not a number too), with the reason in `detail` when given.
bool TestMailConnection(const TEmailSetup &setup, QString *detail = nullptr);
