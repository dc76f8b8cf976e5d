#pragma once
#include "gui/masterdata/MasterDataEditDialog.h"
#include "gui/masterdata/MasterDataListWindow.h"
#include <QHash>

class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// "货品资料编辑": the item's fields, its colours (chosen from the colour list), and on the page
// "其它信息" its item barcodes and its stock limits per store.
class TfrmInventoryEdit : public TMasterDataEditDialog {
    Q_OBJECT
public:
    explicit TfrmInventoryEdit(QWidget *parent = nullptr);

    QLineEdit *colorBox() const { return m_colors; }
    QToolButton *colorButton() const { return m_chooseColors; }
    QPushButton *newColorButton() const { return m_newColor; }
    QPushButton *barcodeButton() const { return m_barcodes; }
    QPushButton *stockLimitButton() const { return m_limits; }

    // What the buttons do, after the pending row is saved.
    void chooseColors();
    void addColor();
    void editBarcodes();
    void editStockLimits();

private:
    void refreshColors();
    // Saves a pending row; false when it was refused. The item then has its key and code.
    bool savePending();

    QLineEdit *m_colors;
    QToolButton *m_chooseColors;
    QPushButton *m_newColor;
    QPushButton *m_barcodes;
    QPushButton *m_limits;
};

// "货品资料": the item list, filtered by category, with printing, the import from a text file
// and barcode labels.
class TfrmInventory : public TMasterDataListWindow {
    Q_OBJECT
public:
    explicit TfrmInventory(QWidget *parent = nullptr);

    TfrmInventoryEdit *itemDialog() const;
    QComboBox *categoryChoice() const { return m_category; }
    QAction *acImport = nullptr;
    QAction *acLabels = nullptr;

    void print() override;
    // "批量导入": asks for the file, imports it and tells what was imported and what was not.
    void importItems();
    // "打印条码": labels for the styles the list shows, starting with the current one.
    void printLabels();

private:
    void applyCategory();

    QComboBox *m_category = nullptr;
    QHash<int, QString> m_categoryCodes;   // key -> code
};

// For a bill that meets a style code no item has: the item dialog on one new item with that
// code filled in. Returns true when the item was saved.
bool AddItemWithStyleCode(const QString &style, QWidget *owner);
