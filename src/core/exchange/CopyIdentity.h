#pragma once
#include <QSqlDatabase>
#include <QString>

class TOpData;

// Each account set that exchanges files is one copy with an identity of its own: a random key
// kept in the set's settings (SimpleValue "ExchangeCopyID"), made by its first export. Exported
// bills carry the copy they were made in, so an importing copy tells two stores' bills of equal
// keys apart and knows its own bills when they come back.

// The identity of the set; made and kept when it has none yet.
QString ThisCopyId(TOpData &op);
// The identity of the set; empty while it has exported nothing.
QString StoredCopyId(TOpData &op);
// A set made as a copy of another (from its backup) is a copy of its own: it forgets the
// identity it was copied with, and makes a new one at its first export.
void ForgetCopyIdentity(const QSqlDatabase &db);
