/*
 * Builds a dialog that edits a TEmailSetup kept in a file, named by EmailSetupFileName, inside the
 * given folder. POP3 and SMTP fields sit on two tab pages, with a certificate check box below
 * them. setup() copies every field into a TEmailSetup and showSetup copies one back into the
 * fields. CaFile has no field of its own and passes through m_caFile unchanged. The constructor
 * shows the defaults, then the file's contents if it loads. "测试连接" tests a trimmed copy of the
 * fields, while "保存" writes them as typed and closes with OK.
 */
#include "gui/exchange/EmailSetupWindow.h"
#include "core/exchange/EMailConnection.h"
#include "core/foundation/AppError.h"
#include "core/foundation/MessageService.h"
#include "gui/widgets/DialogLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The combo has no parent here; it is reparented when the form lays it out. Each item stores its
// TMailSecurity as an int, which ChosenSecurity casts back.
QComboBox *SecurityChoice(const QString &name)
{
    auto *box = new QComboBox;
    box->setObjectName(name);
    for (const TMailSecurity s : {TMailSecurity::StartTlsWhenOffered, TMailSecurity::StartTls, TMailSecurity::ImplicitTls,
                                  TMailSecurity::None})
        box->addItem(MailSecurityCaption(s), int(s));
    box->setToolTip(QStringLiteral("SSL/TLS 一般用端口 995（收信）和 465（发信）；STARTTLS 用 110 和 25 或 587"));
    return box;
}

TMailSecurity ChosenSecurity(const QComboBox *box) { return TMailSecurity(box->currentData().toInt()); }

// The combo is selected by the stored int. A value that is not listed makes findData return -1,
// which clears the selection.
void ChooseSecurity(QComboBox *box, TMailSecurity security) { box->setCurrentIndex(box->findData(int(security))); }

// The override cursor is restored in the destructor, so leaving the scope by any path puts the
// normal cursor back.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

QLineEdit *TfrmEmailSetup::edit(const char *name, QWidget *page)
{
    auto *box = new QLineEdit(page);
    box->setObjectName(QLatin1String(name));
    box->setMinimumWidth(260);
    return box;
}

TfrmEmailSetup::TfrmEmailSetup(const QString &folder, QWidget *parent)
    : QDialog(parent), m_file(QDir(folder).filePath(EmailSetupFileName())), m_pages(new QTabWidget)
{
    setObjectName(QStringLiteral("frmEmailSetup"));
    setWindowTitle(QStringLiteral("设置"));

    auto *pop3 = new QWidget;
    m_pop3Server = edit("edtPOP3Server", pop3);
    m_pop3Port = edit("edtPOP3Port", pop3);
    m_pop3Account = edit("edtPOP3Account", pop3);
    // NewPasswordEdit takes the page first and the object name second, the reverse order of edit.
    m_pop3Password = NewPasswordEdit(pop3, QStringLiteral("edtPop3Password"));
    m_pop3Email = edit("edtPop3Email", pop3);
    m_pop3Security = SecurityChoice(QStringLiteral("cmbPop3Security"));
    auto *pop3Form = NewForm();
    pop3Form->addRow(QStringLiteral("收信服务器(POP)"), m_pop3Server);
    pop3Form->addRow(QStringLiteral("端口号"), m_pop3Port);
    pop3Form->addRow(QStringLiteral("账号"), m_pop3Account);
    pop3Form->addRow(QStringLiteral("密码"), m_pop3Password);
    pop3Form->addRow(QStringLiteral("发信人email"), m_pop3Email);
    pop3Form->addRow(QStringLiteral("加密方式"), m_pop3Security);
    pop3->setLayout(pop3Form);

    auto *smtp = new QWidget;
    m_smtpServer = edit("edtSMTPServer", smtp);
    m_smtpPort = edit("edtSMTPPort", smtp);
    m_smtpAccount = edit("edtSMTPAccount", smtp);
    m_smtpPassword = NewPasswordEdit(smtp, QStringLiteral("edtSMTPPassword"));
    m_smtpSecurity = SecurityChoice(QStringLiteral("cmbSMTPSecurity"));
    auto *smtpForm = NewForm();
    smtpForm->addRow(QStringLiteral("发信服务器(SMTP)"), m_smtpServer);
    smtpForm->addRow(QStringLiteral("端口号"), m_smtpPort);
    smtpForm->addRow(QStringLiteral("账号"), m_smtpAccount);
    smtpForm->addRow(QStringLiteral("密码"), m_smtpPassword);
    smtpForm->addRow(QStringLiteral("加密方式"), m_smtpSecurity);
    smtp->setLayout(smtpForm);

    m_pages->setObjectName(QStringLiteral("pcSetup"));
    m_pages->addTab(pop3, QStringLiteral("POP3设置"));
    m_pages->addTab(smtp, QStringLiteral("SMTP设置"));
    m_verifyCertificate = new QCheckBox(QStringLiteral("检查服务器证书（加密连接时，防止假冒的服务器截取密码）"));
    m_verifyCertificate->setObjectName(QStringLiteral("chkVerifyCertificate"));

    auto *fields = new QVBoxLayout;
    fields->addWidget(m_pages);
    fields->addWidget(m_verifyCertificate);
    auto *save = new QPushButton(QStringLiteral("保存"));
    save->setObjectName(QStringLiteral("btnSave"));
    auto *defaults = new QPushButton(QStringLiteral("恢复默认值"));
    defaults->setObjectName(QStringLiteral("btnDefault"));
    auto *test = new QPushButton(QStringLiteral("测试连接"));
    test->setObjectName(QStringLiteral("btnTest"));
    auto *cancel = new QPushButton(QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // 恢复默认值 and 测试连接 at the left, apart from the buttons that close the window.
    auto *tools = new QWidget;
    auto *toolRow = new QHBoxLayout(tools);
    toolRow->setContentsMargins(0, 0, 0, 0);
    toolRow->addWidget(defaults);
    toolRow->addWidget(test);
    LayOutFormDialog(this, fields, {save, cancel}, tools);
    // Enter moves through each page's text boxes in order. The security combos are not in these
    // chains.
    EnterMovesOn({m_pop3Server, m_pop3Port, m_pop3Account, m_pop3Password, m_pop3Email});
    EnterMovesOn({m_smtpServer, m_smtpPort, m_smtpAccount, m_smtpPassword});

    // SaveEmailSetupFile runs before accept, so a failure that ends save early leaves the window
    // open with the typed values.
    connect(save, &QPushButton::clicked, this, [this] { RunGuarded([this] { this->save(); }); });
    connect(defaults, &QPushButton::clicked, this, &TfrmEmailSetup::restoreDefaults);
    connect(test, &QPushButton::clicked, this, &TfrmEmailSetup::testConnection);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The defaults are assigned first. loaded is replaced only if LoadEmailSetupFile returns, so a
    // file that fails to load leaves the defaults showing.
    TEmailSetup loaded = DefaultEmailSetup();
    RunGuarded([&] { loaded = LoadEmailSetupFile(m_file); });
    showSetup(loaded);
    m_pop3Server->setFocus();
}

TEmailSetup TfrmEmailSetup::setup() const
{
    TEmailSetup s;
    s.Pop3ServerName = m_pop3Server->text();
    s.Pop3ServerPort = m_pop3Port->text();
    s.Pop3User = m_pop3Account->text();
    s.Pop3Password = m_pop3Password->text();
    s.Pop3UserEmail = m_pop3Email->text();
    s.SMTPServerName = m_smtpServer->text();
    s.SMTPServerPort = m_smtpPort->text();
    s.SMTPUser = m_smtpAccount->text();
    s.SMTPPassword = m_smtpPassword->text();
    s.Pop3Security = ChosenSecurity(m_pop3Security);
    s.SMTPSecurity = ChosenSecurity(m_smtpSecurity);
    s.VerifyCertificate = m_verifyCertificate->isChecked();
    s.CaFile = m_caFile;
    return s;
}

void TfrmEmailSetup::showSetup(const TEmailSetup &s)
{
    m_pop3Server->setText(s.Pop3ServerName);
    m_pop3Port->setText(s.Pop3ServerPort);
    m_pop3Account->setText(s.Pop3User);
    m_pop3Password->setText(s.Pop3Password);
    m_pop3Email->setText(s.Pop3UserEmail);
    m_smtpServer->setText(s.SMTPServerName);
    m_smtpPort->setText(s.SMTPServerPort);
    m_smtpAccount->setText(s.SMTPUser);
    m_smtpPassword->setText(s.SMTPPassword);
    ChooseSecurity(m_pop3Security, s.Pop3Security);
    ChooseSecurity(m_smtpSecurity, s.SMTPSecurity);
    m_verifyCertificate->setChecked(s.VerifyCertificate);
    m_caFile = s.CaFile;
}

void TfrmEmailSetup::restoreDefaults()
{
    // showSetup would overwrite m_caFile with the default's CaFile, so the value read from the
    // file is put back afterwards.
    const QString caFile = m_caFile;
    showSetup(DefaultEmailSetup());
    m_caFile = caFile;
}

void TfrmEmailSetup::testConnection()
{
    bool connected = false;
    {
        WaitCursor wait;
        // Only a trimmed copy is tested; the fields keep the text as typed.
        connected = TestMailConnection(setup().Trimmed());
    }
    if (connected)
        ShowInfo(QStringLiteral("测试连接成功！"));
    else
        ShowWarning(QStringLiteral("连接失败！请检查配置是否正确！"));
}

void TfrmEmailSetup::save()
{
    // Writes the untrimmed settings, then closes the dialog with OK.
    SaveEmailSetupFile(m_file, setup());
    accept();
}

void OpenEmailSetup(QWidget *owner)
{
    // The window is modal and reads and writes the file in DefaultEmailSetupFolder().
    TfrmEmailSetup window(DefaultEmailSetupFolder(), owner);
    window.exec();
}
