/*
 * Both overloads ask the message service for a folder. The caller's value stays untouched unless a
 * non-empty path comes back.
 */
#include "core/foundation/FolderPicker.h"
#include "core/foundation/MessageService.h"

#include <QFileInfo>

bool SelectFolder(const QString &title, QString &folder)
{
    // When the current value is stale or empty, the dialog opens at no particular folder.
    const QString start = (!folder.isEmpty() && QFileInfo(folder).isDir()) ? folder : QString();
    const std::optional<QString> chosen = Messages().existingDirectory(title, start);
    if (!chosen || chosen->isEmpty())
        return false;
    folder = *chosen;
    return true;
}

bool SelectFolder(QString &folder)
{
    const std::optional<QString> chosen = Messages().existingDirectory(QStringLiteral("请选择文件夹"), QString());
    if (!chosen || chosen->isEmpty())
        return false;
    folder = *chosen;
    return true;
}
