#pragma once
#include "gui/masterdata/MasterDataEditDialog.h"
#include "gui/masterdata/MasterDataListWindow.h"

class QListWidget;
class QPushButton;

// The size-group dialog: the group's name and default mark, and its sizes chosen by moving
// them between the list of all other sizes and the group's list. "确定" saves all of it as one.
class TfrmSizeGEdit : public TMasterDataEditDialog {
    Q_OBJECT
public:
    explicit TfrmSizeGEdit(QWidget *parent = nullptr);

    QListWidget *availableList() const { return m_left; }
    QListWidget *memberList() const { return m_right; }
    QPushButton *btnAdd1() const { return m_add1; }     // ">"
    QPushButton *btnAddAll() const { return m_addAll; } // ">>"
    QPushButton *btnDel1() const { return m_del1; }     // "<"
    QPushButton *btnDelAll() const { return m_delAll; } // "<<"
    // The sizes of "包含尺码" in their order.
    QList<int> memberSizes() const;
    // Fills both lists for the current group, as showing the dialog does.
    void fillLists();

protected:
    void showEvent(QShowEvent *event) override;
    bool saveRow() override;

private:
    void move(QListWidget *from, QListWidget *to, bool all);
    void updateButtons();

    QListWidget *m_left;
    QListWidget *m_right;
    QPushButton *m_add1;
    QPushButton *m_addAll;
    QPushButton *m_del1;
    QPushButton *m_delAll;
};

// The size-group list ("尺码组"), a child window of the main window.
class TfrmSizeG : public TMasterDataListWindow {
    Q_OBJECT
public:
    explicit TfrmSizeG(QWidget *parent = nullptr);
    TfrmSizeGEdit *sizeGroupDialog() const;
};
