#pragma once
#include "core/data/DataSet.h"
#include "core/data/OpData.h"

#include <QDialog>
#include <memory>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class TDBGrid;

// "选择商品": every style, filtered by one item category (not its sub-categories) and by what is
// typed into the search box (code, name or the pinyin of the name). Enter or a double click on
// a row chooses it.
class TfrmSelInventory : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSelInventory(QWidget *parent = nullptr);
    ~TfrmSelInventory() override;

    TDataSet &styles() { return *m_styles; }
    TDBGrid *grid() const { return m_grid; }
    QComboBox *categoryChoice() const { return m_category; }
    QLineEdit *searchBox() const { return m_search; }
    QPushButton *okButton() const { return m_ok; }
    // The style of the current row; empty when there is none.
    QString chosenStyle() const;

    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyFilters();

    std::unique_ptr<TDataSet> m_styles;
    KeyItemList m_categories;
    TDBGrid *m_grid = nullptr;
    QComboBox *m_category = nullptr;
    QLineEdit *m_categoryText = nullptr;
    QLineEdit *m_search = nullptr;
    QPushButton *m_ok = nullptr;
};

// Lets the user choose a style; nothing when the picker was cancelled.
std::optional<QString> PickStyle(QWidget *parent);
