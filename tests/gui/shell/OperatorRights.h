#pragma once
// Logging an operator in with chosen rights, for tests of what the shell lets them do.
#include "core/foundation/AppContext.h"
#include "core/shell/UserInfo.h"
#include <QString>
#include <initializer_list>

inline const QString kNoRight = QStringLiteral("对不起，您没有操作此功能的权限，请与系统管理员联系！");

inline QString RightsWithout(std::initializer_list<int> positions)
{
    QString rights(180, QLatin1Char('1'));
    for (int p : positions)
        rights[p - 1] = QLatin1Char('0');
    return rights;
}

inline void LogIn(const QString &name, const QString &rights)
{
    CurrentUser().userName = name;
    CurrentUser().rights = rights;
}
