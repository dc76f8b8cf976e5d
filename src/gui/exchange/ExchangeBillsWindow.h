#pragma once
#include "core/bills/BillKinds.h"

#include <QDialog>
#include <QList>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QTabWidget;
class QToolBar;
class QVBoxLayout;
class TDataSet;
class TDBGrid;

// The three windows of the exchange files share one frame: a tool bar, a row of their own
// fields, one tab per bill kind with its selection list (a tick box per bill) and a status line.
// What differs is a row of ExchangeWindowLayout.cpp; what each does is its subclass.

enum class ExchangeWindow { ExportServer, ExportClient, ImportServer };

struct TExchangeWindowLayout {
    ExchangeWindow window;
    QString objectName;
    QString caption;
    QString status;                           // the status line
    QList<const TBillKindInfo *> kinds;       // the tabs, in order
    bool writesBaseTables = false;            // the head office's export writes the base files too
};

const TExchangeWindowLayout &ExchangeWindowLayout(ExchangeWindow window);
// The caption of a kind's tab ("采购入库" … "销售退货单").
QString ExchangeTabCaption(const TBillKindInfo &kind);

class TfrmExchangeBills : public QDialog {
    Q_OBJECT
public:
    TfrmExchangeBills(const TExchangeWindowLayout &layout, QWidget *parent);
    ~TfrmExchangeBills() override;

    const TExchangeWindowLayout &windowLayout() const { return m_layout; }
    QTabWidget *tabs() const { return m_tabs; }
    int kindCount() const { return int(m_layout.kinds.size()); }
    TDBGrid *grid(int tab) const { return m_grids.at(size_t(tab)); }
    // The selection list of a tab; an empty one until the window fills it.
    TDataSet &list(int tab) const { return *m_lists.at(size_t(tab)); }
    QLabel *statusLine() const { return m_status; }
    // How many bills of the shown tab are ticked, of how many.
    QLabel *countLine() const { return m_count; }
    QAction *acSelectAll() const { return m_selectAll; }
    QAction *acSelectNone() const { return m_selectNone; }
    QAction *acClose() const { return m_close; }

protected:
    QToolBar *toolBar() const { return m_bar; }
    // The row of the window's own fields, between the tool bar and the tabs.
    QVBoxLayout *fieldsLayout() const { return m_fields; }
    // Adds the common actions (tick all, tick none, close) after the window's own.
    void finishToolBar();
    void setList(int tab, std::unique_ptr<TDataSet> list);
    void clearLists();
    QList<const TDataSet *> lists() const;

private:
    void tickAll(bool ticked);
    void updateCount();

    TExchangeWindowLayout m_layout;
    QToolBar *m_bar = nullptr;
    QVBoxLayout *m_fields = nullptr;
    QTabWidget *m_tabs = nullptr;
    std::vector<TDBGrid *> m_grids;
    std::vector<std::unique_ptr<TDataSet>> m_lists;
    QLabel *m_status = nullptr;
    QLabel *m_count = nullptr;
    QAction *m_selectAll = nullptr;
    QAction *m_selectNone = nullptr;
    QAction *m_close = nullptr;
};
