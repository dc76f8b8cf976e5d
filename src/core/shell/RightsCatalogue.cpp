/*
 * Lists the rights groups and the rights each program function grants, and writes both into the
 * PurviewG and Purview tables. RightsCatalogue builds its list once. It gathers every grant of
 * every entry in ProgramFunctions, tags each grant with its function's area as the group, and
 * sorts the result by position. CheckRightsCatalogue compares the two tables' combined row count
 * with the two lists. On any difference, RebuildRightsCatalogue empties both tables and inserts
 * both lists again inside one transaction.
 */
#include "core/shell/RightsCatalogue.h"
#include "core/data/DataModule.h"
#include "core/data/OpData.h"
#include "core/shell/FunctionRegistry.h"

#include <algorithm>

const QList<RightGroup> &RightGroups()
{
    static const QList<RightGroup> groups = {
        {1, QStringLiteral("系统管理")}, {2, QStringLiteral("基础资料管理")}, {3, QStringLiteral("采购管理")},
        {4, QStringLiteral("销售管理")}, {5, QStringLiteral("库存管理")},     {6, QStringLiteral("财务管理")},
    };
    return groups;
}

const QList<RightEntry> &RightsCatalogue()
{
    // The rights each function brings, by position. The bill blocks keep the names they always
    // had, 游览 and 浏览 both included: operators' screens and printed rights lists show them as
    // they stand.
    static const QList<RightEntry> rights = [] {
        QList<RightEntry> all;
        for (const TFunction &f : ProgramFunctions())
            for (const TRightGrant &g : f.grants)
                all.append({g.position, g.name, int(f.area)});
        // Functions list their grants in their own order; sorting by position gives one catalogue
        // in position order.
        std::sort(all.begin(), all.end(), [](const RightEntry &a, const RightEntry &b) { return a.position < b.position; });
        return all;
    }();
    return rights;
}

void RebuildRightsCatalogue(TOpData &op)
{
    TTransaction transaction(op.database());
    // Rights rows are deleted before groups, and on insert the order is reversed, so groups are
    // written before the rights that name them.
    op.ExecCommand(QStringLiteral("delete from Purview"));
    op.ExecCommand(QStringLiteral("delete from PurviewG"));
    for (const RightGroup &g : RightGroups())
        op.ExecCommandParams(QStringLiteral("insert into PurviewG(PurviewGID,cGroupName) values(?,?)"), {g.id, g.name});
    for (const RightEntry &r : RightsCatalogue())
        op.ExecCommandParams(QStringLiteral("insert into Purview(PurviewID,cPurviewName,PurviewGID,iType) values(?,?,?,1)"),
                             {r.position, r.name, r.group});
    transaction.commit();
}

bool CheckRightsCatalogue(TOpData &op)
{
    const int rows = op.ScalarInt(QStringLiteral("select (select count(*) from Purview)+(select count(*) from PurviewG)"));
    // Only the total is compared. For example, 6 groups and 150 rights expect 156 rows. The result
    // is true only when a rebuild was done.
    if (rows == RightsCatalogue().size() + RightGroups().size())
        return false;
    RebuildRightsCatalogue(op);
    return true;
}
