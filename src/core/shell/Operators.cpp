/*
 * Backs the operator, rights and field-dictionary screens. Operators are edited through a data set
 * over table Operator, whose new rows get defaults and whose saves are checked here. A rights
 * string is shown as a purview set with one boolean row per catalogue position; the dialog may
 * filter it by group, and RightsFromPurview turns the whole set back into a string for
 * SaveOperatorRights. Password changes check the stored hash before writing a new one.
 */
#include "core/shell/Operators.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/foundation/MessageService.h"
#include "core/foundation/PasswordHash.h"
#include "core/shell/UserInfo.h"
#include "core/data/DataSetHelpers.h"
#include "core/data/DbDataSet.h"
#include "core/data/OpData.h"

std::unique_ptr<TDbDataSet> MakeOperatorList()
{
    auto list = std::make_unique<TDbDataSet>();
    list->setCommandText(QStringLiteral("select * from Operator"));
    list->setUpdateTable(QStringLiteral("Operator"), {QStringLiteral("OperatorID")});
    // A new operator starts with a fresh id, no rights (every position '0'), no super flag and an
    // empty type.
    list->onNewRecord = [](TDataSet &ds) {
        ds.fieldByName(QStringLiteral("OperatorID")).setAsInteger(OpData().GetNextID(QStringLiteral("Operator")));
        ds.fieldByName(QStringLiteral("cRight")).setAsString(QString(kRightsLength, QLatin1Char('0')));
        ds.fieldByName(QStringLiteral("bSuper")).setAsBoolean(false);
        ds.fieldByName(QStringLiteral("cType")).setAsString(QString());
    };
    list->open();
    return list;
}

void SaveNewOperator(TDataSet &operators, const QString &password, const QString &confirmation)
{
    // Surrounding blanks are ignored here, so "abc " and "abc" count as equal.
    if (password.trimmed() != confirmation.trimmed())
        throw AppError(QStringLiteral("两次密码输入不一致，请重新输入！"));
    CheckPasswordCharacters(password);
    const QString name = operators.fieldByName(QStringLiteral("cUserName")).asString();
    // An empty name shows a message and aborts the save silently instead of throwing.
    if (name.isEmpty()) {
        ConfirmOk(QStringLiteral("用户名不能为空！"));
        Abort();
    }
    // Names compare without regard to case at login, so "anna" is taken once "Anna" exists.
    if (OpData().ScalarInt(QStringLiteral("select count(*) from Operator where cUserName=?"), {name}) > 0)
        throw AppError(QStringLiteral("用户名“%1”已存在，请换一个用户名！").arg(name));
    // The hash takes the name as well as the password, so it is computed only once the name is
    // known and checked.
    operators.fieldByName(QStringLiteral("cPassword")).setAsString(PasswordHash(name, password));
    if (!PostWithMessage(operators))
        Abort();
}

bool DeleteOperator(TDataSet &operators)
{
    // A closed or empty list has nothing to delete.
    if (!operators.active() || operators.isEmpty())
        return false;
    // The built-in administrator is refused before any confirmation is asked.
    if (operators.fieldByName(QStringLiteral("cUserName")).asString() == kAdministratorName) {
        ShowWarning(QStringLiteral("不能删除管理员用户!"));
        return false;
    }
    return DeleteWithConfirm(operators);
}

bool RightsEditable(const QString &userName)
{
    if (userName != kAdministratorName)
        return true;
    ShowInfo(QStringLiteral("不能修改系统内置“管理员”的权限！"));
    return false;
}

std::unique_ptr<TDataSet> MakePurviewSet(const QString &rights)
{
    auto catalogue = OpData().PurviewPacket();
    auto purview = std::make_unique<TDataSet>();
    purview->setFieldDefs({FieldDef(QStringLiteral("PurviewID"), FieldType::Integer),
                           FieldDef(QStringLiteral("cPurviewName"), FieldType::String, 50),
                           FieldDef(QStringLiteral("cGroupName"), FieldType::String, 50),
                           FieldDef(QStringLiteral("bRight"), FieldType::Boolean)});
    purview->createDataSet();
    // A throwaway user holding the given string lets HasRight decide each position the same way as
    // at login.
    TUserInfo holder;
    holder.rights = rights;
    for (catalogue->first(); !catalogue->eof(); catalogue->next()) {
        const int position = catalogue->fieldByName(QStringLiteral("PurviewID")).asInteger();
        purview->appendRecord({position, catalogue->fieldByName(QStringLiteral("cPurviewName")).asString(),
                               catalogue->fieldByName(QStringLiteral("cGroupName")).asString(),
                               holder.HasRight(position)});
    }
    // Merging the change log makes the built rows count as unchanged, so only the user's ticks
    // register as edits.
    purview->mergeChangeLog();
    purview->first();
    return purview;
}

void FilterPurviewByGroup(TDataSet &purview, const QString &group)
{
    purview.checkBrowseMode();
    // An empty group or the "all" choice removes the filter.
    if (group.isEmpty() || group == QStringLiteral("全部")) {
        purview.setFiltered(false);
        return;
    }
    purview.setFilter([group](const TRecordView &row) {
        // Groups match by prefix, so a group name also selects its subgroups.
        return row.value(QStringLiteral("cGroupName")).toString().startsWith(group);
    });
    purview.setFiltered(true);
}

QString RightsFromPurview(TDataSet &purview, const QString &rights)
{
    purview.checkBrowseMode();
    // A filter hides rows, not rights: every row must be written or the hidden groups would
    // keep stale values.
    const bool wasFiltered = purview.filtered();
    // The current row is remembered so the dialog stays where the user was after the full walk
    // below.
    const TDataSet::Bookmark here = purview.bookmark();
    // Controls are switched off so views do not follow the cursor through every row.
    purview.disableControls();
    purview.setFiltered(false);
    QList<std::pair<int, bool>> grants;
    for (purview.first(); !purview.eof(); purview.next())
        grants.append({purview.fieldByName(QStringLiteral("PurviewID")).asInteger(),
                       purview.fieldByName(QStringLiteral("bRight")).asBoolean()});
    purview.setFiltered(wasFiltered);
    if (here && purview.bookmarkValid(here))
        purview.gotoBookmark(here);
    purview.enableControls();
    // The collected position and value pairs are applied to the operator's existing rights string.
    return WithRights(rights, grants);
}

void SaveOperatorRights(const QString &userName, const QString &rights)
{
    OpData().SetOperatorRights(userName, rights);
    ShowInfo(QStringLiteral("重新设置权限后，需要下一次登录才能起作用！"));
}

bool ChangePassword(TUserInfo &user, const QString &oldPassword, const QString &newPassword,
                    const QString &confirmation)
{
    if (newPassword != confirmation) {
        ShowWarning(QStringLiteral("新密码与确认密码不一致！"));
        return false;
    }
    // An operator with no stored password is compared against an empty string.
    const QString stored = OpData().ReadOperatorPassword(user.userName).value_or(QString());
    if (!PasswordMatches(stored, user.userName, oldPassword)) {
        ShowWarning(QStringLiteral("原密码不正确！"));
        return false;
    }
    try {
        CheckPasswordCharacters(newPassword);
    } catch (const AppError &e) {
        ShowWarning(e.message());
        return false;
    }
    const QString hash = PasswordHash(user.userName, newPassword);
    OpData().SetOperatorPassword(user.userName, hash);
    // The in-memory user is updated too, so later checks in this session see the new hash.
    user.passwordHash = hash;
    ShowInfo(QStringLiteral("密码修改成功！"));
    return true;
}

std::unique_ptr<TDbDataSet> MakeFieldDictList()
{
    auto list = std::make_unique<TDbDataSet>();
    list->setCommandText(QStringLiteral("select * from dict"));
    // The list of dictionary windows is only read here.
    list->canModify = false;
    list->open();
    return list;
}

std::unique_ptr<TDbDataSet> MakeFieldDictItems()
{
    auto items = std::make_unique<TDbDataSet>();
    // Rows are keyed on window name and field name; no query is set until LoadFieldDictItems.
    items->setUpdateTable(QStringLiteral("dicts"), {QStringLiteral("cName"), QStringLiteral("cFieldName")});
    return items;
}

void LoadFieldDictItems(TDbDataSet &items, const QString &windowName)
{
    // Any pending edit is settled before the query is replaced and the items reopened for another
    // window.
    items.checkBrowseMode();
    items.setCommandText(QStringLiteral("select * from dicts where cName=?"), {windowName});
    items.open();
}
