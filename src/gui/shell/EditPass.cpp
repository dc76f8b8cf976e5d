/*
 * A modal dialog that changes the current user's password from three masked fields. Opening it
 * writes a system-log entry. OK hands all three texts to ChangePassword, and only a true result
 * closes the dialog; any other outcome sends focus back to the field that needs correcting.
 */
#include "gui/shell/EditPass.h"
#include "gui/widgets/DialogLayout.h"
#include "core/data/OpData.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/shell/Operators.h"
#include "core/shell/UserInfo.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TfrmEditPass::TfrmEditPass(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("密码修改"));
    // Wrapped in RunGuarded so that a log entry that cannot be written does not stop the dialog
    // from opening.
    RunGuarded([] { OpData().WriteSysLog(CurrentUser().userName, QStringLiteral("修改密码")); });
    m_old = NewPasswordEdit(this, QStringLiteral("edtOld"));
    m_new = NewPasswordEdit(this, QStringLiteral("edtNew"));
    m_confirm = NewPasswordEdit(this, QStringLiteral("edtConfirm"));
    auto *form = NewForm();
    form->addRow(QStringLiteral("原密码："), m_old);
    form->addRow(QStringLiteral("新密码："), m_new);
    form->addRow(QStringLiteral("确认密码："), m_confirm);

    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    LayOutFormDialog(this, form, {m_ok, m_cancel});
    setMinimumWidth(300);
    // Enter after the old password must not store an empty new one.
    EnterMovesOn({m_old, m_new, m_confirm});
    connect(m_ok, &QPushButton::clicked, this, &TfrmEditPass::btnOkClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmEditPass::btnOkClick()
{
    bool changed = false;
    // An error thrown inside ChangePassword is caught by RunGuarded and leaves changed false, so
    // the dialog stays open just as it does for a refused change.
    RunGuarded([&] { changed = ChangePassword(CurrentUser(), m_old->text(), m_new->text(), m_confirm->text()); });
    if (changed) {
        accept();
        return;
    }
    // Back to the field to correct.
    QLineEdit *fix = m_new->text() != m_confirm->text() ? m_new : m_old;
    // For example, new "abc" and confirm "abd" differ, so the new field is selected. When the two
    // match, the old password must be what failed, so that field is selected instead.
    fix->setFocus();
    fix->selectAll();
}
