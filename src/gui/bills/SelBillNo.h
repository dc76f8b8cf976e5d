#pragma once
#include "core/bills/BillList.h"
#include "core/data/FieldAttrib.h"

#include <QDialog>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDBGrid;

// The bill picker behind every bill window's "打开": the bills of one kind, newest first, in the
// columns the window names. It opens with the cursor in the search box: a number typed (any part
// of it) and Enter find the bill, and open it when it is the only one. Red bills are written in red, reversed ones in blue, bills not yet
// audited stand on light green. The list is read from the database a page at a time as the user
// scrolls, and "查询" and title clicks search and sort in the database, so a chain's hundreds of
// thousands of bills open at once.
class TfrmSelBillNo : public QDialog {
    Q_OBJECT
public:
    TfrmSelBillNo(int kindCode, const QString &keyColumn, const QString &title, const TFieldArr &columns,
                  QWidget *parent = nullptr);
    ~TfrmSelBillNo() override;

    static constexpr int kPageRows = 300;

    TDataSet &bills() { return *m_rows; }
    TDBGrid *grid() const { return m_grid; }
    QComboBox *searchColumn() const { return m_column; }
    QLineEdit *searchText() const { return m_text; }
    QCheckBox *fuzzy() const { return m_fuzzy; }
    QLabel *counter() const { return m_counter; }
    int totalRows() const { return m_total; }

    // "查询": the rows that match the typed text in the chosen column.
    void search();
    // Reads the next page when the list holds fewer rows than match.
    void fetchMore();
    // "导出为Excel": every matching bill, not only the pages read so far.
    void exportList();
    // The key of the current row; 0 when there is none.
    int chosenKey() const;

    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reload();
    void appendPage(const TDataSet &page);
    void updateCounter();
    void applySortMarkers();

    int m_kindCode;
    QString m_keyColumn;
    TFieldArr m_columns;
    TBillList m_list;
    std::unique_ptr<TDataSet> m_rows;
    int m_total = 0;
    bool m_fetching = false;
    TDBGrid *m_grid = nullptr;
    QComboBox *m_column = nullptr;
    QLineEdit *m_text = nullptr;
    QCheckBox *m_fuzzy = nullptr;
    QLabel *m_counter = nullptr;
};

// Lets the user choose a bill of the kind; its key, or nothing when cancelled.
std::optional<int> PickBill(int kindCode, const QString &keyColumn, const QString &title, const TFieldArr &columns,
                            QWidget *parent = nullptr);
