/*
 * Opens reference lists and coded trees after a rights check, doing the window work inside
 * RunGuarded so that when that work does not finish, `opened` stays nullptr and that is what the
 * caller gets. Modal lists are built fresh on every call, centred over the owner's top-level
 * window and freed when closed. Other lists and every tree are remembered in a static hash of
 * QPointer slots, one per kind, and ShowSingle hands that slot to ShowChildForm. NewListWindow
 * picks the subclass for members whose windows need more than the shared list window.
 */
#include "gui/masterdata/MasterDataOpen.h"
#include "gui/masterdata/CodeTreeWindow.h"
#include "gui/masterdata/MasterDataLayout.h"
#include "gui/masterdata/Inventory.h"
#include "gui/masterdata/MasterDataListWindow.h"
#include "gui/masterdata/SizeG.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "gui/widgets/ShowChildForm.h"
#include "core/shell/UserInfo.h"

#include <QHash>
#include <QMdiArea>

namespace {

// The MDI area is the host when there is one, otherwise the owner. The slot is passed by reference
// so the stored pointer outlives this call, and a QPointer goes null once its window is destroyed.
template <class W, class Factory> W *ShowSingle(QPointer<W> &slot, Factory &&create, QWidget *owner, QMdiArea *mdi)
{
    if (mdi)
        return ShowChildForm(slot, std::forward<Factory>(create), mdi);
    return ShowChildForm(slot, std::forward<Factory>(create), owner);
}

// The members whose windows show more than the member table tells have classes of their own.
TMasterDataListWindow *NewListWindow(MasterDataKind kind, QWidget *parent)
{
    switch (kind) {
    case MasterDataKind::Inventory:
        return new TfrmInventory(parent);
    case MasterDataKind::SizeG:
        return new TfrmSizeG(parent);
    default:
        return new TMasterDataListWindow(kind, parent);
    }
}

// A right of zero or below means the list needs no right; otherwise CheckRight decides, and a
// refusal returns nullptr before any window is built.
bool Allowed(int right) { return right <= 0 || CurrentUser().CheckRight(right); }

} // namespace

QWidget *OpenMasterDataList(MasterDataKind kind, QWidget *owner, QMdiArea *mdi)
{
    const TMasterDataMember &member = MasterDataMember(kind);
    if (!Allowed(member.right))
        return nullptr;
    QWidget *opened = nullptr;
    RunGuarded([&] {
        if (MasterDataLayout(kind).openMode == OpenMode::Modal) {
            // The unique_ptr frees the window if anything throws before release; after show,
            // WA_DeleteOnClose ends its life when it is closed.
            std::unique_ptr<TMasterDataListWindow> window(NewListWindow(kind, owner));
            window->setWindowFlag(Qt::Window);
            window->setWindowModality(Qt::ApplicationModal);
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->resize(window->sizeHint());
            // Over the window it was opened from, as a dialog would stand, not wherever the
            // window manager puts a new window.
            if (owner) {
                const QRect frame = owner->window()->geometry();
                // Example: an owner frame centred at (600,400) and a 400×300 window puts the
                // window's top-left at (400,250).
                window->move(frame.center() - QPoint(window->width() / 2, window->height() / 2));
            }
            window->show();
            opened = window.release();
            return;
        }
        // Static, so each kind's pointer survives between calls; a slot left null by a deleted
        // window gets a new window from the factory.
        static QHash<int, QPointer<TMasterDataListWindow>> openWindows;
        // Unlike the modal path, which parents the window to owner, the factory builds it with no
        // parent.
        opened = ShowSingle(openWindows[int(kind)], [&] { return NewListWindow(kind, nullptr); }, owner, mdi);
    });
    return opened;
}

QWidget *OpenCodeTree(CodeTreeKind kind, QWidget *owner, QMdiArea *mdi)
{
    if (!Allowed(CodeTreeNames(kind).right))
        return nullptr;
    QWidget *opened = nullptr;
    RunGuarded([&] {
        static QHash<int, QPointer<TCodeTreeWindow>> openWindows;
        opened = ShowSingle(openWindows[int(kind)], [&] { return new TCodeTreeWindow(kind); }, owner, mdi);
    });
    return opened;
}
