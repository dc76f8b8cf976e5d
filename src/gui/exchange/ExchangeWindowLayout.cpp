/*
 * Holds the fixed rows that set the three exchange windows apart, and gives each bill kind its tab
 * caption.
 */
#include "gui/exchange/ExchangeBillsWindow.h"
#include "core/exchange/ExchangeTables.h"
#include "core/foundation/AppError.h"

// What the three exchange windows differ by.
const TExchangeWindowLayout &ExchangeWindowLayout(ExchangeWindow window)
{
    // Built once on the first call, so the references returned here stay valid for the rest of the
    // run.
    static const QList<TExchangeWindowLayout> layouts{
        {ExchangeWindow::ExportServer, QStringLiteral("frmExportServer"), QStringLiteral("导出数据给各分店"),
         QStringLiteral(" 选择栏打勾表示传输此单据，基础资料总是导出的。"), ExchangeBillKinds(), true},
        {ExchangeWindow::ExportClient, QStringLiteral("frmExportClient"), QStringLiteral("向总部传递数据"),
         QStringLiteral(" 选择栏打勾表示传输此单据"), StoreExchangeBillKinds(), false},
        {ExchangeWindow::ImportServer, QStringLiteral("frmImportServer"), QStringLiteral("导入数据"),
         QStringLiteral(" 选择栏打勾表示传输此单据"), ExchangeBillKinds(), false},
    };
    for (const TExchangeWindowLayout &l : layouts)
        if (l.window == window)
            return l;
    // Reached only for an ExchangeWindow value without a row above.
    throw AppError(QStringLiteral("没有这个窗口"));
}

QString ExchangeTabCaption(const TBillKindInfo &kind)
{
    if (kind.kind == BillKind::Purchase)
        return QStringLiteral("采购入库");
    if (kind.kind == BillKind::PurBack)
        return QStringLiteral("采购退货");
    // Two kinds get captions of their own; every other kind shows its title.
    return kind.title;
}
