/*
 * Builds and edits coded trees, where a table's hierarchy is held in two-digit code segments.
 * rebuild reads the table in code order into flat rows, and BuildCodeTreeShape links each row to
 * its parent by climbing from the row before it. TCodeTree keeps that shape beside its live
 * dataset. Add, rename and move each run through writeAndRebuild, which wraps the write in a
 * transaction and reads the table again afterwards, even on failure. New codes and child checks
 * are queried from the database, not from the possibly stale shape.
 */
#include "core/masterdata/CodeTree.h"
#include "core/data/DataModule.h"
#include "core/data/DataSetHelpers.h"
#include "core/data/OpData.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"

namespace {

const QString kTooDeep = QStringLiteral("最长允许四级长度，代码级别超过限制");

QList<TCodeTreeNames> BuildNames()
{
    return {
        {CodeTreeKind::Area, "TfrmArea", "地区资料", 96, "Area", "AreaID", "Area", "cArCode", "cArName",
         "select * from Area order by cArCode"},
        {CodeTreeKind::InventoryC, "TfrmInventoryC", "货品分类资料", 93, "InventoryC", "InventoryCID", "InventoryC",
         "cInvCCode", "cInvCName", "select * from InventoryC order by cInvCCode"},
    };
}

} // namespace

const TCodeTreeNames &CodeTreeNames(CodeTreeKind kind)
{
    static const QList<TCodeTreeNames> all = BuildNames();
    // Any kind other than Area maps to index 1, so the order in BuildNames must stay Area first,
    // InventoryC second.
    return all.at(kind == CodeTreeKind::Area ? 0 : 1);
}

// Rounds up per two characters: "10" gives 3/2 = 1, "1001" gives 5/2 = 2, and "" gives 1/2 = 0, so
// the top-level parent "" counts as level 0.
int CodeLevel(const QString &code) { return int(code.size() + kCodeLevelWidth - 1) / kCodeLevelWidth; }

QString ParentCode(const QString &code)
{
    // "100101" gives "1001", while "10" or anything shorter gives an empty string.
    return code.size() <= kCodeLevelWidth ? QString() : code.left(code.size() - kCodeLevelWidth);
}

int TCodeTreeShape::indexOfKey(int key) const
{
    // A linear scan in which the first match wins; the cost grows with the tree, once per lookup.
    for (int i = 0; i < nodes.size(); ++i)
        if (nodes.at(i).key == key)
            return i;
    return -1;
}

int TCodeTreeShape::indexOfCode(const QString &code) const
{
    for (int i = 0; i < nodes.size(); ++i)
        if (nodes.at(i).code == code)
            return i;
    return -1;
}

TCodeTreeShape BuildCodeTreeShape(const QList<TCodeTreeRow> &rowsInCodeOrder)
{
    TCodeTreeShape shape;
    int previousLevel = 0;
    int last = -1;
    // Rows "10", "1001", "100101", "11" link as follows: "1001" (level 2) and "100101" (level 3)
    // each hang under the row before them. "11" (level 1) climbs 3 − 1 + 1 = 3 parents from
    // "100101", through "1001" and "10", down to −1, so it becomes a root. A row that skips levels
    // still hangs under the previous row.
    for (const TCodeTreeRow &row : rowsInCodeOrder) {
        TCodeTreeNode node{row.key, row.code, row.name, CodeLevel(row.code), -1, {}};
        int parent = last;
        if (last >= 0 && node.level <= previousLevel) {
            // The parent >= 0 test stops the climb at the top when the rows are not nested
            // consistently.
            for (int climb = previousLevel - node.level + 1; climb > 0 && parent >= 0; --climb)
                parent = shape.nodes.at(parent).parent;
        }
        node.parent = parent;
        const int index = int(shape.nodes.size());
        shape.nodes << node;
        if (parent >= 0)
            shape.nodes[parent].children << index;
        else
            shape.roots << index;
        last = index;
        previousLevel = node.level;
    }
    return shape;
}

TCodeTree::TCodeTree(CodeTreeKind kind) : m_names(CodeTreeNames(kind))
{
    m_ds.setObjectName(m_names.table);
    m_ds.setCommandText(m_names.selectSql);
    m_ds.setUpdateTable(m_names.table, {m_names.keyColumn});
}

void TCodeTree::rebuild()
{
    m_ds.open();
    QList<TCodeTreeRow> rows;
    TField &key = m_ds.fieldByName(m_names.keyColumn);
    TField &code = m_ds.fieldByName(m_names.codeColumn);
    TField &name = m_ds.fieldByName(m_names.nameColumn);
    // The three fields are looked up once; each step of the loop reads their values for the
    // current record.
    for (m_ds.first(); !m_ds.eof(); m_ds.next())
        rows << TCodeTreeRow{key.asInteger(), code.asString(), name.asString()};
    m_shape = BuildCodeTreeShape(rows);
}

QString TCodeTree::nextCode(const QString &parentCode) const
{
    // A parent at level 4 (8 digits) is refused; the empty parent has level 0 and passes.
    if (CodeLevel(parentCode) >= kCodeMaxLevels)
        throw AppError(kTooDeep);
    const QString table = SqlIdentifier(m_names.table);
    const QString column = SqlIdentifier(m_names.codeColumn);
    const int length = int(parentCode.size()) + kCodeLevelWidth;
    // Codes have a fixed length and are all digits, so the highest text among the children at
    // length parent + 2 is also the highest number.
    const QString highest = OpData().ScalarText(
        QStringLiteral("select max(%1) from %2 where substr(%1,1,?)=? and length(%1)=?").arg(column, table),
        {parentCode.size(), parentCode, length});
    // The top level starts at "10" so that codes never begin with a zero.
    if (highest.isEmpty())
        return parentCode.isEmpty() ? QStringLiteral("10") : parentCode + QStringLiteral("01");
    bool ok = false;
    // For highest "1007", "07" gives 7, and the result is "10" + "08" = "1008".
    const int last = highest.right(kCodeLevelWidth).toInt(&ok);
    if (!ok)
        throw AppError(QStringLiteral("代码“%1”不是数字，无法生成新的代码！").arg(highest));
    // Counting past 99 would give a code one digit too long, or one under another parent.
    if (last >= 99)
        throw AppError(parentCode.isEmpty()
                           ? QStringLiteral("最上一级的代码（10至99）已经用完，不能再增加！")
                           : QStringLiteral("“%1”下的代码（01至99）已经用完，不能再增加！").arg(parentCode));
    return parentCode + QString::number(last + 1).rightJustified(kCodeLevelWidth, QLatin1Char('0'));
}

bool TCodeTree::hasChildren(const QString &code) const
{
    const QString table = SqlIdentifier(m_names.table);
    const QString column = SqlIdentifier(m_names.codeColumn);
    // Counts every longer code under this prefix, so grandchildren count too, not just direct
    // children.
    return OpData().ScalarInt(
               QStringLiteral("select count(*) from %2 where substr(%1,1,?)=? and length(%1)>?").arg(column, table),
               {code.size(), code, code.size()})
           > 0;
}

const TCodeTreeNode &TCodeTree::nodeOfKey(int key) const
{
    const int index = m_shape.indexOfKey(key);
    // The shape reflects the last rebuild, so a key that another user removed since then is
    // reported here.
    if (index < 0)
        throw AppError(QStringLiteral("找不到该节点，可能已被其他用户删除！"));
    return m_shape.nodes.at(index);
}

void TCodeTree::locateKey(int key)
{
    if (!m_ds.locate(m_names.keyColumn, key))
        throw AppError(QStringLiteral("找不到该节点，可能已被其他用户删除！"));
}

QString TCodeTree::checkedName(const QString &name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        throw AppError(QStringLiteral("名称不能为空！"));
    return trimmed;
}

// Two nodes of one name under one parent look alike in every drop-down that lists them.
void TCodeTree::checkSiblingName(const QString &parentCode, const QString &name, int exceptKey) const
{
    const QString table = SqlIdentifier(m_names.table);
    const QString code = SqlIdentifier(m_names.codeColumn);
    // Counts rows on the same level under the same parent that already carry the name; exceptKey
    // leaves out the node itself when it is renamed or moved, and addNode passes 0.
    const int taken = OpData().ScalarInt(
        QStringLiteral("select count(*) from %1 where substr(%2,1,?)=? and length(%2)=? and %3=? and %4<>?")
            .arg(table, code, SqlIdentifier(m_names.nameColumn), SqlIdentifier(m_names.keyColumn)),
        {parentCode.size(), parentCode, parentCode.size() + kCodeLevelWidth, name, exceptKey});
    if (taken > 0)
        throw AppError(QStringLiteral("同一级中已经有“%1”，不能重复！").arg(name));
}

// Runs one write in a transaction; whatever happens, the dataset and the shape are read again,
// so a refused write leaves nothing pending behind.
template <typename F> void TCodeTree::writeAndRebuild(F &&write)
{
    try {
        // On an exception the transaction leaves scope without commit before the catch block runs.
        TTransaction transaction(m_ds.connection());
        write();
        transaction.commit();
    } catch (...) {
        // A pending append or edit is cancelled before rebuild reopens the dataset, so it is not
        // carried into the reread.
        if (m_ds.isEditing())
            m_ds.cancel();
        rebuild();
        throw;
    }
    rebuild();
}

int TCodeTree::addNode(const QString &parentCode, const QString &name)
{
    const QString text = checkedName(name);
    int key = 0;
    QString code;
    writeAndRebuild([&] {
        // The sibling check, the code and the key are all taken inside the transaction, right
        // before the row is appended.
        checkSiblingName(parentCode, text, 0);
        code = nextCode(parentCode);
        key = OpData().GetNextID(m_names.keyName);
        m_ds.append();
        m_ds.fieldByName(m_names.keyColumn).setValue(key);
        m_ds.fieldByName(m_names.codeColumn).setValue(code);
        m_ds.fieldByName(m_names.nameColumn).setValue(text);
        m_ds.post();
    });
    // Set only after a successful write; a thrown error leaves the previous selection in place.
    m_selectCode = code;
    return key;
}

void TCodeTree::renameNode(int key, const QString &name)
{
    const QString text = checkedName(name);
    // Read from the shape before any write, so an unknown key throws before a transaction starts.
    const QString code = nodeOfKey(key).code;
    writeAndRebuild([&] {
        checkSiblingName(ParentCode(code), text, key);
        locateKey(key);
        m_ds.edit();
        m_ds.fieldByName(m_names.nameColumn).setValue(text);
        m_ds.post();
    });
    m_selectCode = code;
}

bool TCodeTree::canMove(int draggedKey, std::optional<int> targetKey) const
{
    const int dragged = m_shape.indexOfKey(draggedKey);
    // Only leaves can move, because the descendants' codes would keep the old prefix.
    if (dragged < 0 || !m_shape.nodes.at(dragged).children.isEmpty())
        return false;
    const int target = targetKey ? m_shape.indexOfKey(*targetKey) : -1;
    if (targetKey && target < 0)
        return false;
    // When no target is given, target is −1, so a node that is already at the top (parent −1)
    // cannot be dropped on the top level again.
    return target != dragged && target != m_shape.nodes.at(dragged).parent;
}

QString TCodeTree::moveNode(int draggedKey, std::optional<int> targetKey)
{
    if (!canMove(draggedKey, targetKey))
        throw AppError(QStringLiteral("不能移动到这里！"));
    const QString targetCode = targetKey ? nodeOfKey(*targetKey).code : QString();
    QString code;
    writeAndRebuild([&] {
        // Checked again against the database, since the shape may be older than another user's
        // changes.
        if (hasChildren(nodeOfKey(draggedKey).code))
            throw AppError(QStringLiteral("有下级的节点不能移动！"));
        checkSiblingName(targetCode, nodeOfKey(draggedKey).name, draggedKey);
        code = nextCode(targetCode);
        locateKey(draggedKey);
        m_ds.edit();
        m_ds.fieldByName(m_names.codeColumn).setValue(code);
        m_ds.post();
    });
    m_selectCode = code;
    return code;
}

// This does not go through writeAndRebuild. When the node is deleted the parent becomes the
// selection (empty for a top-level node); when the user declines, the node stays selected.
bool TCodeTree::deleteNode(int key)
{
    const QString code = nodeOfKey(key).code;
    if (hasChildren(code))
        throw AppError(QStringLiteral("请先删除子节点！"));
    locateKey(key);
    const bool deleted = DeleteWithConfirm(m_ds);
    m_selectCode = deleted ? ParentCode(code) : code;
    rebuild();
    return deleted;
}
