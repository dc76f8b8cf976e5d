#pragma once
#include <QList>
#include <QString>

// Every function of the program in one table: its caption, the right that guards it, where it
// sits in the main window's menu and on the console, and how it opens. The main window builds
// its actions and menus from it, the console its pages, and the rights catalogue (table Purview)
// its rows, so that the three never drift apart.
//
// Adding a function (a bill kind, a report) is one row in FunctionRegistry.cpp:
//   {.id = "acSell", .caption = "销售单", .area = FunctionArea::Sales, .right = 41, .tag = 41,
//    .console = ConsolePlace::Button, .glyph = "document-send-symbolic",
//    .opener = "bill", .subject = 3, .grants = BillRights(41, "销售单")},
// and, once per family of windows, an opener registered with the gui's function runner under
// the row's `opener` name (gui/shell/FunctionOpeners.cpp lists the families; a bill window
// registers "bill" with the bill kind as `subject`). A row whose opener nobody has registered yet
// stays in place, greyed, and says that it comes in a later version.

// The console page a function sits on, which is also the group of its rights (PurviewG).
enum class FunctionArea { System = 1, MasterData = 2, Purchase = 3, Sales = 4, Stock = 5, Finance = 6 };

enum class MenuPlace {
    None,        // in no menu (the console or another window starts it)
    File,
    FileHidden,  // held by the file menu but not shown
    Remote,
    Window,
    Help,
};

enum class ConsolePlace { None, Button, Link };

// A position of the operator's rights string as the rights dialog lists it.
struct TRightGrant {
    int position = 0;
    QString name;
};

struct TFunction {
    QString id;                    // the main window's action name (acSell); console-only rows have one of ours
    QString caption;
    FunctionArea area = FunctionArea::System;
    int right = 0;                 // tested before the function runs, wherever it is started; 0: none
    int tag = 0;                   // the main window's action is enabled only with this right; 0: always
    bool action = true;            // the main window has an action for it
    MenuPlace menu = MenuPlace::None;
    bool separatorBefore = false;  // in its menu
    QString menuText;              // when the menu shows another text than the caption
    QString shortcut;              // portable key text ("Ctrl+Q")
    QString icon;                  // symbolic theme icon of the menu item
    ConsolePlace console = ConsolePlace::None;
    QString consoleCaption;        // when the console shows another text than the caption
    QString glyph;                 // picture of a console button
    int consoleOrder = 0;          // entries of a page stand in this order, then in the table's
    QString opener;                // the family of windows that opens it; empty: its own id
    int subject = 0;               // which one of the family (a MasterDataKind, a bill kind)
    QList<TRightGrant> grants;     // rights the operator can be given for it (rights catalogue)

    QString openerName() const { return opener.isEmpty() ? id : opener; }
    QString shownOnConsole() const { return consoleCaption.isEmpty() ? caption : consoleCaption; }
    QString shownInMenu() const { return menuText.isEmpty() ? caption : menuText; }
};

const QList<TFunction> &ProgramFunctions();
// The row of an id (nullptr when there is none).
const TFunction *FindFunction(const QString &id);
// The console's entries of one page, in their order.
QList<const TFunction *> ConsoleEntries(FunctionArea page);

// The five rights of a bill kind (browse, edit, delete, red, add) from its first position.
QList<TRightGrant> BillRights(int first, const QString &title, const QString &browse = QStringLiteral("游览"));
