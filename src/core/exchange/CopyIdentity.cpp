/*
 * Keeps one random identity per account set in SimpleValue under ExchangeCopyID. Reading trims the
 * stored value, and making one happens inside a transaction. Forgetting deletes the row, so the
 * next ThisCopyId makes a fresh identity.
 */
#include "core/exchange/CopyIdentity.h"
#include "core/data/DataModule.h"
#include "core/data/OpData.h"
#include "core/data/SimpleValueDB.h"

#include <QUuid>

namespace {
const QString kCopyKey = QStringLiteral("ExchangeCopyID");
}

QString StoredCopyId(TOpData &op) { return TSimpleValueDB(op.database()).GetValue(kCopyKey).trimmed(); }

QString ThisCopyId(TOpData &op)
{
    TTransaction transaction(op.database());
    // Read again under the write lock: two exports starting at once make one identity.
    QString id = StoredCopyId(op);
    if (id.isEmpty()) {
        // A brace-free UUID text, written only when no non-blank value was stored.
        id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        TSimpleValueDB(op.database()).SetValue(kCopyKey, id);
    }
    transaction.commit();
    return id;
}

void ForgetCopyIdentity(const QSqlDatabase &db)
{
    TOpData(db).ExecCommandParams(QStringLiteral("delete from SimpleValue where KeyName=?"), {kCopyKey});
}
