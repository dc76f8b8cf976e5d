#pragma once
#include "gui/shell/FunctionRunner.h"
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>
#include <memory>

class QListWidget;
class QStackedWidget;

// One entry of the console: a large picture button (bills, system functions) or a link caption
// (reference lists, reports), read from the function registry. Entries with a right test it
// before anything opens; reports have none. An entry whose window this version does not have yet,
// or whose right the operator lacks, looks disabled and says why when clicked.
struct TNavigationEntry {
    QString id;         // the function (FunctionRegistry)
    QString page;
    QString caption;
    int right = 0;
    bool button = false;
    QString glyph;      // picture of a button (TileIcon)
};

// "系统控制台": the permanent child window of the main window from which the daily work starts.
// Pages on the left, the chosen page on the right; it cannot be closed by the user.
class TfrmNavigation : public QWidget {
    Q_OBJECT
public:
    // Runs its entries through `runner` (the main window's); without one, through a runner of
    // its own that knows the subjects' windows.
    explicit TfrmNavigation(TFunctionRunner *runner = nullptr, QWidget *parent = nullptr);
    ~TfrmNavigation() override;

    static QStringList PageNames();
    QString currentPage() const;
    void showPage(const QString &page);

    // Lets the console close (the main window does so when the program ends).
    void allowClose() { m_closeAllowed = true; }

    // Runs the entry as its click does (the console's own widgets call this too).
    void runEntry(const QString &caption);
    const QList<TNavigationEntry> &entries() const { return m_entries; }
    // True when the entry can open for the current operator (its window exists, the right is held).
    bool isEntryAvailable(const QString &caption) const;
    // Greys the entries the current operator cannot open (after a login, and when shown).
    void refreshAvailability();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildEntries();
    QWidget *buildPage(FunctionArea area);
    const TNavigationEntry *entry(const QString &caption) const;

    std::unique_ptr<TFunctionRunner> m_ownRunner;
    TFunctionRunner *m_runner = nullptr;
    QList<TNavigationEntry> m_entries;
    QHash<QString, QWidget *> m_entryWidgets;   // caption -> its button or link
    QListWidget *m_pageList = nullptr;
    QStackedWidget *m_pages = nullptr;
    bool m_closeAllowed = false;
};
