#pragma once
#include <QList>

class TMasterDataSet;

// "确定" of the size-group dialog: the pending group row, its member sizes and the default mark
// are saved as one. An empty or doubled name is refused as for every member (with its message)
// before anything is written; a refusal by the database is reported like any refused save and
// leaves the old members and marks as they were. Marking the group as the default clears the
// mark on every other group, so that bills never choose between two. Returns true when saved.
bool SaveSizeGroup(TMasterDataSet &groups, const QList<int> &sizeIds);
