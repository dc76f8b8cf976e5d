#pragma once
#include <QString>
#include <memory>

class TDM;
class TOpData;
class TSimpleValueDB;

// The process-wide values every window reads: the data directory, the open account set and the
// objects that serve it. Opening another account set overwrites them in place. The context only
// holds them: shared pointers delete what they point to without this floor knowing the classes
// (the data layer above it). The current operator is CurrentUser() (core/shell/UserInfo.h).
struct AppContext {
    QString dataNetPath;      // always ends with a separator
    QString accCode;
    QString accName;
    QString beginMonth;       // "yyyy.MM", may be empty
    QString closingMonth = QStringLiteral("2003.01");
    QString companyName;
    int priceMode = 1;

    TDM *dm = nullptr;                               // created at start-up, not owned here
    std::shared_ptr<TOpData> opData;                 // replaced by every opening
    std::shared_ptr<TSimpleValueDB> simpleValues;    // replaced by every opening
    // Drops the objects of the open account set (tests start from a clean slate with it).
    void resetAccountSet();
};

AppContext &App();

// Shorthands used throughout the windows.
TOpData &OpData();
TSimpleValueDB &SimpleValues();
