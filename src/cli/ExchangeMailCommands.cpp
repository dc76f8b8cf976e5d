/*
 * Registers "exchange test-mail", which main finds by its two-word name. It checks that the named
 * account set exists in the data directory, then loads the e-mail settings from --settings or from
 * the default file. It tests the connection, printing success or the failure detail. A failure
 * ends in Abort, which main turns into exit 1.
 */
#include "cli/CliCommand.h"
#include "cli/CliSupport.h"
#include "core/exchange/EMailConnection.h"
#include "core/exchange/EmailSetup.h"
#include "core/foundation/AppError.h"
#include "core/shell/AccountSets.h"

#include <QDir>
#include <QFileInfo>

namespace {

int RunTestMail(const QStringList &args, QTextStream &out, QTextStream &err)
{
    QStringList rest = args;
    const QString settingsFile = TakeOption(rest, QStringLiteral("--settings"));
    return RunInDataDirectory(rest, out, err, 1, 1, [&](const QString &dataDir, const QStringList &positional) {
        {
            // Kept in its own block, so the list object is destroyed before the settings are
            // loaded and the mail test runs.
            TAccountList list(dataDir);
            if (!list.locate(positional.first()))
                throw AppError(QStringLiteral("没有这个帐套：") + positional.first());
        }
        // A --settings file that was given must exist; the default file is not checked here.
        if (!settingsFile.isEmpty() && !QFileInfo(settingsFile).isFile())
            throw AppError(QStringLiteral("邮件设置文件不存在：") + QDir::toNativeSeparators(settingsFile));
        const TEmailSetup setup = LoadEmailSetupFile(settingsFile.isEmpty() ? DefaultEmailSetupFile() : settingsFile);
        QString detail;
        if (TestMailConnection(setup, &detail)) {
            out << QStringLiteral("测试连接成功！") << "\n";
            return;
        }
        err << QStringLiteral("连接失败！请检查配置是否正确！") << "\n" << detail << "\n";
        // The reason has already been written, so Abort ends with exit 1 without a second message.
        Abort();
    });
}

const CliCommandRegistration testMail(
    {QStringLiteral("exchange test-mail"),
     QStringLiteral("<set> [--settings <file>] [--data <dir>]  connects to the mail servers of the e-mail settings"
                    " (the program's frmEmailSetup.cks, or the file given) and disconnects, as 测试连接 does; exit 1"
                    " and the reason when it fails"),
     RunTestMail});

} // namespace
