#pragma once
#include "core/foundation/MessageService.h"
#include <QPointer>
#include <QWidget>

// The program's message service: Qt dialogs with Chinese buttons, modal, so other windows wait.
// A box belongs to the window the user works in when it is raised (see owner()) and stands over
// it: a box owned by the main window would raise the main window over a modal list or dialog,
// which then vanishes behind it until the box is answered.
class QtMessageService final : public IMessageService {
public:
    explicit QtMessageService(QWidget *mainWindow = nullptr) : m_mainWindow(mainWindow) {}
    // The owner of boxes raised while no other window is active (and of none otherwise).
    void setMainWindow(QWidget *mainWindow) { m_mainWindow = mainWindow; }

    // The window a box raised now belongs to: the modal window or dialog on top, else the active
    // window, else the main window. Tool windows (the wait window) own none.
    QWidget *owner() const;

    bool message(Kind kind, const QString &text, const QString &caption = QString(),
                 DefaultAnswer answer = DefaultAnswer::Ok) override;
    std::optional<QString> inputText(const QString &caption, const QString &prompt, const QString &initial,
                                     bool password) override;
    std::optional<QString> openFileName(const QString &caption, const QString &dir, const QString &filter) override;
    std::optional<QString> saveFileName(const QString &caption, const QString &dir, const QString &filter,
                                        const QString &defaultSuffix) override;
    std::optional<QString> existingDirectory(const QString &caption, const QString &startDir) override;

private:
    QPointer<QWidget> m_mainWindow;
};
