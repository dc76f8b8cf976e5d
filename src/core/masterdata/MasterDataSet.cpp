#include "core/masterdata/MasterDataSet.h"
#include "core/data/OpData.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/foundation/MessageService.h"

#include <QLocale>
#include <cmath>

TMasterDataSet::TMasterDataSet(MasterDataKind kind, QObject *parent)
    : TDbDataSet(parent), m_member(MasterDataMember(kind))
{
    setObjectName(m_member.table);
    setCommandText(m_member.selectSql);
    setUpdateTable(m_member.table, {m_member.keyColumn});
    if (!m_member.kinds.isEmpty())
        m_chosenKind = m_member.kinds.first().value.toInt();
    onNewRecord = [this](TDataSet &) { initNewRow(); };
    beforePost = [this](TDataSet &ds) {
        TrimMasterDataTexts(ds);
        CheckMasterDataRequired(m_member, ds);
        CheckMasterDataUnique(m_member, ds);
        CheckMasterDataSingleFlags(m_member, ds);
        CheckMasterDataValueInUseOnChange(m_member, ds);
        for (const TShownChoice &c : m_member.shownChoices)
            if (TField *text = ds.findField(c.textColumn))
                text->setValue(ChoiceText(c.choices, ds.fieldByName(c.valueColumn).value()));
        // A new customer's receivable reads 0.00 at once, not blank until the list is reopened.
        for (const TBalanceColumn &b : m_member.balances)
            if (TField *balance = ds.findField(b.column))
                balance->setValue(ds.fieldByName(b.opening).asFloat() + ds.fieldByName(b.debit).asFloat()
                                  - ds.fieldByName(b.credit).asFloat());
    };
    beforeDelete = [this](TDataSet &ds) { CheckMasterDataValueInUseOnDelete(m_member, ds); };
    // The fields exist once the query has run, and are made anew when its columns change.
    connect(this, &TDataSet::dataReset, this, &TMasterDataSet::attachFollowing);
    applyKindFilter();
}

void TMasterDataSet::attachFollowing()
{
    for (const TFollowingColumn &f : m_member.following) {
        TField *source = findField(f.source);
        if (!source || findField(f.target) == nullptr || source->onChange)
            continue;
        const QString target = f.target;
        source->onChange = [target](TField &typed) { typed.dataSet()->fieldByName(target).setValue(typed.value()); };
    }
}

void TMasterDataSet::setChosenKind(int kind)
{
    // A pending row that cannot be saved keeps the kind (and the rows shown) as they were;
    // otherwise new items would be stamped with a kind the list does not show.
    if (active())
        checkBrowseMode();
    m_chosenKind = kind;
    applyKindFilter();
}

void TMasterDataSet::initNewRow() { InitMasterDataRow(m_member, *this, m_chosenKind); }

void TMasterDataSet::applyKindFilter()
{
    if (m_member.kindColumn.isEmpty())
        return;
    const QString column = m_member.kindColumn;
    const int kind = m_chosenKind;
    // Pending edits must be settled before rows may vanish from view.
    if (active())
        checkBrowseMode();
    setFilter([column, kind](const TRecordView &row) {
        const QVariant v = row.value(column);
        return !v.isNull() && v.toInt() == kind;
    });
    setFiltered(true);
}

void InitMasterDataRow(const TMasterDataMember &member, TDataSet &ds, int chosenKind)
{
    if (member.hasGeneratedKey()) {
        const int key = OpData().GetNextID(member.keyName);
        ds.fieldByName(member.keyColumn).setValue(key);
        if (!member.codeFromKeyColumn.isEmpty())
            if (TField *code = ds.findField(member.codeFromKeyColumn))
                code->setValue(QString::number(key));
    }
    for (const TNewRowDefault &d : member.defaults)
        if (TField *f = ds.findField(d.column))
            f->setValue(d.value);
    // Counting the rows would put a new size beside the last one once any size was deleted.
    if (!member.nextNumberColumn.isEmpty())
        ds.fieldByName(member.nextNumberColumn)
            .setValue(OpData().ScalarInt(QStringLiteral("select max(%1) from %2")
                                             .arg(SqlIdentifier(member.nextNumberColumn), SqlIdentifier(member.table)))
                      + 1);
    if (!member.kindColumn.isEmpty())
        ds.fieldByName(member.kindColumn).setValue(chosenKind);
}

void TrimMasterDataTexts(TDataSet &ds)
{
    const bool editing = ds.state() == TDataSet::State::Edit;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        TField *field = ds.field(i);
        if (field->dataType() != FieldType::String || field->isNull())
            continue;
        const QString text = field->asString();
        // Only what this save writes: a stored value nobody touched stays as it was found.
        if (editing && ds.oldValue(field->fieldName()).toString() == text)
            continue;
        const QString trimmed = text.trimmed();
        if (trimmed != text)
            field->setValue(trimmed);
    }
}

namespace {
[[noreturn]] void RefuseWith(const TMasterDataMember &member, const QString &message)
{
    if (member.requiredMessage == RequiredMessageKind::Info)
        ShowInfo(message);
    else
        ConfirmOk(message);
    Abort();
}
} // namespace

namespace {
// Tests against the other rows leave out the row being edited, still stored under its key as it
// was before the edit.
void ExceptThisRow(const TMasterDataMember &member, const TDataSet &ds, QString &sql, QVariantList &params)
{
    if (ds.state() != TDataSet::State::Edit)
        return;
    const QVariant key = ds.oldValue(member.keyColumn);
    if (key.isNull())
        return;
    sql += QStringLiteral(" and not (%1=?)").arg(SqlIdentifier(member.keyColumn));
    params << key;
}

// The first unique column whose value another row already has (nullptr: none).
const TUniqueColumn *DuplicateColumn(const TMasterDataMember &member, const TDataSet &ds)
{
    for (const TUniqueColumn &u : member.unique) {
        const QString value = ds.fieldByName(u.column).asString();
        if (value.trimmed().isEmpty())
            continue;
        // A value the row already had is not tested again: rows that were doubled before this
        // test existed (imported, exchanged) must stay editable in their other columns.
        if (ds.state() == TDataSet::State::Edit
            && ds.oldValue(u.column).toString().compare(value, Qt::CaseInsensitive) == 0)
            continue;
        QString sql = QStringLiteral("select count(*) from %1 where %2=?")
                          .arg(SqlIdentifier(member.table), SqlIdentifier(u.column));
        QVariantList params{value};
        if (!u.scopeColumn.isEmpty()) {
            sql += QStringLiteral(" and %1=?").arg(SqlIdentifier(u.scopeColumn));
            params << ds.fieldByName(u.scopeColumn).value();
        }
        ExceptThisRow(member, ds, sql, params);
        if (OpData().ScalarInt(sql, params) > 0)
            return &u;
    }
    return nullptr;
}

// The name of another row that has the flag the row is given now; empty when none has, or when
// the row only keeps a flag it already had.
QString OtherFlagHolder(const TMasterDataMember &member, const TSingleFlag &flag, const TDataSet &ds)
{
    if (!ds.fieldByName(flag.column).asBoolean())
        return QString();
    if (ds.state() == TDataSet::State::Edit && ds.oldValue(flag.column).toBool())
        return QString();
    QString sql = QStringLiteral("select %1 from %2 where %3<>0")
                      .arg(SqlIdentifier(flag.nameColumn), SqlIdentifier(member.table), SqlIdentifier(flag.column));
    QVariantList params;
    ExceptThisRow(member, ds, sql, params);
    const QVariant name = OpData().GetScalarParams(sql + QStringLiteral(" limit 1"), params, ScalarType::Untyped);
    return name.isValid() ? (name.toString().isEmpty() ? QStringLiteral("?") : name.toString()) : QString();
}

bool OutOfRange(const TNumberRange &r, const TDataSet &ds)
{
    const TField &f = ds.fieldByName(r.column);
    if (f.isNull())
        return false;
    const double value = f.asFloat();
    return value < r.low || value > r.high;
}
} // namespace

void CheckMasterDataRequired(const TMasterDataMember &member, const TDataSet &ds)
{
    for (const TRequiredField &r : member.required)
        if (ds.fieldByName(r.column).asString().trimmed().isEmpty())
            RefuseWith(member, r.message);
    for (const TNumberRange &r : member.ranges)
        if (OutOfRange(r, ds))
            RefuseWith(member, r.message);
}

void CheckMasterDataUnique(const TMasterDataMember &member, const TDataSet &ds)
{
    if (const TUniqueColumn *u = DuplicateColumn(member, ds))
        throw AppError(QStringLiteral("%1“%2”已经存在，不能重复！").arg(u->caption, ds.fieldByName(u->column).asString()));
}

void CheckMasterDataSingleFlags(const TMasterDataMember &member, const TDataSet &ds)
{
    for (const TSingleFlag &f : member.singleFlags)
        if (const QString holder = OtherFlagHolder(member, f, ds); !holder.isEmpty())
            RefuseWith(member, f.message.arg(holder));
}

QString MasterDataDeleteWarning(const TMasterDataMember &member, const TDataSet &ds)
{
    if (!ds.active() || ds.isEmpty())
        return QString();
    const QVariant key = ds.fieldByName(member.keyColumn).value();
    if (key.isNull())
        return QString();
    for (const TBalanceColumn &b : member.balances) {
        // As stored now: receipts and payments may have moved it since the list was read.
        const QVariant balance = OpData().GetScalarParams(
            QStringLiteral("select coalesce(%1,0)+coalesce(%2,0)-coalesce(%3,0) from %4 where %5=?")
                .arg(SqlIdentifier(b.opening), SqlIdentifier(b.debit), SqlIdentifier(b.credit),
                     SqlIdentifier(member.table), SqlIdentifier(member.keyColumn)),
            {key}, ScalarType::Float);
        // Cents decide: what rounds to 0.00 is settled.
        if (!balance.isValid() || std::llround(balance.toDouble() * 100) == 0)
            continue;
        const QString amount = QLocale(QLocale::Chinese, QLocale::China).toString(balance.toDouble(), 'f', 2);
        return QStringLiteral("%1“%2”的%3为%4，不为零。删除后不能恢复，您确实要删除吗？")
            .arg(b.what, ds.fieldByName(b.nameColumn).asString(), b.caption, amount);
    }
    return QString();
}

namespace {
// The first use of a value by bills (nullptr: none).
const TValueUse *FirstUse(const TValueReference &r, const QString &value)
{
    if (value.trimmed().isEmpty())
        return nullptr;
    for (const TValueUse &u : r.uses)
        if (OpData().ScalarInt(QStringLiteral("select count(*) from (select 1 from %1 where %2=? limit 1)")
                                   .arg(SqlIdentifier(u.table), SqlIdentifier(u.column)),
                               {value})
            > 0)
            return &u;
    return nullptr;
}
} // namespace

void CheckMasterDataValueInUseOnDelete(const TMasterDataMember &member, const TDataSet &ds)
{
    for (const TValueReference &r : member.valueReferences)
        if (const TValueUse *use = FirstUse(r, ds.fieldByName(r.column).asString()))
            throw AppError(QStringLiteral("该%1已被%2使用，不能删除！").arg(r.what, use->caption));
}

void CheckMasterDataValueInUseOnChange(const TMasterDataMember &member, const TDataSet &ds)
{
    if (ds.state() != TDataSet::State::Edit)
        return;
    for (const TValueReference &r : member.valueReferences) {
        const QString before = ds.oldValue(r.column).toString();
        if (before.compare(ds.fieldByName(r.column).asString(), Qt::CaseInsensitive) == 0)
            continue;
        if (const TValueUse *use = FirstUse(r, before))
            RefuseWith(member, QStringLiteral("该%1已被%2使用，不能修改%3！").arg(r.what, use->caption, r.caption));
    }
}

QString MasterDataRefusedColumn(const TMasterDataMember &member, const TDataSet &ds)
{
    if (!ds.active() || !ds.isEditing())
        return QString();
    for (const TRequiredField &r : member.required)
        if (ds.fieldByName(r.column).asString().trimmed().isEmpty())
            return r.column;
    for (const TNumberRange &r : member.ranges)
        if (OutOfRange(r, ds))
            return r.column;
    if (const TUniqueColumn *u = DuplicateColumn(member, ds))
        return u->column;
    for (const TSingleFlag &f : member.singleFlags)
        if (!OtherFlagHolder(member, f, ds).isEmpty())
            return f.column;
    if (ds.state() == TDataSet::State::Edit)
        for (const TValueReference &r : member.valueReferences) {
            const QString before = ds.oldValue(r.column).toString();
            if (before.compare(ds.fieldByName(r.column).asString(), Qt::CaseInsensitive) != 0 && FirstUse(r, before))
                return r.column;
        }
    return QString();
}
