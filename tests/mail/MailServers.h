#pragma once
#include "core/exchange/EmailSetup.h"

#include <QString>
#include <QStringList>

// A real mail server for the mail tests, one for the whole test program: Debian's dovecot
// serving POP3 (STARTTLS offered) and POP3S from a temporary Maildir with one passwd-file user,
// and an SMTP receiver (aiosmtpd) that delivers into that Maildir, both on 127.0.0.1 on free
// ports, with a certificate made for the run. They start in the foreground as children of the
// test on first use and are stopped by their PIDs when the program ends (or dies: they are told
// to go with their parent).
class MailServers {
public:
    static MailServers &Get();
    static void StopIfStarted();

    // Settings that reach both servers: STARTTLS when offered, certificates checked against the
    // run's certificate.
    TEmailSetup setup() const;
    int pop3Port() const { return m_pop3Port; }
    int pop3sPort() const { return m_pop3sPort; }
    int smtpPort() const { return m_smtpPort; }
    const QString &caFile() const { return m_caFile; }
    const QString &password() const { return m_password; }

    // Empties the mailbox (between tests).
    void clearMailbox() const;
    // The messages in the Maildir as files (new and cur).
    QStringList messageFiles() const;

private:
    MailServers();
    ~MailServers();
    void start();
    void stop();
    struct Impl;
    Impl *d;
    int m_pop3Port = 0, m_pop3sPort = 0, m_smtpPort = 0;
    QString m_caFile, m_password, m_maildir;
};
