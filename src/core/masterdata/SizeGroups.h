#pragma once
#include <QList>

class TMasterDataSet;
class TOpData;

// "确定" of the size-group dialog: the pending group row, its member sizes and the default mark
// are saved as one. An empty name is refused as for every member (its message, then Abort)
// before anything is written; any other refusal (a doubled name, the database) throws AppError
// after everything was rolled back, the row still pending. Marking the group as the default
// clears the mark on every other group, so that bills never choose between two.
void SaveSizeGroup(TOpData &op, TMasterDataSet &groups, const QList<int> &sizeIds);
