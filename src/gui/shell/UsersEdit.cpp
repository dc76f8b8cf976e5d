/*
 * Fills the pending new row of an operator list that it holds by reference and does not own, so
 * the list must outlive the dialog. On 确定 it copies the fields into the row and asks
 * SaveNewOperator to store it along with both password entries. Any other way out cancels the row
 * if it is still in edit. reject chooses between the two when something was typed: it asks, then
 * either saves or drops.
 */
#include "gui/shell/UsersEdit.h"
#include "gui/widgets/DialogLayout.h"
#include "core/data/DataSet.h"
#include "core/foundation/AppError.h"
#include "core/foundation/MessageService.h"
#include "core/shell/Operators.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TfrmUsersEdit::TfrmUsersEdit(TDataSet &operators, QWidget *parent) : QDialog(parent), m_operators(operators)
{
    setWindowTitle(QStringLiteral("新增用户"));
    // Helper that creates a plain edit and gives it its object name.
    auto edit = [this](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    m_userName = edit("edtUserName");
    m_password = NewPasswordEdit(this, QStringLiteral("edtPassword"));
    m_confirm = NewPasswordEdit(this, QStringLiteral("edtConfirm"));
    m_super = new QCheckBox(QStringLiteral("系统管理员"), this);
    m_type = edit("edtType");
    m_depCode = edit("edtDepCode");
    m_class = edit("edtClass");
    m_whCode = edit("edtWhCode");

    auto *form = NewForm();
    form->addRow(QStringLiteral("用户名"), m_userName);
    form->addRow(QStringLiteral("密码"), m_password);
    form->addRow(QStringLiteral("确认密码"), m_confirm);
    form->addRow(QString(), m_super);
    form->addRow(QStringLiteral("用户类型"), m_type);
    form->addRow(QStringLiteral("所属部门"), m_depCode);
    form->addRow(QStringLiteral("所管分类"), m_class);
    form->addRow(QStringLiteral("所管仓库"), m_whCode);

    m_ok = new QPushButton(QStringLiteral("确定"), this);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);

    LayOutFormDialog(this, form, {m_ok, m_cancel});
    setMinimumWidth(320);

    // Enter after the name must not store the operator with an empty password.
    EnterMovesOn({m_userName, m_password, m_confirm, m_type, m_depCode, m_class, m_whCode});
    connect(m_ok, &QPushButton::clicked, this, &TfrmUsersEdit::btnOkClick);
    // 取消 goes straight to dropOperator, without the save question that reject asks.
    connect(m_cancel, &QPushButton::clicked, this, &TfrmUsersEdit::dropOperator);
    m_userName->setFocus();
}

void TfrmUsersEdit::btnOkClick()
{
    const bool saved = RunGuarded([&] {
        // Writes each text into the pending row; only the name is trimmed, and the other fields go
        // in as typed.
        auto set = [&](const char *field, const QString &value) {
            m_operators.fieldByName(QLatin1String(field)).setAsString(value);
        };
        set("cUserName", m_userName->text().trimmed());
        set("cType", m_type->text());
        set("cDepCode", m_depCode->text());
        set("cClass", m_class->text());
        set("cWhCode", m_whCode->text());
        m_operators.fieldByName(QStringLiteral("bSuper")).setAsBoolean(m_super->isChecked());
        // The passwords are passed separately. If SaveNewOperator refuses the row, RunGuarded
        // returns false and the dialog stays open.
        SaveNewOperator(m_operators, m_password->text(), m_confirm->text());
    });
    if (!saved) {
        // Back to the field to correct: the passwords when they differ, otherwise the name.
        QLineEdit *fix = m_password->text().trimmed() != m_confirm->text().trimmed() ? m_password : m_userName;
        fix->setFocus();
        fix->selectAll();
        return;
    }
    // The passwords are wiped from the edits once the operator is stored.
    m_password->clear();
    m_confirm->clear();
    accept();
}

bool TfrmUsersEdit::typedAnything() const
{
    // Any non-blank edit, or the administrator box ticked, counts as typed; all blank means there
    // is nothing to lose.
    for (const QLineEdit *e : {m_userName, m_password, m_confirm, m_type, m_depCode, m_class, m_whCode})
        if (!e->text().trimmed().isEmpty())
            return true;
    return m_super->isChecked();
}

// Escape and the close box over a typed operator ask first; "取消" drops it as it stands.
void TfrmUsersEdit::reject()
{
    // isVisible keeps the question away when reject runs on a hidden dialog; answering no drops
    // the row.
    if (isVisible() && typedAnything() && QuestionYesNo(QStringLiteral("当前记录已经修改，是否保存？"))) {
        btnOkClick(); // closes when saved; a refused operator stays to be mended
        return;
    }
    dropOperator();
}

void TfrmUsersEdit::dropOperator()
{
    RunGuarded([&] {
        // Cancels only a row still in edit; after a successful save there is none left to cancel.
        if (m_operators.isEditing())
            m_operators.cancel();
    });
    // Calls the base reject so the dialog closes without running the override again.
    QDialog::reject();
}
