/*
 * Shows, read-only, where one style in one colour is held in stock. The style and colour name sit
 * in two boxes above a two-column table. The table has one row for each entry returned by
 * StoreStockDistribution, holding a size name and the text listing the stores. ShowStoreStock
 * opens the dialog modally and discards it when it closes.
 */
#include "gui/bills/StoresStockDisp.h"
#include "core/bills/StoreStock.h"
#include "core/foundation/AppContext.h"
#include "gui/widgets/DialogLayout.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TfrmStoresStockDisp::TfrmStoresStockDisp(const QString &style, int colorId, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("分仓库存情况"));
    setObjectName(QStringLiteral("frmStoresStockDisp"));
    m_style = new QLineEdit(style, this);
    m_style->setObjectName(QStringLiteral("edtStyle"));
    m_style->setReadOnly(true);
    // The colour is shown by name, looked up from colorId, not as the id.
    m_color = new QLineEdit(ColorName(OpData(), colorId), this);
    m_color->setObjectName(QStringLiteral("edtColor"));
    m_color->setReadOnly(true);
    auto *top = new QHBoxLayout;
    auto *left = NewForm();
    left->addRow(QStringLiteral("款号"), m_style);
    auto *right = NewForm();
    right->addRow(QStringLiteral("颜色"), m_color);
    top->addLayout(left, 1);
    top->addLayout(right, 1);

    const QList<TStoreStockRow> rows = StoreStockDistribution(OpData(), style, colorId);
    // The row count is fixed here from the result, so an empty distribution gives an empty table.
    m_list = new QTableWidget(int(rows.size()), 2, this);
    m_list->setObjectName(QStringLiteral("lvStock"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("尺码"), QStringLiteral("库存分布情况")});
    m_list->verticalHeader()->hide();
    // The cells cannot be edited, and a click selects the whole row.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setWordWrap(true);
    // The size column fits its text and the store column takes the remaining width, where its text
    // wraps.
    m_list->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_list->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    for (int r = 0; r < rows.size(); ++r) {
        m_list->setItem(r, 0, new QTableWidgetItem(rows.at(r).sizeName));
        m_list->setItem(r, 1, new QTableWidgetItem(rows.at(r).stores));
    }
    // The rows follow the height of their wrapped text as the stretched column gets its width;
    // measured once before that, one size row would fill the whole list.
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    layout->addLayout(ButtonRow({close}));
    resize(720, 420);
}

void ShowStoreStock(const QString &style, int colorId, QWidget *parent)
{
    // The temporary lives until the end of the statement, so exec runs on a live dialog that is
    // destroyed as soon as it returns.
    TfrmStoresStockDisp(style, colorId, parent).exec();
}
