#pragma once
#include "gui/exchange/ExchangeBillsWindow.h"

class QComboBox;
class QDateEdit;

// The export windows: the bills of a store and a period, queried kind by kind into the tabs,
// and the ticked ones written into a folder named after the store under the folder the user
// picks. The head office's window writes the base tables too.
class TfrmExportBills : public TfrmExchangeBills {
    Q_OBJECT
public:
    TfrmExportBills(ExchangeWindow window, QWidget *parent);

    QDateEdit *dtpBegin() const { return m_begin; }
    QDateEdit *dtpEnd() const { return m_end; }
    QComboBox *cmbStore() const { return m_store; }
    QAction *sbtnQuery() const { return m_query; }
    QAction *btnExportAll() const { return m_export; }

    // "查询": every tab filled with the store's bills of the period, all ticked.
    void query();
    // "导出数据": asks for a folder and writes the files there (see the class comment).
    void exportAll();

private:
    int storeId() const;

    QDateEdit *m_begin = nullptr;
    QDateEdit *m_end = nullptr;
    QComboBox *m_store = nullptr;
    QAction *m_query = nullptr;
    QAction *m_export = nullptr;
};

// 导出数据给各分店
class TfrmExportServer : public TfrmExportBills {
    Q_OBJECT
public:
    explicit TfrmExportServer(QWidget *parent = nullptr) : TfrmExportBills(ExchangeWindow::ExportServer, parent) {}
};

// 向总部传递数据: a store's own sales, sales returns, transfers and stock counts.
class TfrmExportClient : public TfrmExportBills {
    Q_OBJECT
public:
    explicit TfrmExportClient(QWidget *parent = nullptr) : TfrmExportBills(ExchangeWindow::ExportClient, parent) {}
};
