/*
 * Returns whether a window may close over ds: a dataset with no open edit passes; an untyped row
 * or a 否 answer cancels the edit and passes; a 是 answer passes only if the post succeeds.
 */
#include "gui/widgets/PendingRow.h"
#include "core/data/DataSetHelpers.h"
#include "core/foundation/AppError.h"
#include "core/foundation/MessageService.h"

bool SettlePendingRow(TDataSet &ds, bool typed)
{
    if (!ds.active() || !ds.isEditing())
        return true;
    bool settled = false;
    RunGuarded([&] {
        if (!typed || !QuestionYesNo(QStringLiteral("当前记录已经修改，是否保存？"))) {
            ds.cancel();
            settled = true;
            return;
        }
        settled = PostWithMessage(ds);
    });
    return settled;
}

bool SettlePendingRow(TDataSet &ds) { return SettlePendingRow(ds, true); }
