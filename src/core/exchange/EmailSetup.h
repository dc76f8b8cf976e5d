#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// How a mail connection is protected. STARTTLS when offered is the default: a server that can
// encrypt gets the password only encrypted, an old one on port 110/25 still works; the stricter
// modes refuse a server that cannot.
enum class TMailSecurity { None, StartTlsWhenOffered, StartTls, ImplicitTls };

// The name in the settings file ("none", "starttls-if-offered", "starttls", "tls").
QString MailSecurityName(TMailSecurity security);
std::optional<TMailSecurity> MailSecurityFromName(const QString &name);
// The text the settings window shows for it.
QString MailSecurityCaption(TMailSecurity security);

// The mailbox every party shares: POP3 to read it, SMTP to send to it. Texts as the settings
// window holds them; Trimmed() is what a transport is built over.
struct TEmailSetup {
    QString Pop3ServerName;
    QString Pop3ServerPort;
    QString Pop3User;
    QString Pop3Password;
    QString Pop3UserEmail;   // the shared mailbox: sender, reply-to and recipient of every message
    QString SMTPServerName;
    QString SMTPServerPort;
    QString SMTPUser;
    QString SMTPPassword;
    QString SMTPAuthType;    // always left empty

    TMailSecurity Pop3Security = TMailSecurity::StartTlsWhenOffered;
    TMailSecurity SMTPSecurity = TMailSecurity::StartTlsWhenOffered;
    bool VerifyCertificate = true;  // the server's certificate and name are checked on TLS
    QString CaFile;                 // certificates to trust besides the system's (a shop's own server)

    // Every text trimmed and SMTPAuthType emptied.
    TEmailSetup Trimmed() const;
    bool operator==(const TEmailSetup &) const = default;
};

// The values "恢复默认值" puts into the window and a machine without a settings file uses.
TEmailSetup DefaultEmailSetup();

// The settings file: "frmEmailSetup.cks" in the program's Res folder (the per-machine files'
// folder when the program folder is not writable). One record a line, "name=value", named after
// the window's fields with "_Sav" (edtPOP3Server_Sav=…), UTF-8. Records are read by name, so a
// file with records missing, reordered or added by a later version still loads: what is missing
// takes its default. Passwords are kept as typed, so the file is readable by its owner only.
QString EmailSetupFileName();
QString DefaultEmailSetupFolder();
QString DefaultEmailSetupFile();

// The settings of a file's bytes (the defaults for what it lacks).
TEmailSetup ParseEmailSetup(const QByteArray &bytes);
QByteArray SerializeEmailSetup(const TEmailSetup &setup);
// The settings of a file; the defaults when there is none. Throws AppError when it cannot be read.
TEmailSetup LoadEmailSetupFile(const QString &path);
// Writes the file whole (or not at all) with mode 0600, making its folder when missing.
void SaveEmailSetupFile(const QString &path, const TEmailSetup &setup);
