/*
 * Finds or writes the help's first page, checks whether the desktop can show web pages, and opens
 * the page. ShowHelp ties the two together: it builds a file URL (with the section as fragment)
 * and a message giving the file's location. It opens the URL only after WebBrowserAvailable has
 * said yes. When no browser is found, or the opener fails to start, the user gets that message
 * instead.
 */
#include "gui/shell/HelpFile.h"
#include "core/foundation/AppError.h"
#include "core/foundation/MessageService.h"
#include "core/shell/Config.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

QString HelpFilePath()
{
    // An installed page is used where it lies and is never written.
    const QString installed = AppPath() + QStringLiteral("help/index.html");
    if (QFile::exists(installed))
        return installed;
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/help");
    QDir().mkpath(dir);
    const QString file = dir + QStringLiteral("/index.html");
    // QFile::copy does not overwrite an existing file, so the old copy is removed first. This also
    // renews the cached page from the compiled-in one on every call.
    QFile::remove(file);
    if (!QFile::copy(QStringLiteral(":/help/index.html"), file))
        throw AppError(QStringLiteral("无法打开帮助文件：") + file);
    // A file copied out of Qt's resources keeps their read-only permissions. Making it
    // owner-writable lets the next call remove and replace it.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return file;
}

bool WebBrowserAvailable()
{
    // A set BROWSER variable counts as a browser without any check of what it names.
    if (!qEnvironmentVariableIsEmpty("BROWSER"))
        return true;
    // Finding any one of these names on PATH is enough.
    for (const char *browser : {"x-www-browser", "sensible-browser", "firefox", "firefox-esr", "chromium",
                                "chromium-browser", "google-chrome", "epiphany-browser", "konqueror", "falkon"})
        if (!QStandardPaths::findExecutable(QLatin1String(browser)).isEmpty())
            return true;
    // A desktop that names its own handler for web pages.
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    // Both tools are needed: xdg-mime to ask for the handler and xdg-open to open the page.
    if (xdgMime.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        return false;
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html")});
    // A query still running after three seconds is killed and given one more second to end. The
    // answer is then no browser.
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return false;
    }
    // Only a zero exit code with a non-empty answer (a handler's name) counts as a browser.
    return query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
}

void ShowHelp(const QString &section, const QString &sectionTitle)
{
    // An AppError from HelpFilePath leaves this function before any message is shown, and reaches
    // the caller.
    const QString file = HelpFilePath();
    QUrl url = QUrl::fromLocalFile(file);
    // The section becomes the URL fragment; for example, "bill-sale" gives a file URL ending in
    // index.html#bill-sale.
    if (!section.isEmpty())
        url.setFragment(section);
    QString where = QStringLiteral("帮助文件在：\n") + QDir::toNativeSeparators(file);
    // With a title, the message names the title as this window's description. Without one, it
    // names the section id. The full URL is given in either case.
    if (!section.isEmpty())
        where += QStringLiteral("\n%1见其中的“%2”一节（%3）。")
                     .arg(sectionTitle.isEmpty() ? QString() : QStringLiteral("本窗口的说明"),
                          sectionTitle.isEmpty() ? section : sectionTitle, url.toString());
    where += QStringLiteral("\n请用网页浏览器打开它。");
    if (!WebBrowserAvailable()) {
        ShowInfo(QStringLiteral("没有找到网页浏览器，无法直接显示帮助。") + where);
        return;
    }
    // A false result means the opener could not be started; the location text is then shown as
    // well.
    if (!QDesktopServices::openUrl(url))
        ShowInfo(QStringLiteral("无法启动网页浏览器。") + where);
}
