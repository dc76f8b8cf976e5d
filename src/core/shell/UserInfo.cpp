/*
 * Holds the logged-in operator and the checks made against an operator's rights string. Login
 * checks the password through CheckPassword and reports each failure or success to TLoginThrottle,
 * keyed by the open account set and the name. Only after a match does it copy the operator's row
 * into the one object that CurrentUser returns. HasRight, CheckRight and ApplyRights read a rights
 * string as one '1' or '0' per position counted from 1, and WithRights builds such a string.
 */
#include "core/shell/UserInfo.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/MessageService.h"
#include "core/foundation/PasswordHash.h"
#include "core/data/DataModule.h"
#include "core/shell/LoginThrottle.h"
#include "core/data/OpData.h"

#include <QObject>
#include <QVariant>

TUserInfo &CurrentUser()
{
    // Function-local static: it is made on the first call and then shared by every caller in the
    // process.
    static TUserInfo user;
    return user;
}

bool TUserInfo::CheckPassword(const QString &name, const QString &password) const
{
    const std::optional<QString> stored = OpData().ReadOperatorPassword(name);
    if (!stored) {
        ConfirmOk(QStringLiteral("该用户不存在,请重新输入!"));
        return false;
    }
    if (!PasswordMatches(*stored, name, password)) {
        ConfirmOk(QStringLiteral("密码错误,请重新输入!"));
        return false;
    }
    return true;
}

namespace {
// Failed logins are counted per account set: the same name in another set is another operator.
QString OpenAccountSetKey()
{
    // With a data module open, its database file names the set; otherwise the data path joined
    // with the account code does.
    return App().dm ? App().dm->databaseFile() : App().dataNetPath + App().accCode;
}
} // namespace

qint64 TUserInfo::NextLoginWaitMs(const QString &name)
{
    return TLoginThrottle::instance().remainingMs(OpenAccountSetKey(), name);
}

bool TUserInfo::Login(const QString &name, const QString &password)
{
    if (!CheckPassword(name, password)) {
        // Every failed check, whether an unknown name or a wrong password, is counted under the
        // same key that NextLoginWaitMs reads.
        TLoginThrottle::instance().recordFailure(OpenAccountSetKey(), name);
        return false;
    }
    TLoginThrottle::instance().recordSuccess(OpenAccountSetKey(), name);
    const OperatorRecord row = OpData().ReadOperator(name);
    userName = row.userName;
    passwordHash = row.password;
    isSuper = row.isSuper;
    // The built-in administrator gets all kRightsLength positions as "1", whatever its stored row
    // holds.
    rights = userName == kAdministratorName ? QString(kRightsLength, QLatin1Char('1')) : row.rights;
    userType = row.userType;
    depCode = row.depCode;
    classCode = row.classCode;
    whCode = row.whCode;
    return true;
}

bool TUserInfo::HasRight(int position) const
{
    // Positions out of range count as not granted. This includes 0 and any position past the end
    // of a short rights string.
    return position >= 1 && position <= rights.size() && rights.at(position - 1) == QLatin1Char('1');
}

bool TUserInfo::CheckRight(int position) const
{
    if (HasRight(position))
        return true;
    ShowInfo(QStringLiteral("对不起，您没有操作此功能的权限，请与系统管理员联系！"));
    return false;
}

void ApplyRights(const QList<QObject *> &actions, const QString &rights)
{
    if (rights.isEmpty())
        return;
    for (QObject *action : actions) {
        if (!action)
            continue;
        // Each action is enabled first, so an action that an earlier rights string disabled comes
        // back when its Tag is now 0 or past the end of the string.
        action->setProperty("enabled", true);
        const int tag = action->property("Tag").toInt();
        if (tag > 0 && tag <= rights.size())
            action->setProperty("enabled", rights.at(tag - 1) == QLatin1Char('1'));
    }
}

QString WithRights(const QString &rights, const QList<std::pair<int, bool>> &grants)
{
    QString result = rights;
    // Example: rights "101" with grants (3,false) and (200,true). The length starts at 180 and
    // grows to 200. The string is padded with "0" to 200 places, then place 3 becomes "0" and
    // place 200 becomes "1". Positions below 1 are skipped.
    int length = std::max<int>(kRightsLength, int(result.size()));
    for (const auto &[position, granted] : grants)
        length = std::max(length, position);
    if (result.size() < length)
        result += QString(length - result.size(), QLatin1Char('0'));
    for (const auto &[position, granted] : grants)
        if (position >= 1)
            result[position - 1] = granted ? QLatin1Char('1') : QLatin1Char('0');
    return result;
}
