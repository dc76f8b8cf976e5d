#pragma once
#include <QDialog>

class QLineEdit;
class QTableWidget;

// "分仓库存情况": where a style in one colour lies in stock, one row per size held anywhere, with
// every store that holds it and how many.
class TfrmStoresStockDisp : public QDialog {
    Q_OBJECT
public:
    TfrmStoresStockDisp(const QString &style, int colorId, QWidget *parent = nullptr);

    QLineEdit *styleBox() const { return m_style; }
    QLineEdit *colorBox() const { return m_color; }
    QTableWidget *list() const { return m_list; }

private:
    QLineEdit *m_style = nullptr;
    QLineEdit *m_color = nullptr;
    QTableWidget *m_list = nullptr;
};

void ShowStoreStock(const QString &style, int colorId, QWidget *parent = nullptr);
