/*
 * Runs the account-set chooser: a read-only grid over the account list owned by the embedded
 * TfrmAccountEdit, with OK, cancel and a menu to create, delete and rename sets. OK opens the
 * chosen set under a wait cursor, then runs a login dialog through the stored m_runLogin callable,
 * which by default calls exec. The chooser accepts only when that login is accepted. Creating,
 * deleting, renaming and restoring all work on the same TAccountList that the grid shows.
 */
#include "gui/shell/Account.h"
#include "gui/shell/AccountActions.h"
#include "gui/shell/AccountEdit.h"
#include "gui/shell/Login.h"
#include "gui/widgets/WaitCursor.h"
#include "gui/widgets/WholeRowSelection.h"
#include "gui/widgets/DBGrid.h"
#include "core/data/DbDataSet.h"
#include "gui/widgets/GridSetup.h"
#include "core/shell/AccountOpen.h"
#include "core/shell/AccountSets.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/foundation/MessageService.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAccount::TfrmAccount(const QString &dataNetPath, QWidget *parent)
    : QDialog(parent), m_editor(new TfrmAccountEdit(dataNetPath, this)),
      m_runLogin([](TfrmLogin &login) { return login.exec(); })
{
    setWindowTitle(QStringLiteral("Qelvo服装销售管理专业版"));

    auto *band = new QFrame(this);
    band->setObjectName(QStringLiteral("headingBand"));
    band->setStyleSheet(QStringLiteral("#headingBand { background: #f4f6f9; border-bottom: 1px solid #d6dbe3; }"));
    auto *heading = new QLabel(QStringLiteral("选择帐套"), band);
    QFont big = heading->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    heading->setFont(big);
    auto *prompt = new QLabel(QStringLiteral("请选择要操作在账套！"), band);
    auto *bandLayout = new QVBoxLayout(band);
    bandLayout->setContentsMargins(16, 12, 16, 10);
    bandLayout->addWidget(heading);
    bandLayout->addWidget(prompt);

    m_grid = new TDBGrid(this);
    m_grid->setObjectName(QStringLiteral("DBGridEh1"));
    // accountList() reaches through m_editor, which the initializer list has already built.
    m_grid->setDataSet(&accountList().dataSet());
    m_grid->setReadOnly(true);
    UseWholeRowSelection(*m_grid);
    SetupGridColumns(*m_grid,
                     {TFieldAttrib(QStringLiteral("cAccCode"), QStringLiteral("账套编码"), 110),
                      TFieldAttrib(QStringLiteral("cAccName"), QStringLiteral("账套名称"), 260)},
                     false, true);
    // A double click does exactly what pressing OK does.
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { btnOkClick(); });

    auto *menu = new QMenu(this);
    m_new = menu->addAction(QStringLiteral("新建帐套..."));
    m_delete = menu->addAction(QStringLiteral("删除帐套..."));
    m_rename = menu->addAction(QStringLiteral("修改帐套名称"));
    m_manage = new QPushButton(QStringLiteral("帐套管理"), this);
    m_manage->setObjectName(QStringLiteral("btnManage"));
    // The button only drops down the menu; the three actions connected below do the work.
    m_manage->setMenu(menu);
    connect(m_new, &QAction::triggered, this, &TfrmAccount::acNewAccountExecute);
    connect(m_delete, &QAction::triggered, this, &TfrmAccount::acDeleteAccountExecute);
    connect(m_rename, &QAction::triggered, this, &TfrmAccount::acRenameAccountExecute);

    m_ok = new QPushButton(QStringLiteral("确定(&O)"), this);
    // Default, so Enter in the dialog chooses the highlighted set.
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    connect(m_ok, &QPushButton::clicked, this, &TfrmAccount::btnOkClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_manage);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 10, 12, 12);
    body->addWidget(m_grid, 1);
    body->addLayout(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(band);
    layout->addLayout(body, 1);
    resize(440, 360);
}

TfrmAccount::~TfrmAccount()
{
    // The grid must let go of the list before the editor that owns it goes.
    m_grid->setDataSet(nullptr);
}

TAccountList &TfrmAccount::accountList() const { return m_editor->accountList(); }

void TfrmAccount::btnOkClick()
{
    bool loggedIn = false;
    RunGuarded([&] {
        TDbDataSet &ds = accountList().dataSet();
        // Returning here leaves loggedIn false, so the chooser stays open.
        if (!ds.active() || ds.isEmpty()) {
            // Someone starting with an empty data directory needs to know where sets come from.
            ShowInfo(QStringLiteral("还没有帐套，请先在“帐套管理”中选择“新建帐套...”。"));
            return;
        }
        ds.checkBrowseMode();
        const QString code = ds.fieldByName(QStringLiteral("cAccCode")).asString();
        const QString name = ds.fieldByName(QStringLiteral("cAccName")).asString();
        const QString begin = ds.fieldByName(QStringLiteral("cBeginDate")).asString();
        {
            // The wait cursor is scoped to the open alone, so it is gone before the login dialog
            // waits for input.
            TWaitCursor wait;
            // A false return leaves loggedIn false and the chooser open.
            if (!OpenAccountSet(code, name, begin))
                return;
        }
        // A member, so the login dialog outlives the lambda; each later OK replaces the previous
        // one.
        m_login = std::make_unique<TfrmLogin>();
        loggedIn = m_runLogin(*m_login) == QDialog::Accepted;
    });
    // accept is called only after the guarded work has finished with an accepted login.
    if (loggedIn)
        accept();
}

// Opened again from the running program, the list starts on the set in use rather than
// wherever it was left, so that Enter does not switch sets by surprise.
void TfrmAccount::showEvent(QShowEvent *event)
{
    // The data path test skips the locate when the list comes from another data directory, where
    // the current code could name a different set.
    if (!App().accCode.isEmpty() && App().dataNetPath == accountList().dataNetPath())
        RunGuarded([&] {
            TDbDataSet &ds = accountList().dataSet();
            if (ds.active() && !ds.isEditing())
                accountList().locate(App().accCode);
        });
    // The locate runs before the base show, so the grid appears already on that row.
    QDialog::showEvent(event);
}

void TfrmAccount::acNewAccountExecute()
{
    m_editor->newAccountSet();
    // Focus returns to the grid after the editor's modal run, whatever its result.
    m_grid->setFocus();
}

void TfrmAccount::acDeleteAccountExecute()
{
    RunGuarded([&] { DeleteAccountSet(accountList()); });
}

void TfrmAccount::acRenameAccountExecute()
{
    // With no sets there is no name to edit, so the dialog is not shown.
    if (accountList().dataSet().isEmpty())
        return;
    TfrmAccNameEdit dialog(accountList(), this);
    dialog.exec();
}

// The restore appends its row to this same list through RunRestoreAccountSet.
void TfrmAccount::restoreAccountSet() { RunRestoreAccountSet(accountList(), this); }
