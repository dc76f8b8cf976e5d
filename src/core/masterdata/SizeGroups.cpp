#include "core/masterdata/SizeGroups.h"
#include "core/data/DataModule.h"
#include "core/foundation/AppError.h"
#include "core/masterdata/ItemStore.h"
#include "core/masterdata/MasterDataSet.h"

void SaveSizeGroup(TOpData &op, TMasterDataSet &groups, const QList<int> &sizeIds)
{
    if (!groups.active() || groups.isEmpty())
        return;
    // Tested before the write lock is taken: its message must not hold up other machines.
    if (groups.isEditing()) {
        TrimMasterDataTexts(groups);
        CheckMasterDataRequired(groups.member(), groups);
    }
    const int id = groups.fieldByName(QStringLiteral("SizeGID")).asInteger();
    const bool isDefault = groups.fieldByName(QStringLiteral("bFlag")).asBoolean();
    {
        TTransaction transaction(op.database());
        TItemStore store(op);
        store.SaveSizeGroupSizes(id, sizeIds);
        if (groups.isEditing())
            groups.post();
        if (isDefault)
            store.SetDefaultSizeGroup(id);
        transaction.commit();
    }
    // Other groups may have lost their mark: the list shows the table as it now is.
    if (isDefault)
        groups.requery();
}
