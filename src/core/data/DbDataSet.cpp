/*
 * Binds a TDataSet to a SQL query and, once an update table is set, to a TableResolver that turns
 * posted inserts, edits and deletes into parameterised statements on that table. open runs the
 * stored command text with its parameters and fills the dataset; requery reopens it and tries to
 * return to the same keyed row. The resolver reads the table's column list once and writes only
 * fields that are real columns of it. It finds rows by the key fields' original values, so an
 * update or delete that matches no row is reported to the user.
 */
#include "core/data/DbDataSet.h"
#include "core/data/DataModule.h"
#include "core/data/OpData.h"
#include "core/data/SqliteStatement.h"
#include "core/foundation/AppError.h"

namespace {

// Column names come back in declaration order; an unknown table yields an empty list.
QStringList TableColumns(const QSqlDatabase &db, const QString &table)
{
    SqliteStatement st(db, QStringLiteral("select name from pragma_table_info(?)"));
    st.bind({table});
    QStringList names;
    while (st.step())
        names << st.rawValue(0).toString();
    return names;
}

// Writes a dataset's posted rows to its update table, binding every value.
class TableResolver final : public IRecordResolver {
public:
    TableResolver(const TDbDataSet *owner) : m_owner(owner) {}

    void applyInsert(const TDataSet &ds, const QVector<QVariant> &values) override
    {
        QStringList names, marks;
        QVariantList params;
        for (int i : writable(ds)) {
            // Null values are left out of the column list entirely, so a row whose writable values
            // are all null has nothing to insert and is refused.
            if (values.at(i).isNull())
                continue; // leaves the column's default in place
            names << ds.field(i)->fieldName();
            marks << QStringLiteral("?");
            params << values.at(i);
        }
        if (names.isEmpty())
            throw AppError(QStringLiteral("没有可保存的数据！"));
        run(QStringLiteral("insert into %1(%2) values(%3)").arg(table(), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
            params, false);
    }

    void applyUpdate(const TDataSet &ds, const QVector<QVariant> &values, const QVector<QVariant> &original) override
    {
        QStringList sets;
        QVariantList params;
        for (int i : writable(ds)) {
            // A field is skipped only when it is unchanged; the extra null test makes a move
            // between null and a value that compares equal to it still count as a change.
            if (values.at(i) == original.at(i) && values.at(i).isNull() == original.at(i).isNull())
                continue;
            sets << ds.field(i)->fieldName() + QStringLiteral("=?");
            params << values.at(i);
        }
        if (sets.isEmpty())
            return;
        // keyCondition appends its values after the SET values, which matches the placeholder
        // order in the statement: SET first, then WHERE.
        QString where = keyCondition(ds, original, params);
        run(QStringLiteral("update %1 set %2 where %3").arg(table(), sets.join(QLatin1Char(',')), where), params, true);
    }

    void applyDelete(const TDataSet &ds, const QVector<QVariant> &original) override
    {
        QVariantList params;
        const QString where = keyCondition(ds, original, params);
        run(QStringLiteral("delete from %1 where %2").arg(table(), where), params, true);
    }

private:
    QString table() const { return SqlIdentifier(m_owner->updateTable()); }

    QList<int> writable(const TDataSet &ds)
    {
        // The column list is read on the first call and kept for this resolver's lifetime; if the
        // table has no columns, it is read again on each call.
        if (m_columns.isEmpty())
            m_columns = TableColumns(m_owner->connection(), m_owner->updateTable());
        QList<int> result;
        for (int i = 0; i < ds.fieldCount(); ++i)
            if (ds.field(i)->dataType() != FieldType::DataSet
                && m_columns.contains(ds.field(i)->fieldName(), Qt::CaseInsensitive))
                result << i;
        return result;
    }

    QString keyCondition(const TDataSet &ds, const QVector<QVariant> &original, QVariantList &params) const
    {
        QStringList parts;
        for (const QString &key : m_owner->keyFields()) {
            const TField &f = ds.fieldByName(key);
            // A null key is matched with "is null" and nothing is bound, because "=?" with a null
            // value never matches a row.
            if (original.at(f.index()).isNull()) {
                parts << SqlIdentifier(f.fieldName()) + QStringLiteral(" is null");
            } else {
                parts << SqlIdentifier(f.fieldName()) + QStringLiteral("=?");
                params << original.at(f.index());
            }
        }
        if (parts.isEmpty())
            throw AppError(QStringLiteral("数据表“%1”没有指定主键，不能保存！").arg(m_owner->updateTable()));
        return parts.join(QStringLiteral(" and "));
    }

    void run(const QString &sql, const QVariantList &params, bool mustHitOneRow)
    {
        SqliteStatement st(m_owner->connection(), sql);
        st.bind(params);
        st.run();
        // Zero changed rows means the WHERE built from the original key values found nothing.
        if (mustHitOneRow && st.changes() == 0)
            throw AppError(QStringLiteral("找不到要修改的记录，可能已被其他用户修改或删除！"));
    }

    const TDbDataSet *m_owner;
    QStringList m_columns;
};

} // namespace

TDbDataSet::TDbDataSet(QObject *parent) : TDataSet(parent) {}

QSqlDatabase TDbDataSet::connection() const
{
    return m_db.isValid() ? m_db : AccountSetConnection();
}

void TDbDataSet::setCommandText(const QString &sql, const QVariantList &params)
{
    m_sql = sql;
    m_params = params;
}

void TDbDataSet::setUpdateTable(const QString &table, const QStringList &keyFields)
{
    m_table = table;
    m_keys = keyFields;
    // An empty table name removes the resolver; otherwise a new one is made, so its cached column
    // list starts empty for the new table.
    setResolver(table.isEmpty() ? nullptr : std::make_shared<TableResolver>(this));
}

void TDbDataSet::open()
{
    SqliteStatement st(connection(), m_sql);
    st.bind(m_params);
    st.fill(*this);
}

void TDbDataSet::requery()
{
    // Key values are taken before checkBrowseMode and open change the current record. Example:
    // with key fields {ID} on ID 7, locate finds 7 again after reopening, or first() is used when
    // 7 is gone. With no key fields, or on an inactive or empty dataset, the position is whatever
    // open leaves.
    QVariantList key;
    if (active() && !isEmpty())
        for (const QString &k : m_keys)
            key << fieldByName(k).value();
    checkBrowseMode();
    open();
    if (!key.isEmpty() && !locate(m_keys, key))
        first();
}
