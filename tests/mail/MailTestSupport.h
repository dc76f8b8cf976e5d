#pragma once
#include "core/exchange/Connection.h"
#include "core/foundation/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <functional>

// Small helpers the mail tests share.

inline const TMessageCredentials kStore3{"店长3", "5f4dcc3b5aa765d61d8327deb882cf99", "001", "3"};
inline const TMessageCredentials kStore4{"store4", "b59c67bf196a4758191e42f76670ceba", "001", "4"};

inline void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

inline QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The files of a folder with their contents, to compare a folder before and after.
inline QMap<QString, QByteArray> FolderContent(const QString &folder)
{
    QMap<QString, QByteArray> files;
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        files.insert(info.fileName(), info.isDir() ? QByteArray("<folder>") : ReadBytes(info.absoluteFilePath()));
    return files;
}

inline QString ErrorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const AppError &e) {
        return e.message();
    }
    return QString();
}

// Writes the files into a folder and returns their paths, in the map's order.
inline QStringList PackageFiles(const QString &folder, const QMap<QString, QByteArray> &files)
{
    QStringList paths;
    for (auto [name, bytes] : files.asKeyValueRange()) {
        WriteBytes(folder + QLatin1Char('/') + name, bytes);
        paths << folder + QLatin1Char('/') + name;
    }
    return paths;
}
