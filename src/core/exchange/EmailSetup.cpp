/*
 * Reads and writes the mail settings as "name=value" lines, and maps each TMailSecurity to its
 * file name and its window caption. The kTextRecords table drives trimming, parsing and writing
 * alike: it binds each record name to a TEmailSetup member through a pointer-to-member, so a new
 * text field needs one row there. Parsing starts from DefaultEmailSetup() and overwrites only the
 * records it recognises. Writing emits every text record, then the two security modes and the
 * certificate flag. Values are escaped so that a backslash or line break inside a value cannot
 * split a record.
 */
#include "core/exchange/EmailSetup.h"
#include "core/foundation/AppError.h"
#include "core/shell/Config.h"
#include "core/foundation/Utils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// One row of the security table: the enum value, the name stored in the file and the caption the
// window shows.
struct SecurityRow {
    TMailSecurity security;
    const char *name;
    const char *caption;
};

// The three lookups below scan this table in order; a value with no row gives an empty name and an
// empty caption.
const SecurityRow kSecurities[] = {
    {TMailSecurity::None, "none", "不加密"},
    {TMailSecurity::StartTlsWhenOffered, "starttls-if-offered", "服务器支持时加密(STARTTLS)"},
    {TMailSecurity::StartTls, "starttls", "必须加密(STARTTLS)"},
    {TMailSecurity::ImplicitTls, "tls", "SSL/TLS"},
};

// The records of the window's edit boxes, in the window's order, and the field each fills.
struct TextRecord {
    const char *record;
    // The QString member this record fills, applied as setup.*field.
    QString TEmailSetup::*field;
};

const TextRecord kTextRecords[] = {
    {"edtPOP3Server_Sav", &TEmailSetup::Pop3ServerName},
    {"edtPOP3Port_Sav", &TEmailSetup::Pop3ServerPort},
    {"edtPOP3Account_Sav", &TEmailSetup::Pop3User},
    {"edtPop3Password_Sav", &TEmailSetup::Pop3Password},
    {"edtPop3Email_Sav", &TEmailSetup::Pop3UserEmail},
    {"edtSMTPServer_Sav", &TEmailSetup::SMTPServerName},
    {"edtSMTPPort_Sav", &TEmailSetup::SMTPServerPort},
    {"edtSMTPAccount_Sav", &TEmailSetup::SMTPUser},
    {"edtSMTPPassword_Sav", &TEmailSetup::SMTPPassword},
    {"edtCaFile_Sav", &TEmailSetup::CaFile},
};

const char kPop3Security[] = "cmbPop3Security_Sav";
const char kSmtpSecurity[] = "cmbSMTPSecurity_Sav";
const char kVerifyCertificate[] = "chkVerifyCertificate_Sav";

// Backslashes are doubled first so that the "\\n" added for a newline is not escaped again. For
// example, a\b followed by a newline becomes a\\b\n on one line.
QString Escape(QString value)
{
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    value.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    value.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return value;
}

// Reverses Escape. A backslash followed by n or r gives that control character; followed by
// anything else it gives that character, so "\\\\" gives one backslash.
QString Unescape(const QString &value)
{
    QString text;
    text.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A lone backslash at the very end has nothing to escape and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            text += c;
            continue;
        }
        const QChar next = value.at(++i);
        text += next == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : next == QLatin1Char('r') ? QChar(QLatin1Char('\r')) : next;
    }
    return text;
}

} // namespace

QString MailSecurityName(TMailSecurity security)
{
    for (const SecurityRow &row : kSecurities)
        if (row.security == security)
            return QString::fromLatin1(row.name);
    return QString();
}

// Blanks around the name and letter case are ignored. An unknown name gives nullopt, so
// ParseEmailSetup keeps the mode it already had.
std::optional<TMailSecurity> MailSecurityFromName(const QString &name)
{
    for (const SecurityRow &row : kSecurities)
        if (name.trimmed().compare(QLatin1String(row.name), Qt::CaseInsensitive) == 0)
            return row.security;
    return std::nullopt;
}

QString MailSecurityCaption(TMailSecurity security)
{
    for (const SecurityRow &row : kSecurities)
        if (row.security == security)
            return QString::fromUtf8(row.caption);
    return QString();
}

// Only the kTextRecords fields are trimmed (CaFile among them); the security modes and
// VerifyCertificate are copied unchanged.
TEmailSetup TEmailSetup::Trimmed() const
{
    TEmailSetup t = *this;
    for (const TextRecord &r : kTextRecords)
        t.*r.field = (this->*r.field).trimmed();
    t.SMTPAuthType.clear();
    return t;
}

TEmailSetup DefaultEmailSetup()
{
    TEmailSetup s;
    s.Pop3ServerName = QStringLiteral("pop.example.com");
    s.Pop3ServerPort = QStringLiteral("110");
    s.Pop3User = QStringLiteral("qelvo");
    s.Pop3Password = QStringLiteral("123");
    s.Pop3UserEmail = QStringLiteral("qelvo@example.com");
    s.SMTPServerName = QStringLiteral("smtp.example.com");
    s.SMTPServerPort = QStringLiteral("25");
    s.SMTPUser = QStringLiteral("qelvo");
    s.SMTPPassword = QStringLiteral("123");
    return s;
}

QString EmailSetupFileName() { return QStringLiteral("frmEmailSetup.cks"); }

QString DefaultEmailSetupFolder() { return AppDataPath() + QStringLiteral("Res/"); }

QString DefaultEmailSetupFile() { return DefaultEmailSetupFolder() + EmailSetupFileName(); }

TEmailSetup ParseEmailSetup(const QByteArray &bytes)
{
    TEmailSetup setup = DefaultEmailSetup();
    const QString text = DecodeLegacyText(bytes);
    // Splitting on '\n' and then chopping a trailing '\r' accepts both LF and CRLF files.
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Lines with no '=' or starting with '=' are skipped.
        if (eq <= 0)
            continue;
        const QString name = line.left(eq).trimmed();
        // The value is unescaped but not trimmed; Trimmed() does that later. When a record appears
        // twice, the later line wins.
        const QString value = Unescape(line.mid(eq + 1));
        bool known = false;
        for (const TextRecord &r : kTextRecords)
            if (name.compare(QLatin1String(r.record), Qt::CaseInsensitive) == 0) {
                setup.*r.field = value;
                known = true;
            }
        if (known)
            continue;
        if (name.compare(QLatin1String(kPop3Security), Qt::CaseInsensitive) == 0)
            setup.Pop3Security = MailSecurityFromName(value).value_or(setup.Pop3Security);
        else if (name.compare(QLatin1String(kSmtpSecurity), Qt::CaseInsensitive) == 0)
            setup.SMTPSecurity = MailSecurityFromName(value).value_or(setup.SMTPSecurity);
        else if (name.compare(QLatin1String(kVerifyCertificate), Qt::CaseInsensitive) == 0)
            setup.VerifyCertificate = value.trimmed() != QLatin1String("0");
    }
    return setup;
}

QByteArray SerializeEmailSetup(const TEmailSetup &setup)
{
    QString text;
    for (const TextRecord &r : kTextRecords)
        text += QLatin1String(r.record) + QLatin1Char('=') + Escape(setup.*r.field) + QLatin1Char('\n');
    text += QLatin1String(kPop3Security) + QLatin1Char('=') + MailSecurityName(setup.Pop3Security) + QLatin1Char('\n');
    text += QLatin1String(kSmtpSecurity) + QLatin1Char('=') + MailSecurityName(setup.SMTPSecurity) + QLatin1Char('\n');
    // Written as 1 or 0, which ParseEmailSetup reads back to the same flag.
    text += QLatin1String(kVerifyCertificate) + QLatin1Char('=') + QLatin1Char(setup.VerifyCertificate ? '1' : '0')
        + QLatin1Char('\n');
    return text.toUtf8();
}

TEmailSetup LoadEmailSetupFile(const QString &path)
{
    QFile file(path);
    // A missing file is not an error and gives the defaults; a file that exists but cannot be
    // opened throws.
    if (!file.exists())
        return DefaultEmailSetup();
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("无法读取邮件设置文件：") + QDir::toNativeSeparators(path));
    // A settings file is a few hundred bytes; a huge one is not ours.
    if (file.size() > 1 << 20)
        throw AppError(QStringLiteral("邮件设置文件格式错误：") + QDir::toNativeSeparators(path));
    return ParseEmailSetup(file.readAll());
}

void SaveEmailSetupFile(const QString &path, const TEmailSetup &setup)
{
    // The result of mkpath is not checked; if the folder cannot be made, open fails and the throw
    // below reports it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray bytes = SerializeEmailSetup(setup);
    QSaveFile file(path);
    // The temporary file is made private before a password is written into it.
    const bool written = file.open(QIODevice::WriteOnly)
        && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) && file.write(bytes) == bytes.size()
        && file.commit();
    if (!written)
        throw AppError(QStringLiteral("无法写入邮件设置文件：") + QDir::toNativeSeparators(path));
}
