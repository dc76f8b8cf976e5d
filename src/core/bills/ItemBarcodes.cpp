/*
 * Reads and rewrites the iBarcode rows that tie a printed code to a style, colour and size. Lookup
 * resolves one scanned code, OfStyle lists a style's codes in code order, and Save replaces a
 * style's whole set: it checks every entry first, then deletes and reinserts the rows inside one
 * transaction.
 */
#include "core/bills/ItemBarcodes.h"
#include "core/data/DataModule.h"
#include "core/foundation/AppError.h"

#include <QSet>

std::optional<TItemBarcode> TItemBarcodes::Lookup(const QString &code)
{
    auto ds = m_op.QueryDataParams(QStringLiteral("select cinvcode,colorid,sizeid from ibarcode where cbarcode=?"), {code});
    // No row and more than one row both give nullopt, so a code stored twice resolves to nothing
    // rather than to whichever row comes first.
    if (ds->recordCount() != 1)
        return std::nullopt;
    ds->first();
    return TItemBarcode{code, ds->field(0)->asString(), ds->field(1)->asInteger(), ds->field(2)->asInteger()};
}

std::unique_ptr<TDataSet> TItemBarcodes::OfStyle(const QString &style)
{
    return m_op.QueryDataParams(QStringLiteral("select cbarcode,cinvcode,colorid,sizeid from ibarcode where cinvcode=?"
                                          " order by cbarcode"),
                           {style});
}

void TItemBarcodes::Save(const QString &style, const QList<TItemBarcode> &codes)
{
    // Everything is checked before the old codes go: a refused save must not cost the style
    // the codes it had.
    QSet<QString> seen;
    for (int i = 0; i < codes.size(); ++i) {
        const TItemBarcode &c = codes.at(i);
        const QString code = c.code.trimmed();
        if (code.isEmpty())
            throw AppError(QStringLiteral("第%1行的条码为空！").arg(i + 1));
        // Duplicates are compared case-folded, so "ab1" and "AB1" count as one code; the empty
        // check runs first, so a blank never enters the set.
        if (seen.contains(code.toCaseFolded()))
            throw AppError(QStringLiteral("条码“%1”重复，请删除多余的一行！").arg(code));
        seen.insert(code.toCaseFolded());
        if (c.colorId == 0)
            throw AppError(QStringLiteral("条码“%1”还没有选择颜色！").arg(code));
        if (c.sizeId == 0)
            throw AppError(QStringLiteral("条码“%1”还没有选择尺码！").arg(code));
        // A code already held by this same style passes, because the style's rows are deleted
        // before the insert.
        const QString owner =
            m_op.ScalarText(QStringLiteral("select cinvcode from ibarcode where cbarcode=? and cinvcode<>?"), {code, style});
        if (!owner.isEmpty())
            throw AppError(QStringLiteral("条码“%1”已是款号“%2”的条码，不能重复使用！").arg(code, owner));
    }
    TTransaction transaction(m_op.database());
    m_op.ExecCommandParams(QStringLiteral("delete from ibarcode where cinvcode=?"), {style});
    // Each code is trimmed again exactly as it was checked, so the stored code is the checked one;
    // its case is kept.
    for (const TItemBarcode &c : codes)
        m_op.ExecCommandParams(QStringLiteral("insert into ibarcode (cbarcode,cinvcode,colorid,sizeid) values(?,?,?,?)"),
                          {c.code.trimmed(), style, c.colorId, c.sizeId});
    transaction.commit();
}
