#include "core/masterdata/SizeGroups.h"
#include "core/data/DataModule.h"
#include "core/data/OpData.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/foundation/MessageService.h"
#include "core/masterdata/MasterDataSet.h"

bool SaveSizeGroup(TMasterDataSet &groups, const QList<int> &sizeIds)
{
    if (!groups.active() || groups.isEmpty())
        return false;
    // Tested before the write lock is taken: its message must not hold up other machines.
    if (groups.isEditing()) {
        TrimMasterDataTexts(groups);
        CheckMasterDataRequired(groups.member(), groups);
    }
    const int id = groups.fieldByName(QStringLiteral("SizeGID")).asInteger();
    const bool isDefault = groups.fieldByName(QStringLiteral("bFlag")).asBoolean();
    try {
        TTransaction transaction(OpData().database());
        OpData().SaveSizeGroupSizes(id, sizeIds);
        if (groups.isEditing())
            groups.post();
        if (isDefault)
            OpData().SetDefaultSizeGroup(id);
        transaction.commit();
    } catch (const AppError &e) {
        ShowInfo(QStringLiteral("保存数据库发生错误，输入的数据不唯一！\r错误原因:") + e.message());
        return false;
    }
    // Other groups may have lost their mark: the list shows the table as it now is.
    if (isDefault)
        groups.requery();
    return true;
}
