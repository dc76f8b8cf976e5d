#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The flat reference lists (colours, units, departments, stores, banks, brands, vendors,
// customers, staff, VIP cards, income/expense items, fee items). Every member is one table with
// the same kind of upkeep; they differ only by what this table says, so the dataset reads it
// instead of being written once per member. How a member looks (columns, dialog fields,
// captions, modality) is the windows' business: gui/masterdata/MasterDataLayout.h.

enum class MasterDataKind {
    Color, Unit, Department, Store, Bank, Brand, Vendor, Customer, Employ, VIP, IEType, Fee,
    Size, SizeG, Inventory,
};

// Box with which a member reports an empty required field.
enum class RequiredMessageKind { Info, ConfirmOk };

struct TChoice {
    QString text;
    QVariant value;
};

struct TRequiredField {
    QString column;
    QString message;
};

// A number column whose value, when given, must lie within [low, high].
struct TNumberRange {
    QString column;
    double low = 0;
    double high = 0;
    QString message;
};

// A column whose non-empty values identify one row: codes that bills, barcodes and pickers use.
struct TUniqueColumn {
    QString column;
    QString caption;
    QString scopeColumn;   // unique only among rows of the same value here (empty: the whole table)
};

// A column whose value bills store as text instead of the row's key (a VIP card number on a
// sale): a row whose value bills use can be neither deleted nor given another value, or those
// bills would lose it.
struct TValueUse {
    QString table;
    QString column;
    QString caption;   // what the user knows the using rows as ("销售单")
};

struct TValueReference {
    QString column;
    QString what;      // what the row is to the user ("VIP卡")
    QString caption;   // the column's caption ("VIP编号")
    QList<TValueUse> uses;
};

// A list column the query computes as the text of a stored choice: kept in step with the value
// when a row is saved, as the query would show it after reading the table again.
struct TShownChoice {
    QString valueColumn;
    QString textColumn;
    QList<TChoice> choices;
};

// A list column the query derives as opening + debit - credit (a customer's receivable): kept
// in step when a row is saved, with missing amounts counted as 0 as the table stores them. A row
// whose balance is not zero is deleted only after a warning that names it and the amount.
struct TBalanceColumn {
    QString column;
    QString opening;
    QString debit;
    QString credit;
    QString caption;      // what the balance is to the user ("应付金额")
    QString what;         // what the row is ("供应商")
    QString nameColumn;   // names the row in the warning
};

// A yes/no column that at most one row may have set (the head warehouse). Setting it on a second
// row is refused with the message, whose %1 names the row that has it; rows that already share it
// stay editable in their other columns.
struct TSingleFlag {
    QString column;
    QString nameColumn;
    QString message;
};

struct TNewRowDefault {
    QString column;
    QVariant value;
};

// A column that takes another's value whenever that one is typed (an item's cost price follows
// its purchase price until the user types a cost price of its own).
struct TFollowingColumn {
    QString source;
    QString target;
};

struct TMasterDataMember {
    MasterDataKind kind = MasterDataKind::Color;
    QString table;
    QString keyColumn;             // the column that finds a row again
    QString keyName;               // name under which GetNextID hands out keys; empty: no generated key
    QString selectSql;
    QList<TRequiredField> required;                 // tested in this order; the first empty one stops the save
    RequiredMessageKind requiredMessage = RequiredMessageKind::ConfirmOk;
    QList<TUniqueColumn> unique;   // a second row with the same value is refused
    QList<TValueReference> valueReferences;
    QList<TNumberRange> ranges;    // tested after the required fields, with the same box
    QList<TShownChoice> shownChoices;
    QList<TBalanceColumn> balances;
    QList<TSingleFlag> singleFlags;
    QList<TNewRowDefault> defaults;
    QString codeFromKeyColumn;     // takes the new key as its text (department code)
    QString nextNumberColumn;      // a new row takes the table's highest value + 1 (a size's place)
    QList<TFollowingColumn> following;
    QString kindColumn;            // takes the kind chosen in the list window (income/expense)
    QList<TChoice> kinds;          // the choice of the list window; first entry chosen at start
    int right = 0;                 // rights position; 0 opens for everyone
    bool writesSysLog = true;      // opening the list writes a line to the system log

    bool hasGeneratedKey() const { return !keyName.isEmpty(); }
};

const TMasterDataMember &MasterDataMember(MasterDataKind kind);
const QList<MasterDataKind> &AllMasterDataKinds();

// The two kinds of fee item, as stored in iFeeFlag and shown in the list.
const QList<TChoice> &FeeKinds();

// The text a choice list gives a stored value (empty when none matches).
QString ChoiceText(const QList<TChoice> &choices, const QVariant &value);
