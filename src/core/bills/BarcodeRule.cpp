/*
 * Reads and stores the account set's barcode rule as keyed values in a TSimpleValueDB, and keeps
 * the rule of the open set in one process-wide TBarcodeRule. Each part of a code sits under a
 * prefix with Pos, Length and, for parts that carry a tick, Check keys; ReadPart and StorePart are
 * the two halves of that layout. Until LoadBarcodeRule runs, CurrentBarcodeRule returns a
 * default-constructed rule.
 */
#include "core/bills/BarcodeRule.h"
#include "core/data/DataModule.h"
#include "core/data/SimpleValueDB.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"

namespace {

// LoadBarcodeRule replaces this as a whole. The reference that CurrentBarcodeRule hands out stays
// the same object, so a caller holding it sees the new rule after a reload.
TBarcodeRule g_current;

int Number(const TSimpleValueDB &s, const QString &key)
{
    bool ok = false;
    // A value of " 12 " reads 12, and a value such as "x" reads 0.
    const int n = s.GetValue(key).trimmed().toInt(&ok);
    return ok ? n : 0;
}

// Only "1" counts as ticked, with surrounding spaces ignored; "0", "true" or "yes" read as not
// ticked.
bool Ticked(const TSimpleValueDB &s, const QString &key) { return s.GetValue(key).trimmed() == QLatin1String("1"); }

TBarcodePart ReadPart(const TSimpleValueDB &s, const QString &prefix, bool withTick)
{
    TBarcodePart p;
    p.pos = Number(s, prefix + QStringLiteral("Pos"));
    p.length = Number(s, prefix + QStringLiteral("Length"));
    // Parts read without a tick come back disabled, so a caller must enable the parts that are
    // always read.
    p.enabled = withTick && Ticked(s, prefix + QStringLiteral("Check"));
    return p;
}

void StorePart(TSimpleValueDB &s, const QString &prefix, const TBarcodePart &p, bool withTick)
{
    s.SetIntValue(prefix + QStringLiteral("Pos"), p.pos);
    s.SetIntValue(prefix + QStringLiteral("Length"), p.length);
    // Parts without a tick get no Check key written, matching ReadPart, which never reads one for
    // them.
    if (withTick)
        s.SetValue(prefix + QStringLiteral("Check"), p.enabled ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace

TBarcodeRule ReadBarcodeRule(const TSimpleValueDB &s)
{
    TBarcodeRule r;
    r.scheme = Number(s, QStringLiteral("Rule"));
    // The settings of every scheme are read, whatever the scheme. StoreBarcodeRule writes only the
    // chosen scheme's settings, so a scheme not in use comes back as it was last stored.
    r.style = ReadPart(s, QStringLiteral("Inv"), true);
    r.size = ReadPart(s, QStringLiteral("Size"), true);
    r.color = ReadPart(s, QStringLiteral("Color"), true);
    r.price = ReadPart(s, QStringLiteral("Price"), true);
    r.separator = s.GetValue(QStringLiteral("sInvSeparator"));
    r.sepSize = ReadPart(s, QStringLiteral("sSize"), false);
    // The separator scheme always reads size and colour, so these parts are enabled whatever is
    // stored.
    r.sepSize.enabled = true;
    r.sepColor = ReadPart(s, QStringLiteral("sColor"), false);
    r.sepColor.enabled = true;
    r.sepPrice = ReadPart(s, QStringLiteral("sPrice"), true);
    return r;
}

void StoreBarcodeRule(TSimpleValueDB &s, const TBarcodeRule &r)
{
    // A scheme outside 0..2 is refused before anything is written.
    if (r.scheme < TBarcodeRule::FixedPositions || r.scheme > TBarcodeRule::ItemTable)
        throw AppError(QStringLiteral("未知的条码方案：%1").arg(r.scheme));
    if (r.scheme == TBarcodeRule::Separator && r.separator.isEmpty())
        throw AppError(QStringLiteral("请选择或输入货号分隔符！"));
    // The scheme number and its parts change together or not at all.
    TTransaction transaction(s.database());
    s.SetIntValue(QStringLiteral("Rule"), r.scheme);
    // The item-table scheme falls through both branches and stores only its scheme number.
    if (r.scheme == TBarcodeRule::FixedPositions) {
        StorePart(s, QStringLiteral("Inv"), r.style, true);
        StorePart(s, QStringLiteral("Size"), r.size, true);
        StorePart(s, QStringLiteral("Color"), r.color, true);
        StorePart(s, QStringLiteral("Price"), r.price, true);
    } else if (r.scheme == TBarcodeRule::Separator) {
        s.SetValue(QStringLiteral("sInvSeparator"), r.separator);
        StorePart(s, QStringLiteral("sSize"), r.sepSize, false);
        StorePart(s, QStringLiteral("sColor"), r.sepColor, false);
        StorePart(s, QStringLiteral("sPrice"), r.sepPrice, true);
    }
    transaction.commit();
}

void LoadBarcodeRule()
{
    // Without a settings store the call throws and the current rule stays as it was.
    if (!App().simpleValues)
        throw AppError(QStringLiteral("数据库没有打开！"));
    g_current = ReadBarcodeRule(*App().simpleValues);
}

const TBarcodeRule &CurrentBarcodeRule() { return g_current; }
