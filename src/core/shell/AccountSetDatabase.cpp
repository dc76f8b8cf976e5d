/*
 * Hands CreateDatabaseFile a callback that lays down the schema, then fills the rights catalogue
 * through a TOpData on that same connection.
 */
#include "core/shell/AccountSetDatabase.h"
#include "core/data/OpData.h"
#include "core/data/Schema.h"
#include "core/shell/RightsCatalogue.h"

void CreateAccountSetDatabase(const QString &file)
{
    CreateDatabaseFile(file, [](const QSqlDatabase &db) {
        CreateAccountSetSchema(db);
        TOpData op(db);
        RebuildRightsCatalogue(op);
    });
}
