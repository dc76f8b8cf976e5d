/*
 * Brings the local base tables to the sender's exchange files inside one transaction.
 * ImportBaseTableFiles builds a TablePlan for each keyed table, holding the file's rows and the
 * local rows by key. It removes the rows the sender lacks, walking the plans backwards, then
 * applies the file rows table by table, then retries the removals that were deferred. After that
 * it replaces the keyless Fee and ColorGroup lists and moves the key counters. Every step records
 * its outcome in the report. The order of folder.base matters: parents must come before children.
 */
#include "core/exchange/BaseImport.h"
#include "core/data/DataModule.h"
#include "core/data/OpData.h"
#include "core/data/SqliteStatement.h"
#include "core/finance/PartnerBalances.h"
#include "core/foundation/AppError.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace {

using Row = QHash<QString, QVariant>;   // lower-case column name → value

// Table and column names are compared without regard to case.
bool Is(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Uses of base rows that no refusal of the database guards: a way of paying named by receipts
// and payments, a size group named by items, a store named by its store users.
struct Use {
    QString table;
    QString column;
    QString caption;
};

// Tables other than these three get an empty list, so TryRemove relies only on the delete itself.
QList<Use> UsesNotGuarded(const TBaseTableInfo &table)
{
    if (Is(table.table, QStringLiteral("paytype")))
        return {{QStringLiteral("Pay"), QStringLiteral("PayTypeID"), QStringLiteral("付款单")},
                {QStringLiteral("Recieve"), QStringLiteral("PayTypeID"), QStringLiteral("收款单")}};
    if (Is(table.table, QStringLiteral("sizeg")))
        return {{QStringLiteral("Inventory"), QStringLiteral("SizeGID"), QStringLiteral("货品资料")}};
    if (Is(table.table, QStringLiteral("store")))
        return {{QStringLiteral("User2Store"), QStringLiteral("storeid"), QStringLiteral("门店用户")}};
    return {};
}

// info and file point into the folder, which must outlive the plan.
struct TablePlan {
    const TBaseTableInfo *info = nullptr;
    const TExchangeRows *file = nullptr;
    QHash<int, size_t> fileRows;       // key → row of the file
    QHash<int, Row> local;             // key → local row still here
    QList<int> pending;                // local rows to go that could not go yet
    QSet<int> applied;                 // keys of the file now present here
};

// Only the first localColumnCount columns are copied. Their names are lower-cased so they match
// Row lookups.
Row FileRow(const TExchangeRows &rows, size_t r)
{
    Row row;
    for (int c = 0; c < rows.localColumnCount; ++c)
        row.insert(rows.columns.at(c).toLower(), rows.rows.at(r).at(c));
    return row;
}

// A partner's balances are worked out here from this copy's own bills and money, for a partner
// that came in or whose opening balance changed.
void RefreshDerived(TOpData &op, const TBaseTableInfo &table, int key)
{
    // A customer or vendor table that declares no derived columns gets no refresh.
    if (table.derivedColumns.isEmpty())
        return;
    if (Is(table.table, QStringLiteral("customer")))
        RefreshCustomerCredit(op, key);
    else if (Is(table.table, QStringLiteral("vendor")))
        RefreshVendorCredit(op, key);
}

QString RowName(const TBaseTableInfo &table, const Row &row, int key)
{
    const QString name = row.value(table.nameColumn.toLower()).toString().trimmed();
    // A blank or whitespace-only name falls back to the key, so key 17 is reported as "#17".
    return name.isEmpty() ? QStringLiteral("#%1").arg(key) : name;
}

QString CodeKey(const QString &column, const QVariant &value)
{
    // The key is the column plus the trimmed, upper-cased value. For example, " a1 " in Code gives
    // "code\tA1", so codes match without regard to case or padding, and only within the same
    // column.
    return column.toLower() + QLatin1Char('\t') + value.toString().trimmed().toUpper();
}

bool Blank(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

// What refuses the removal of a local row, or nothing when it went.
QString TryRemove(TOpData &op, const TBaseTableInfo &table, int key)
{
    // Any use counted in an unguarded table refuses the removal before a delete is tried. The
    // message names the table's caption and the caption of the use.
    for (const Use &use : UsesNotGuarded(table))
        if (op.ScalarInt(QStringLiteral("select count(*) from %1 where %2=?").arg(use.table, use.column), {key}) > 0)
            return QStringLiteral("该%1已被%2使用，不能删除！").arg(table.caption, use.caption);
    // The delete runs on its own TTransaction, so a refused delete is rolled back without touching
    // the rest of the import.
    TTransaction savepoint(op.database());
    try {
        op.ExecCommandParams(QStringLiteral("delete from %1 where %2=?").arg(table.table, table.keyColumn), {key});
    } catch (const AppError &e) {
        savepoint.rollback();
        // The database's refusal names what uses the row; the executor's own words go.
        return e.message().section(QLatin1Char('\r'), -1);
    }
    savepoint.commit();
    return QString();
}

// On success the key leaves plan.local, so its codes are not seeded into the holders later. A
// refusal is reported as Kept on the last try, and is deferred into pending otherwise.
void Remove(TOpData &op, TablePlan &plan, int key, bool lastTry, TExchangeReport &report)
{
    const TBaseTableInfo &t = *plan.info;
    const QString name = RowName(t, plan.local.value(key), key);
    const QString refusal = TryRemove(op, t, key);
    if (refusal.isEmpty()) {
        plan.local.remove(key);
        report.record(ExchangeOutcome::Removed, t.caption, name, QStringLiteral("发送方已没有此行"));
    } else if (lastTry) {
        report.record(ExchangeOutcome::Kept, t.caption, name, QStringLiteral("发送方已没有此行，但%1").arg(refusal));
    } else {
        plan.pending << key;
    }
}

// Keys are sorted so that removals and their report lines follow key order rather than hash order.
QList<int> SortedKeys(const QList<int> &keys)
{
    QList<int> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// The rows the sender lacks go, children first; what is still used or is this copy's own stays.
void RemoveRowsTheSenderLacks(TOpData &op, QList<TablePlan> &plans, TExchangeReport &report)
{
    // Plans are walked backwards, so later (child) tables lose their rows before the parents they
    // use.
    for (auto plan = plans.rbegin(); plan != plans.rend(); ++plan) {
        for (int key : SortedKeys(plan->local.keys())) {
            // Rows the file also has are left for ApplyFileRows.
            if (plan->fileRows.contains(key))
                continue;
            // Rows of the kinds this copy owns are never removed here, only reported.
            if (plan->info->keepsOwnRows) {
                report.record(ExchangeOutcome::Kept, plan->info->caption, RowName(*plan->info, plan->local.value(key), key),
                              QStringLiteral("发送方没有此行，本帐套自己的%1保留").arg(plan->info->caption));
                continue;
            }
            Remove(op, *plan, key, false, report);
        }
    }
}

// Each file row ends up Refused, Unchanged, Updated or Added, in file order.
void ApplyFileRows(TOpData &op, TablePlan &plan, TExchangeReport &report)
{
    const TBaseTableInfo &t = *plan.info;
    const TExchangeRows &file = *plan.file;
    // Who holds which code once the file is in: the rows staying here, then each row applied.
    QHash<QString, int> holders;
    // Each non-blank code is mapped to the key of the row holding it. A later row with the same
    // code replaces the earlier holder.
    auto holdCodes = [&](int key, const Row &row) {
        for (const QString &c : t.codeColumns)
            if (!Blank(row.value(c.toLower())))
                holders.insert(CodeKey(c, row.value(c.toLower())), key);
    };
    // Only entries still held by this key are dropped, so a code that another row has since taken
    // stays with that row.
    auto dropCodes = [&](int key, const Row &row) {
        for (const QString &c : t.codeColumns)
            if (holders.value(CodeKey(c, row.value(c.toLower())), 0) == key)
                holders.remove(CodeKey(c, row.value(c.toLower())));
    };
    // The holders are seeded with the local rows that survived removal, so the codes freed by
    // removed rows are open to incoming rows.
    for (auto it = plan.local.constBegin(); it != plan.local.constEnd(); ++it)
        holdCodes(it.key(), it.value());

    // Derived columns in the file are neither inserted nor updated; RefreshDerived works them out
    // after the write.
    QStringList columns;                    // the file's columns this table has and takes
    for (int c = 0; c < file.localColumnCount; ++c)
        if (!t.derivedColumns.contains(file.columns.at(c), Qt::CaseInsensitive))
            columns << file.columns.at(c);
    // For a table whose code is fixed once made, the code columns are also left out, so an updated
    // style keeps its local code.
    QStringList updated = columns;          // what an update writes: not the key, not a fixed code
    updated.erase(std::remove_if(updated.begin(), updated.end(), [&](const QString &c) {
                      return Is(c, t.keyColumn) || (t.codeFixedOnceMade && t.codeColumns.contains(c, Qt::CaseInsensitive));
                  }),
                  updated.end());
    QStringList sets;
    for (const QString &c : updated)
        sets << c + QStringLiteral("=?");
    // Both statements are prepared once and reset for each row.
    SqliteStatement insert(op.database(), QStringLiteral("insert into %1(%2) values(%3)")
                                              .arg(t.table, columns.join(QLatin1Char(',')),
                                                   QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))));
    SqliteStatement update(op.database(), QStringLiteral("update %1 set %2 where %3=?")
                                              .arg(t.table, sets.join(QLatin1Char(',')), t.keyColumn));

    for (size_t r = 0; r < file.rows.size(); ++r) {
        const int key = file.intValue(r, t.keyColumn);
        const Row incoming = FileRow(file, r);
        const bool exists = plan.local.contains(key);
        const Row here = plan.local.value(key);
        const QString name = RowName(t, incoming, key);
        // A copy's own document or partner under the same key as one of the sender's is another
        // one: it is not overwritten.
        bool other = false;
        // For the kept kinds, a local row whose code differs in any code column, as compared by
        // CodeKey, counts as a different row. A table with no code columns never counts as
        // different.
        if (exists && t.keepsOwnRows)
            for (const QString &c : t.codeColumns)
                other = other || CodeKey(c, here.value(c.toLower())) != CodeKey(c, incoming.value(c.toLower()));
        if (other) {
            report.record(ExchangeOutcome::Refused, t.caption, name,
                          QStringLiteral("本帐套中编号 %1 是另一%2（%3），未覆盖").arg(key).arg(t.caption, RowName(t, here, key)));
            continue;
        }
        // result is what the row will hold once written. It is used for the clash check and for
        // the holders.
        Row result = incoming;
        if (exists && t.codeFixedOnceMade)
            for (const QString &c : t.codeColumns)
                result.insert(c.toLower(), here.value(c.toLower()));
        QString clash;
        // The first non-blank code held by a different key refuses the row. For example, file key
        // 5 with "A1" against local key 9 holding "a1" is refused, naming 9.
        for (const QString &c : t.codeColumns) {
            const QVariant v = result.value(c.toLower());
            if (Blank(v))
                continue;
            const auto holder = holders.constFind(CodeKey(c, v));
            if (holder != holders.constEnd() && holder.value() != key) {
                clash = QStringLiteral("“%1”已被本帐套中编号 %2 的%3使用，未导入").arg(v.toString()).arg(holder.value()).arg(t.caption);
                break;
            }
        }
        if (!clash.isEmpty()) {
            report.record(ExchangeOutcome::Refused, t.caption, name, clash);
            continue;
        }
        // applied also takes rows that turn out unchanged. ReplaceColourGroups uses it as the set
        // of styles the file owns.
        plan.applied.insert(key);
        if (exists) {
            // Only the columns an update would write are compared. An unchanged row is not written
            // and its derived values are not refreshed.
            bool same = true;
            for (const QString &c : updated)
                same = same && CanonicalValue(incoming.value(c.toLower())) == CanonicalValue(here.value(c.toLower()));
            if (same) {
                report.record(ExchangeOutcome::Unchanged, t.caption, name, QString(), false);
                continue;
            }
            QVariantList values;
            for (const QString &c : updated)
                values << ToBindable(incoming.value(c.toLower()));
            update.reset();
            // The key is bound last, matching the where clause.
            update.bind(values << key);
            update.run();
            RefreshDerived(op, t, key);
            report.record(ExchangeOutcome::Updated, t.caption, name, QString(), false);
            // The row's old codes are released here, and holdCodes below registers the codes it
            // holds now.
            dropCodes(key, here);
        } else {
            QVariantList values;
            for (const QString &c : columns)
                values << ToBindable(incoming.value(c.toLower()));
            insert.reset();
            insert.bind(values);
            insert.run();
            RefreshDerived(op, t, key);
            report.record(ExchangeOutcome::Added, t.caption, name, QString(), false);
        }
        holdCodes(key, result);
        // plan.local is kept equal to the table for the rows applied later.
        plan.local.insert(key, result);
    }
}

// Each row becomes one line of canonical values separated by 0x1f. Sorting the lines makes the
// comparison ignore row order while duplicates still count.
QStringList SortedCanon(const QList<Row> &rows, const QStringList &columns)
{
    QStringList lines;
    for (const Row &row : rows) {
        QString line;
        for (const QString &c : columns)
            line += CanonicalValue(row.value(c.toLower())) + QChar(0x1f);
        lines << line;
    }
    lines.sort();
    return lines;
}

// Field names are lower-cased to match Row lookups.
QList<Row> LocalRows(TOpData &op, const QString &sql, const QVariantList &params = {})
{
    auto ds = op.QueryDataParams(sql, params);
    QList<Row> rows;
    for (ds->first(); !ds->eof(); ds->next()) {
        Row row;
        for (int i = 0; i < ds->fieldCount(); ++i)
            row.insert(ds->field(i)->fieldName().toLower(), ds->field(i)->value());
        rows << row;
    }
    return rows;
}

void InsertRows(TOpData &op, const QString &table, const TExchangeRows &file, const QList<size_t> &which)
{
    // An empty selection, or a file with no local columns, inserts nothing.
    if (which.isEmpty() || file.localColumnCount == 0)
        return;
    const QStringList columns = file.columns.mid(0, file.localColumnCount);
    SqliteStatement insert(op.database(), QStringLiteral("insert into %1(%2) values(%3)")
                                              .arg(table, columns.join(QLatin1Char(',')),
                                                   QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))));
    for (size_t r : which) {
        QVariantList values;
        for (int c = 0; c < file.localColumnCount; ++c)
            values << ToBindable(file.rows.at(r).at(c));
        insert.reset();
        insert.bind(values);
        insert.run();
    }
}

// Fee items have no key: the list goes whole, when it differs.
void ReplaceFees(TOpData &op, const TBaseTableFile &fees, TExchangeReport &report)
{
    const TExchangeRows &file = fees.rows;
    const QStringList columns = file.columns.mid(0, file.localColumnCount);
    QList<Row> incoming;
    QList<size_t> all;
    for (size_t r = 0; r < file.rows.size(); ++r) {
        incoming << FileRow(file, r);
        all << r;
    }
    // Only the file's columns are compared. When the two lists are equal as multisets, nothing is
    // written.
    if (SortedCanon(incoming, columns) == SortedCanon(LocalRows(op, QStringLiteral("select * from Fee")), columns)) {
        report.record(ExchangeOutcome::Unchanged, fees.table->caption, QString(), QString(), false);
        return;
    }
    // The whole table is emptied first, so an empty file leaves no fee items.
    op.ExecCommand(QStringLiteral("delete from Fee"));
    InsertRows(op, QStringLiteral("Fee"), file, all);
    report.record(ExchangeOutcome::Updated, fees.table->caption, QString(), QStringLiteral("共 %1 项").arg(file.size()), false);
}

// A style's colour group goes whole with the style; styles kept here keep theirs.
void ReplaceColourGroups(TOpData &op, const TBaseTableFile &groups, const QSet<int> &styles, TExchangeReport &report)
{
    const TExchangeRows &file = groups.rows;
    QHash<int, QList<int>> incoming, here;
    QHash<int, QList<size_t>> rowsOf;
    for (size_t r = 0; r < file.rows.size(); ++r) {
        // Rows for styles outside the set are ignored, so groups of styles the file does not own
        // are left alone.
        const int style = file.intValue(r, QStringLiteral("InventoryID"));
        if (!styles.contains(style))
            continue;
        incoming[style] << file.intValue(r, QStringLiteral("ColorID"));
        rowsOf[style] << r;
    }
    auto local = op.QueryData(QStringLiteral("select InventoryID, ColorID from ColorGroup"));
    for (local->first(); !local->eof(); local->next())
        if (styles.contains(local->field(0)->asInteger()))
            here[local->field(0)->asInteger()] << local->field(1)->asInteger();
    QSet<int> all(styles);
    QList<int> changed;
    // Styles are visited in key order, and each compares its sorted ColorID lists. A style in the
    // file's set with no group rows in the file but rows here counts as changed, and its group is
    // emptied.
    for (int style : SortedKeys(QList<int>(all.begin(), all.end()))) {
        QList<int> a = incoming.value(style), b = here.value(style);
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        if (a != b)
            changed << style;
    }
    for (int style : changed) {
        op.ExecCommandParams(QStringLiteral("delete from ColorGroup where InventoryID=?"), {style});
        InsertRows(op, QStringLiteral("ColorGroup"), file, rowsOf.value(style));
    }
    // One report line covers the whole table.
    if (changed.isEmpty())
        report.record(ExchangeOutcome::Unchanged, groups.table->caption, QString(), QString(), false);
    else
        report.record(ExchangeOutcome::Updated, groups.table->caption, QString(),
                      QStringLiteral("%1 个款式的颜色组").arg(changed.size()), false);
}

// The next key of each table lies past the largest one present, so that a row made here next
// never takes a key in use.
void MoveKeyCounters(TOpData &op, const QList<TablePlan> &plans)
{
    for (const TablePlan &plan : plans) {
        // next is the largest key plus one, or 1 for an empty table; for example, max 120 gives
        // 121.
        const int next = op.ScalarInt(QStringLiteral("select coalesce(max(%1),0)+1 from %2").arg(plan.info->keyColumn, plan.info->table));
        // Nothing is written when the counter already holds next, or when TablesID has no row for
        // the table.
        op.ExecCommandParams(QStringLiteral("update TablesID set NextID=? where TableName=? and (NextID is null or NextID<>?)"),
                             {next, plan.info->table, next});
    }
}

} // namespace

void ImportBaseTableFiles(TOpData &op, const TExchangeFolder &folder, TExchangeReport &report)
{
    // An empty folder opens no transaction.
    if (folder.base.isEmpty())
        return;
    // The commit at the end is reached only when every step before it returns.
    TTransaction transaction(op.database());
    QList<TablePlan> plans;
    for (const TBaseTableFile &file : folder.base) {
        // Whole tables get no plan; Fee and ColorGroup are handled by name below.
        if (file.table->whole())
            continue;
        TablePlan plan;
        plan.info = file.table;
        plan.file = &file.rows;
        // When the file repeats a key, the later row wins in fileRows.
        for (size_t r = 0; r < file.rows.rows.size(); ++r)
            plan.fileRows.insert(file.rows.intValue(r, file.table->keyColumn), r);
        for (const Row &row : LocalRows(op, QStringLiteral("select * from %1").arg(file.table->table)))
            plan.local.insert(row.value(file.table->keyColumn.toLower()).toInt(), row);
        plans << plan;
    }

    // Removal comes first, so removed rows leave plan.local and their codes cannot clash with
    // incoming rows.
    RemoveRowsTheSenderLacks(op, plans, report);
    for (TablePlan &plan : plans)
        ApplyFileRows(op, plan, report);
    // What was still used before the sender's rows came in may be free now.
    for (auto plan = plans.rbegin(); plan != plans.rend(); ++plan) {
        // pending is copied and cleared first; with lastTry set, Remove reports a refusal instead
        // of deferring it again.
        const QList<int> pending = plan->pending;
        plan->pending.clear();
        for (int key : pending)
            Remove(op, *plan, key, true, report);
    }

    // Without an Inventory plan the set stays empty, so ReplaceColourGroups changes nothing and
    // reports Unchanged.
    QSet<int> styles;
    for (const TablePlan &plan : plans)
        if (Is(plan.info->table, QStringLiteral("inventory")))
            styles = plan.applied;
    if (const TBaseTableFile *fees = folder.baseFile(QStringLiteral("Fee")))
        ReplaceFees(op, *fees, report);
    if (const TBaseTableFile *groups = folder.baseFile(QStringLiteral("ColorGroup")))
        ReplaceColourGroups(op, *groups, styles, report);
    // Counters are moved after every insert, so they cover the keys that just came in.
    MoveKeyCounters(op, plans);
    transaction.commit();
}
