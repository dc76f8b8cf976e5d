/*
 * Maps family names to opener callbacks and opens registry functions by id. A function is
 * available when its family has a registered opener and, if one was registered, that family's
 * check accepts the row. run adds a right test in front and shows the later-version notice for
 * unavailable rows.
 */
#include "gui/shell/FunctionRunner.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/foundation/MessageService.h"
#include "core/shell/UserInfo.h"

#include <QMdiArea>

const QString kLaterVersionText = QStringLiteral("该功能将在后续版本中提供，敬请期待！");

void TFunctionRunner::registerOpener(const QString &name, Opener opener, Availability available)
{
    // Registering a name again replaces its opener. Registering it without a check also drops any
    // earlier check, which makes the whole family available.
    m_openers.insert(name, std::move(opener));
    if (available)
        m_available.insert(name, std::move(available));
    else
        m_available.remove(name);
}

bool TFunctionRunner::isAvailable(const TFunction &function) const
{
    if (!m_openers.contains(function.openerName()))
        return false;
    const Availability available = m_available.value(function.openerName());
    // Without a registered check, every row whose family has an opener counts as available.
    return !available || available(function);
}

bool TFunctionRunner::isAvailable(const QString &id) const
{
    const TFunction *function = FindFunction(id);
    return function && isAvailable(*function);
}

void TFunctionRunner::run(const QString &id, QWidget *owner) const
{
    const TFunction *function = FindFunction(id);
    // An unknown id does nothing and shows nothing.
    if (!function)
        return;
    // A right of zero or less means no right is needed.
    if (function->right > 0 && !CurrentUser().CheckRight(function->right))
        return;
    const Opener opener = m_openers.value(function->openerName());
    if (!opener || !isAvailable(*function)) {
        ShowInfo(kLaterVersionText);
        return;
    }
    // The area is held in a QPointer, so an area that has been destroyed reaches the opener as
    // null, and its windows then open on their own.
    QMdiArea *mdi = m_mdi.data();
    RunGuarded([&] { opener(*function, owner, mdi); });
}
