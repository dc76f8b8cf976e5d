/*
 * Starts real mail servers for the tests as child processes: dovecot serving POP3 and POP3S, and a
 * python3 SMTP receiver script, both over one Maildir in a temporary folder. They share a
 * self-signed certificate made by openssl and a random password. Get creates the single instance
 * on first use, and start writes the config, picks ports, launches both children and waits until
 * each greets. StopIfStarted deletes the instance, whose destructor stops the children. setup()
 * turns the ports and password into a TEmailSetup, while clearMailbox and messageFiles work on the
 * Maildir's new and cur folders.
 */
#include "MailServers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <csignal>
#include <grp.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

const QString kUser = QStringLiteral("qelvo-test");
const QString kAddress = QStringLiteral("shop@qelvo.test");

// Failures become std::runtime_error, which gtest reports and from which Get cleans up.
void Fail(const QString &what) { throw std::runtime_error(what.toStdString()); }

// Port 0 lets the system pick a free port. The probe closes when it leaves scope, so the port
// stays free only until another process takes it, which is why start retries.
int FreePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        Fail(QStringLiteral("no free port"));
    return probe.serverPort();
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // A short write counts as a failure, just like a failed open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        Fail(QStringLiteral("cannot write ") + path);
    // Mode 0644 lets server processes running under other users read the file.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
}

// A child that dies with the test program, whatever way that ends.
void StartChild(QProcess &process, const QString &program, const QStringList &args, const QString &logFile)
{
    // The modifier runs in the child before exec. PR_SET_PDEATHSIG sends the child SIGTERM when
    // its parent dies, so a crashed test leaves no servers running.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // Output and errors are merged, so one log file holds both.
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!logFile.isEmpty())
        process.setStandardOutputFile(logFile);
    process.start(program, args);
    if (!process.waitForStarted(10000))
        Fail(program + QStringLiteral(" did not start: ") + process.errorString());
}

void StopChild(QProcess &process)
{
    // A process that was never started or has already ended needs nothing.
    if (process.state() == QProcess::NotRunning)
        return;
    ::kill(pid_t(process.processId()), SIGTERM);
    // SIGTERM first with 5 s to finish, then SIGKILL with 2 s more.
    if (!process.waitForFinished(5000)) {
        ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished(2000);
    }
}

// Connects with a 200 ms timeout and reads up to the first newline. It is true only if the reply
// begins with the greeting: "+OK" for POP3, "220" for SMTP.
bool Greets(int port, const QByteArray &greeting)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    if (!socket.waitForConnected(200))
        return false;
    QByteArray said;
    QElapsedTimer timer;
    timer.start();
    // Reading stops at a newline, after 2 s in all, or after 200 ms without new data.
    while (!said.contains('\n') && timer.elapsed() < 2000 && socket.waitForReadyRead(200))
        said += socket.readAll();
    return said.startsWith(greeting);
}

QString ReadAll(const QString &path)
{
    QFile f(path);
    // A missing file yields an empty string, so the failure text is still built.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// The temporary folder is removed when Impl is deleted, which the destructor does only after stop.
struct MailServers::Impl {
    QTemporaryDir root;
    QProcess dovecot;
    QProcess smtp;
};

// The single shared instance, set only by Get and cleared by StopIfStarted.
MailServers *g_servers = nullptr;

MailServers &MailServers::Get()
{
    if (!g_servers) {
        g_servers = new MailServers();
        // If start throws, the half-started instance is deleted and its destructor stops any child
        // already launched. The pointer is reset so a later Get tries again, and the exception is
        // rethrown.
        try {
            g_servers->start();
        } catch (...) {
            delete g_servers;
            g_servers = nullptr;
            throw;
        }
    }
    return *g_servers;
}

void MailServers::StopIfStarted()
{
    // When Get never ran, this deletes a null pointer, which does nothing.
    delete g_servers;
    g_servers = nullptr;
}

MailServers::MailServers() : d(new Impl) {}

MailServers::~MailServers()
{
    // stop must run before d is deleted, because it uses d's processes.
    stop();
    delete d;
}

void MailServers::stop()
{
    // SMTP is stopped before dovecot.
    StopChild(d->smtp);
    StopChild(d->dovecot);
}

void MailServers::start()
{
    if (!QFile::exists(QStringLiteral("/usr/sbin/dovecot")) || !QFile::exists(QStringLiteral("/usr/bin/python3")))
        Fail(QStringLiteral("dovecot or python3 is missing: run scripts/setup.sh"));
    // The trailing slash lets paths be built by plain concatenation, as in the config below.
    const QString root = d->root.path() + QLatin1Char('/');
    // Dovecot's own users must reach the folders when the tests run as root.
    QFile::setPermissions(d->root.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                              | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                              | QFileDevice::ExeOther);
    m_maildir = root + QStringLiteral("Maildir");
    // A Maildir needs its new, cur and tmp folders.
    for (const char *sub : {"new", "cur", "tmp"})
        QDir().mkpath(m_maildir + QLatin1Char('/') + QLatin1String(sub));
    QDir().mkpath(root + QStringLiteral("home"));
    QDir().mkpath(root + QStringLiteral("run"));
    QDir().mkpath(root + QStringLiteral("state"));

    m_caFile = root + QStringLiteral("cert.pem");
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-subj",
                   "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-days", "3", "-keyout",
                   root + "key.pem", "-out", m_caFile});
    if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0)
        Fail(QStringLiteral("openssl could not make the test certificate: ") + openssl.readAllStandardError());
    // The key is made readable by everyone (0444), so dovecot's processes under other users can
    // read it.
    QFile::setPermissions(root + "key.pem", QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);

    // "Pw-" plus the first 16 characters of a fresh UUID gives each run a new password.
    m_password = QStringLiteral("Pw-") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    // One line, user:{PLAIN}password, matching the passdb's scheme=PLAIN.
    WriteFile(root + "passwd", (kUser + QStringLiteral(":{PLAIN}") + m_password + QLatin1Char('\n')).toUtf8());

    // As root, dovecot runs its login and mail processes as its own users; otherwise as us.
    const bool asRoot = ::geteuid() == 0;
    QString loginUser, internalUser, internalGroup;
    // Our own ids are the defaults; as root they are replaced with the dovecot user's.
    uid_t mailUid = ::geteuid();
    gid_t mailGid = ::getegid();
    if (asRoot) {
        const passwd *dovecot = ::getpwnam("dovecot");
        if (!dovecot || !::getpwnam("dovenull"))
            Fail(QStringLiteral("the users dovecot and dovenull are missing: reinstall dovecot-core"));
        mailUid = dovecot->pw_uid;
        mailGid = dovecot->pw_gid;
        loginUser = QStringLiteral("dovenull");
        internalUser = QStringLiteral("dovecot");
        internalGroup = QStringLiteral("dovecot");
        // The empty suffix stands for the Maildir itself, so it and its three subfolders are
        // handed over.
        for (const char *sub : {"", "/new", "/cur", "/tmp"})
            if (::chown(QFile::encodeName(m_maildir + QLatin1String(sub)).constData(), mailUid, mailGid) != 0)
                Fail(QStringLiteral("chown of the Maildir failed"));
    } else {
        const passwd *me = ::getpwuid(::geteuid());
        const group *myGroup = ::getgrgid(::getegid());
        // Fallback names are used when the lookup finds no entry.
        loginUser = internalUser = QString::fromLocal8Bit(me ? me->pw_name : "nobody");
        internalGroup = QString::fromLocal8Bit(myGroup ? myGroup->gr_name : "nogroup");
    }

    // Up to three attempts, each with fresh ports, since a port from FreePort may be taken before
    // the server binds it.
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_pop3Port = FreePort();
        m_pop3sPort = FreePort();
        m_smtpPort = FreePort();
        // %1 is the root, and every occurrence is replaced. %2, the POP3 port, makes the instance
        // name unique, and %6/%7 are the mail uid and gid. The "<" before the certificate paths
        // makes dovecot read the file's content. An empty chroot keeps the login process on the
        // real file system, where the temporary paths exist.
        const QString config = QStringLiteral(
                                   "base_dir = %1run\n"
                                   "state_dir = %1state\n"
                                   "instance_name = qelvo-test-%2\n"
                                   "log_path = %1dovecot.log\n"
                                   "protocols = pop3\n"
                                   "listen = 127.0.0.1\n"
                                   "ssl = yes\n"
                                   "ssl_cert = <%1cert.pem\n"
                                   "ssl_key = <%1key.pem\n"
                                   "disable_plaintext_auth = no\n"
                                   "auth_mechanisms = plain login\n"
                                   "auth_failure_delay = 0\n"
                                   "default_login_user = %3\n"
                                   "default_internal_user = %4\n"
                                   "default_internal_group = %5\n"
                                   "first_valid_uid = 1\n"
                                   "mail_location = maildir:%1Maildir\n"
                                   "pop3_uidl_format = %%08Xu%%08Xv\n"
                                   "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN %1passwd\n}\n"
                                   "userdb {\n  driver = static\n  args = uid=%6 gid=%7 home=%1home\n}\n"
                                   // Failed logins (the tests make some) would slow every later one down.
                                   "service anvil {\n  unix_listener anvil-auth-penalty {\n    mode = 0\n  }\n}\n"
                                   "service pop3-login {\n  chroot =\n"
                                   "  inet_listener pop3 {\n    port = %8\n  }\n"
                                   "  inet_listener pop3s {\n    port = %9\n    ssl = yes\n  }\n}\n")
                                   .arg(root, QString::number(m_pop3Port), loginUser, internalUser, internalGroup,
                                        QString::number(mailUid), QString::number(mailGid), QString::number(m_pop3Port),
                                        QString::number(m_pop3sPort));
        // The config is rewritten on each attempt with the new ports.
        WriteFile(root + "dovecot.conf", config.toUtf8());
        // -F keeps dovecot in the foreground, so the QProcess holds the server itself.
        StartChild(d->dovecot, QStringLiteral("/usr/sbin/dovecot"), {"-F", "-c", root + "dovecot.conf"},
                   root + "dovecot.out");
        // The receiver gets the same user, password, certificate and key, so both servers accept
        // one TEmailSetup.
        StartChild(d->smtp, QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(MAIL_TEST_DIR "/smtp_receiver.py"), "--port", QString::number(m_smtpPort), "--maildir",
                    m_maildir, "--user", kUser, "--password", m_password, "--cert", m_caFile, "--key", root + "key.pem"},
                   root + "smtp.out");

        QElapsedTimer timer;
        timer.start();
        bool popReady = false, smtpReady = false;
        // Polls for up to 15 s and gives up early if either child has exited.
        while (timer.elapsed() < 15000 && (!popReady || !smtpReady)) {
            if (d->dovecot.state() == QProcess::NotRunning || d->smtp.state() == QProcess::NotRunning)
                break;
            // A server that has greeted once stays ready, so only the one still waiting is probed
            // again.
            popReady = popReady || Greets(m_pop3Port, "+OK");
            smtpReady = smtpReady || Greets(m_smtpPort, "220");
            if (!popReady || !smtpReady)
                QThread::msleep(20);
        }
        if (popReady && smtpReady)
            return;
        // Both children are stopped before the next attempt, so they hold no ports.
        stop();
    }
    // After three failed attempts, the error carries both dovecot logs and the SMTP output.
    Fail(QStringLiteral("the test mail servers did not start:\n") + ReadAll(root + "dovecot.out")
         + ReadAll(root + "dovecot.log") + ReadAll(root + "smtp.out"));
}

TEmailSetup MailServers::setup() const
{
    TEmailSetup s;
    // Both protocols use the same host, user and password; POP3 gets the plain port, not the POP3S
    // one.
    s.Pop3ServerName = s.SMTPServerName = QStringLiteral("127.0.0.1");
    s.Pop3ServerPort = QString::number(m_pop3Port);
    s.SMTPServerPort = QString::number(m_smtpPort);
    s.Pop3User = s.SMTPUser = kUser;
    s.Pop3Password = s.SMTPPassword = m_password;
    s.Pop3UserEmail = kAddress;
    // Clients check the servers against the run's self-signed certificate.
    s.CaFile = m_caFile;
    return s;
}

void MailServers::clearMailbox() const
{
    // Only new and cur are emptied; tmp is left as it is.
    for (const QString &file : messageFiles())
        QFile::remove(file);
}

QStringList MailServers::messageFiles() const
{
    QStringList files;
    // Only files are listed, and the listing does not recurse.
    for (const char *sub : {"/new", "/cur"})
        for (const QString &name : QDir(m_maildir + QLatin1String(sub)).entryList(QDir::Files))
            files << m_maildir + QLatin1String(sub) + QLatin1Char('/') + name;
    return files;
}
