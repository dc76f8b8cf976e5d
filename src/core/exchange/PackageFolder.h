#pragma once
#include <QByteArray>
#include <QString>

// File handling of the transports: nothing a transport writes is seen under its final name
// before it is whole and on disk, and a receive that fails leaves its target folder as it was.

// The path of the entry of a folder whose name equals `name` without regard to case (the exact
// name wins); "" when there is none. Store clients on other systems write names in any case.
QString FindEntryIgnoringCase(const QString &folder, const QString &name);

// Writes the bytes to a file beside the target, flushes it to disk and renames it into place.
void WriteFileDurably(const QString &path, const QByteArray &bytes);
// The same for a copy of a file.
void CopyFileDurably(const QString &source, const QString &target);
// Flushes a folder's entries (the renames into it) to disk.
void SyncFolder(const QString &folder);

// A folder beside a target folder that receives files; commit() puts them into the target all
// at once: the target is exchanged for a folder that holds its other files and every new one,
// so a reader sees either the old folder or the new one whole. A file of the target whose name
// equals a new one without regard to case is replaced. Without commit() the staging folder is
// removed and the target is untouched.
class TStagedFolder {
public:
    explicit TStagedFolder(const QString &targetFolder);
    ~TStagedFolder();
    TStagedFolder(const TStagedFolder &) = delete;
    TStagedFolder &operator=(const TStagedFolder &) = delete;

    // The folder to write the new files into (with a trailing separator).
    QString path() const { return m_staging; }
    QString filePath(const QString &name) const { return m_staging + name; }
    void commit();

private:
    void commitFileByFile();
    QString m_target;   // with a trailing separator
    QString m_staging;  // with a trailing separator
    bool m_inside = false;  // the staging folder lies inside the target (its parent is not writable)
    bool m_committed = false;
};
