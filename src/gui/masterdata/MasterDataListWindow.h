#pragma once
#include "gui/masterdata/MasterDataLayout.h"
#include <QWidget>

class QAction;
class QComboBox;
class QToolBar;
class TDBGrid;
class TGridSearchBox;
class TMasterDataEditDialog;
class TMasterDataSet;

// The list window of every reference-list member: a read-only grid over the member's live
// dataset (owned by the edit dialog, which lives exactly as long as this window), the actions to
// add, edit, delete, print and export rows, and a search box (Ctrl+F) that filters as one types.
class TMasterDataListWindow : public QWidget {
    Q_OBJECT
public:
    explicit TMasterDataListWindow(MasterDataKind kind, QWidget *parent = nullptr);
    ~TMasterDataListWindow() override;

    const TMasterDataMember &member() const { return m_member; }
    const TMasterDataLayout &layout() const { return m_layout; }
    TMasterDataEditDialog *editDialog() const { return m_dialog; }
    TMasterDataSet *dataSet() const;
    TDBGrid *grid() const { return m_grid; }
    QComboBox *kindChoice() const { return m_kindChoice; }
    TGridSearchBox *searchBox() const { return m_search; }

    QAction *acNew = nullptr;
    QAction *acEdit = nullptr;
    QAction *acDelete = nullptr;
    QAction *acPrint = nullptr;
    QAction *acExpert = nullptr;

    void newRow();
    void editRow();
    void deleteRow();
    virtual void print();
    void exportToExcel();

    QSize sizeHint() const override;

protected:
    // Members with a dialog of their own (items, size groups) hand it in; the window takes it.
    TMasterDataListWindow(MasterDataKind kind, TMasterDataEditDialog *dialog, QWidget *parent);
    QToolBar *toolBar() const { return m_bar; }
    // A row still pending (typed, not saved) is asked about before the window goes.
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildActions(QToolBar *bar);
    void setupGrid();
    void applyColumnOrder();

    const TMasterDataMember &m_member;
    const TMasterDataLayout &m_layout;
    TMasterDataEditDialog *m_dialog = nullptr;
    QToolBar *m_bar = nullptr;
    TDBGrid *m_grid = nullptr;
    QComboBox *m_kindChoice = nullptr;
    TGridSearchBox *m_search = nullptr;
    QSize m_rememberedSize;         // as the user left the window last time (invalid: never)
};
