/*
 * Reads and sets the main window's background picture in table winbg, where iflag marks the
 * current one, and loads the company name and price mode into the application context.
 */
#include "core/shell/MainWindowData.h"
#include "core/foundation/AppContext.h"
#include "core/data/DataModule.h"
#include "core/data/OpData.h"

QByteArray LoadBackgroundPicture(TOpData &op, int winBgId)
{
    // A positive id picks that picture; zero or less falls back to the row flagged current.
    std::unique_ptr<TDataSet> ds =
        winBgId > 0 ? op.QueryDataParams(QStringLiteral("select bmpimage from winbg where winbgid=?"), {winBgId})
                    : op.QueryData(QStringLiteral("select bmpimage from winbg where iflag=1"));
    if (ds->isEmpty())
        return {};
    ds->first();
    return ds->field(0)->asBytes();
}

void SetCurrentBackground(TOpData &op, int winBgId)
{
    // Both updates share one transaction so that exactly the chosen row ends up flagged, never
    // none or two.
    TTransaction transaction(op.database());
    op.ExecCommandParams(QStringLiteral("update winbg set iflag=1 where winbgid=?"), {winBgId});
    op.ExecCommandParams(QStringLiteral("update winbg set iflag=0 where winbgid<>?"), {winBgId});
    transaction.commit();
}

void LoadCompanyAndPriceMode(TOpData &op)
{
    App().companyName = op.ScalarText(QStringLiteral("SELECT name FROM company"));
    App().priceMode = op.ScalarInt(QStringLiteral("SELECT InfoValue FROM SysInfo where SysInfoID=2"));
}
