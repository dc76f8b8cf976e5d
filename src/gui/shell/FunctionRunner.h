#pragma once
#include "core/shell/FunctionRegistry.h"
#include <QHash>
#include <QMdiArea>
#include <QPointer>
#include <QString>
#include <functional>

class QMdiArea;
class QWidget;

// The text shown by functions whose window arrives in a later version.
extern const QString kLaterVersionText;

// Opens the program's functions (core/shell/FunctionRegistry.h) for the main window's menus and
// the console alike. Windows register an opener per family (`opener` of a row); a row whose
// family nobody registered is unavailable and says so.
class TFunctionRunner {
public:
    // Opens the row's window in front of `owner`; child windows go into the runner's MDI area
    // (with none: windows of their own).
    using Opener = std::function<void(const TFunction &function, QWidget *owner, QMdiArea *mdi)>;

    void setMdiArea(QMdiArea *mdi) { m_mdi = mdi; }
    QMdiArea *mdiArea() const { return m_mdi; }

    // Which rows of the family can open now (a family whose windows arrive one by one); without
    // it every row of the family can.
    using Availability = std::function<bool(const TFunction &function)>;

    void registerOpener(const QString &name, Opener opener, Availability available = {});
    bool isAvailable(const TFunction &function) const;
    bool isAvailable(const QString &id) const;

    // Tests the function's right (the user is told when it is missing), then opens it; an
    // unavailable function says that it comes in a later version. Errors are shown, not thrown.
    void run(const QString &id, QWidget *owner) const;

private:
    QHash<QString, Opener> m_openers;
    QHash<QString, Availability> m_available;
    QPointer<QMdiArea> m_mdi;
};

// Registers the openers of every subject's windows (reference lists, trees; bills, reports and
// the exchange as they arrive). The main window adds its own functions on top.
void RegisterSubjectOpeners(TFunctionRunner &runner);
