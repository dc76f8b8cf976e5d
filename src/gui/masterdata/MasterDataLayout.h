#pragma once
#include "core/masterdata/MasterDataMember.h"
#include <QList>
#include <QString>
#include <QStringList>

// How each reference-list member looks: its list window's columns, its edit dialog's fields and
// pages, captions, and whether it opens modally. What the member does with its rows (keys,
// required fields, uniqueness) is core's TMasterDataMember; this table is only what the windows
// show, so a new look never touches the business rules and the other way round.

// How a dialog edits one column.
enum class EditorKind {
    Text,          // one-line text box
    AreaDropDown,  // a coded tree indented by code depth (areas; item categories with
                   // LookupKind::InventoryC), with a read-only box repeating the plain name
    KeyDropDown,   // a list of rows of another table, storing its key (see LookupKind)
    PickList,      // free text with suggested values
    Choice,        // fixed texts, each storing its own value
    CheckBox,
    Date,
    Number,
    Display,       // shown, never edited (texts of `choices` when given)
};

// The other table a key drop-down lists.
enum class LookupKind { None, Department, Brand, InventoryC, SizeG };

enum class OpenMode { Modal, Child };

struct TDialogField {
    QString caption;
    QString column;
    EditorKind editor = EditorKind::Text;
    int page = -1;                 // index into TMasterDataLayout::pages; -1 above the pages
    QList<TChoice> choices;        // Choice and Display
    QStringList pickList;          // PickList
    LookupKind lookup = LookupKind::None;
    QString hint;                  // shown in red beside the editor
};

struct TListColumn {
    QString column;
    QString caption;
    int width = 100;
    QString format;    // numbers: how the list shows them ("0.00" for money)
};

struct TMasterDataLayout {
    MasterDataKind kind = MasterDataKind::Color;
    QString listClass;             // window class names, used as object names
    QString dialogClass;
    QString listCaption;           // also the line the opening writes to the system log
    QString dialogCaption;
    QStringList pages;             // tab captions of the dialog
    QList<TDialogField> fields;
    QList<TListColumn> listColumns;
    OpenMode openMode = OpenMode::Child;
    bool sortByTitle = false;      // title clicks sort the list
    bool enterAsTab = false;
    bool navigator = false;        // record navigator in the dialog
    QStringList navigatorHints;    // first, previous, next, last (empty: no hints)
    int startRecord = 1;           // record the list stands on after opening
    QString okCaption = QStringLiteral("确定");
    QString cancelCaption = QStringLiteral("取消");
    QString addCaption = QStringLiteral("增加");   // empty: the dialog has no such button
    bool printsContactList = false; // prints the contact columns below instead of the grid
    QList<TListColumn> printColumns;

    const TDialogField *dialogField(const QString &column) const;
};

const TMasterDataLayout &MasterDataLayout(MasterDataKind kind);
