/*
 * Holds the one process-wide context. Its accessors refuse to hand out an account set's objects
 * until one is open.
 */
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"

void AppContext::resetAccountSet()
{
    simpleValues.reset();
    opData.reset();
    accCode.clear();
    accName.clear();
    beginMonth.clear();
    // closingMonth goes back to the same default the member starts with.
    closingMonth = QStringLiteral("2003.01");
}

AppContext &App()
{
    static AppContext context;
    return context;
}

TOpData &OpData()
{
    if (!App().opData)
        throw AppError(QStringLiteral("没有打开的帐套！"));
    return *App().opData;
}

TSimpleValueDB &SimpleValues()
{
    if (!App().simpleValues)
        throw AppError(QStringLiteral("没有打开的帐套！"));
    return *App().simpleValues;
}
