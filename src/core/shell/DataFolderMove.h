#pragma once
#include <QString>
#include <QStringList>

// Account sets used to lie beside the program (its data/ folder) whenever that folder was
// writable: for someone who built the program, inside the build folder, which is wiped with
// it. They now live in the user's data folder; a data directory found in the old place is
// moved there once, and nothing of it is lost on the way.

struct TDataMoveReport {
    QString from;
    QString to;
    QStringList moved;      // codes of the sets now in the new place
    QStringList taken;      // codes left behind because the new place has a set of that code
    QStringList inUse;      // codes left behind because a program has the set open (next start)
    int backups = 0;        // backup files moved
    bool anything() const { return !moved.isEmpty() || !taken.isEmpty() || !inUse.isEmpty() || backups > 0; }
};

// Moves the account sets of oldDir into newDir: each set whose code is free there (folder and
// list row, under its lock held alone), and the backup files (both the manual "Backup" and the
// old rotating "backup" folder) into newDir's backup folder. A set whose code is taken stays
// where it is; so does a backup whose name is taken. Once nothing is left to try again (no set
// in use), a note in oldDir says where the sets went, and later calls leave oldDir alone.
TDataMoveReport MoveOldDataDirectory(const QString &oldDir, const QString &newDir);

// The move for this machine: from the program folder's data/ to the default data directory,
// when the settings name no DataNetPath of their own.
TDataMoveReport MoveDataFromBesideTheProgram();

// What the user is told about a move: the information, and a warning about what stayed behind
// (each empty when there is nothing to say).
QString DataMoveInformation(const TDataMoveReport &report);
QString DataMoveWarning(const TDataMoveReport &report);
