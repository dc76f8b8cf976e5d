#pragma once
#include "gui/exchange/ExchangeBillsWindow.h"

class QLabel;

// 导入数据: "打开单据" reads a folder's bill files (all of them checked) into the tabs, every bill
// ticked; "导入单据" imports the ticked ones from that folder; "导入基础数据" mirrors the base
// tables of a folder the user picks. Each import is all or nothing, and what it did is shown.
class TfrmImportServer : public TfrmExchangeBills {
    Q_OBJECT
public:
    explicit TfrmImportServer(QWidget *parent = nullptr);

    QAction *sbtnOpen() const { return m_open; }
    QAction *btnImportAll() const { return m_import; }
    QAction *btnImportBase() const { return m_importBase; }
    QLabel *folderLabel() const { return m_folderLabel; }
    bool opened() const { return m_opened; }
    const QString &folder() const { return m_folder; }

    void openBills();
    void importBills();
    void importBase();

private:
    QAction *m_open = nullptr;
    QAction *m_import = nullptr;
    QAction *m_importBase = nullptr;
    QLabel *m_folderLabel = nullptr;
    bool m_opened = false;
    QString m_folder;
};
