#pragma once
#include "core/exchange/EmailSetup.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

// "设置": the shared mailbox of the exchange, on the pages "POP3设置" and "SMTP设置", kept in the
// settings file frmEmailSetup.cks of a folder (the program's Res folder). "恢复默认值" puts the
// defaults into the fields, "测试连接" connects to both servers with what is typed, "保存" writes
// the file and closes, "取消" closes.
class TfrmEmailSetup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmEmailSetup(const QString &folder, QWidget *parent = nullptr);

    // The settings as the fields hold them (untrimmed, as typed).
    TEmailSetup setup() const;
    void showSetup(const TEmailSetup &setup);
    QString settingsFile() const { return m_file; }

    void restoreDefaults();
    // Shows "测试连接成功！" or "连接失败！请检查配置是否正确！".
    void testConnection();
    // Writes the settings file and closes with OK.
    void save();

    QTabWidget *pages() const { return m_pages; }

private:
    QLineEdit *edit(const char *name, QWidget *page);

    QString m_file;
    QString m_caFile;  // kept as read: the window does not edit it
    QTabWidget *m_pages;
    QLineEdit *m_pop3Server, *m_pop3Port, *m_pop3Account, *m_pop3Password, *m_pop3Email;
    QLineEdit *m_smtpServer, *m_smtpPort, *m_smtpAccount, *m_smtpPassword;
    QComboBox *m_pop3Security, *m_smtpSecurity;
    QCheckBox *m_verifyCertificate;
};

// 邮件设置: the window over the program's settings folder, modal.
void OpenEmailSetup(QWidget *owner);
