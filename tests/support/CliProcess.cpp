/*
 * Runs qelvo-cli with the given arguments, waiting up to two minutes; a crashed run reports exit
 * code -1, alongside both output streams.
 */
#include "CliProcess.h"

#include <QProcess>

CliResult RunQelvoCli(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral(QELVO_BIN_DIR "/qelvo-cli"), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}
