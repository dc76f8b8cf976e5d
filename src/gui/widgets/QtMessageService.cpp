/*
 * Carries out the message service with Qt dialogs. Every box and dialog takes its parent from
 * owner(), which prefers a visible modal window, then the active window, then the main window; a
 * message box is also centred over the MDI child window when focus is in one. StyleOf turns a
 * message kind into icon, caption and buttons, and the three file choosers share LabelInChinese,
 * StartAt and Chosen.
 */
#include "gui/widgets/QtMessageService.h"
#include "core/foundation/Product.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>
#include <QInputDialog>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>

namespace {

struct BoxStyle {
    QMessageBox::Icon icon;
    QString caption;
    bool cancel;   // OK + Cancel
    bool yesNo;    // Yes + No
};

BoxStyle StyleOf(IMessageService::Kind kind)
{
    using K = IMessageService::Kind;
    switch (kind) {
    case K::Info: return {QMessageBox::Information, QStringLiteral("信息"), false, false};
    case K::Confirm: return {QMessageBox::Question, QStringLiteral("确认"), true, false};
    // Acknowledge looks like Confirm but offers 确定 alone.
    case K::Acknowledge: return {QMessageBox::Question, QStringLiteral("确认"), false, false};
    case K::Warning: return {QMessageBox::Warning, QStringLiteral("警告"), false, false};
    case K::WarningConfirm: return {QMessageBox::Warning, QStringLiteral("警告"), true, false};
    case K::Question: return {QMessageBox::Question, QStringLiteral("询问"), false, true};
    case K::Error: return {QMessageBox::Critical, ProductTitle(), false, false};
    }
    // Reached only for a value outside the listed kinds: a plain box with one button.
    return {QMessageBox::NoIcon, ProductTitle(), false, false};
}

void LabelInChinese(QFileDialog &dialog, const QString &accept)
{
    // Qt's own dialog, so that its buttons and labels read Chinese whatever the desktop is.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("查找范围："));
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("文件名："));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("文件类型："));
    dialog.setLabelText(QFileDialog::Accept, accept);
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("取消"));
    dialog.setWindowModality(Qt::ApplicationModal);
    // Room for the size, type and date columns, which the default size cuts to "75…iB".
    dialog.resize(820, 500);
    // This child exists only in Qt's own dialog; column 0 stretches, so widths[0] goes unused and
    // columns 1 to 3 get 90, 120 and 150 pixels.
    if (auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        const int widths[] = {0, 90, 120, 150};
        for (int column = 1; column < 4 && column < header->count(); ++column)
            header->resizeSection(column, widths[column]);
    }
}

// `dir` may name a folder to start in or a file to propose.
void StartAt(QFileDialog &dialog, const QString &dir)
{
    if (dir.isEmpty())
        return;
    const QFileInfo info(dir);
    // A non-folder is proposed by name, and its folder is entered only if it exists:
    // out/report.xls starts in out with report.xls filled in.
    if (info.isDir()) {
        dialog.setDirectory(dir);
    } else {
        if (info.dir().exists())
            dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
}

std::optional<QString> Chosen(QFileDialog &dialog)
{
    // Cancel or an empty selection gives nullopt; otherwise the first chosen path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace

namespace {
bool CanOwnBoxes(const QWidget *w)
{
    // Only visible plain windows and dialogs own boxes, so tool windows are passed over.
    if (!w || !w->isVisible())
        return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

// A child window of the main window (a list in the MDI area) the focus is in: a box raised from
// it is centred over it rather than over the whole main window.
QWidget *FocusedChildWindow(const QWidget *owner)
{
    // Walks up from the focus widget; the first MDI sub-window met counts only if it sits in
    // owner's window, and focus outside any sub-window gives null.
    for (QWidget *w = QApplication::focusWidget(); w && w != owner; w = w->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w))
            return sub->window() == owner ? sub : nullptr;
    return nullptr;
}

void CentreOver(QWidget &box, const QWidget *area)
{
    // Sized first so the box's final width and height are known: over an area centred at (500,
    // 300), a 200×100 box moves to (400, 250).
    box.adjustSize();
    const QPoint centre = area->mapToGlobal(area->rect().center());
    box.move(centre - QPoint(box.width() / 2, box.height() / 2));
}
} // namespace

QWidget *QtMessageService::owner() const
{
    if (QWidget *modal = QApplication::activeModalWidget(); CanOwnBoxes(modal))
        return modal;
    if (QWidget *active = QApplication::activeWindow(); CanOwnBoxes(active))
        return active;
    // m_mainWindow is a QPointer, so a destroyed main window gives null here and the box gets no
    // parent.
    return m_mainWindow;
}

bool QtMessageService::message(Kind kind, const QString &text, const QString &caption, DefaultAnswer answer)
{
    const BoxStyle style = StyleOf(kind);
    // Error texts join their parts with a carriage return, which a label does not break on.
    QString shown = text;
    // \r\n is replaced before any lone \r, so one Windows line break stays one line break, not
    // two.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QWidget *parent = owner();
    QMessageBox box(style.icon, caption.isEmpty() ? style.caption : caption, shown, QMessageBox::NoButton, parent);
    QPushButton *yes = nullptr;
    QPushButton *no = nullptr;
    if (style.yesNo) {
        yes = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
    } else {
        yes = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        if (style.cancel)
            no = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    }
    // 取消 is the default only when asked for and present; Escape means 否 or 取消 where there is one,
    // else the single button.
    box.setDefaultButton(answer == DefaultAnswer::Cancel && no ? no : yes);
    box.setEscapeButton(no ? no : yes);
    if (const QWidget *child = FocusedChildWindow(parent))
        CentreOver(box, child);
    box.exec();
    // True only for 是 or 确定; on a one-button box Escape clicks that button, so it also gives true.
    return box.clickedButton() == yes;
}

std::optional<QString> QtMessageService::inputText(const QString &caption, const QString &prompt,
                                                   const QString &initial, bool password)
{
    QInputDialog dialog(owner());
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(initial);
    dialog.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setOkButtonText(QStringLiteral("确定"));
    dialog.setCancelButtonText(QStringLiteral("取消"));
    // Cancel gives nullopt; an accepted empty text comes back as an empty string.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> QtMessageService::openFileName(const QString &caption, const QString &dir,
                                                      const QString &filter)
{
    QFileDialog dialog(owner(), caption);
    LabelInChinese(dialog, QStringLiteral("打开"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!filter.isEmpty())
        dialog.setNameFilter(filter);
    StartAt(dialog, dir);
    return Chosen(dialog);
}

std::optional<QString> QtMessageService::saveFileName(const QString &caption, const QString &dir,
                                                      const QString &filter, const QString &defaultSuffix)
{
    QFileDialog dialog(owner(), caption);
    LabelInChinese(dialog, QStringLiteral("保存"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!filter.isEmpty())
        dialog.setNameFilter(filter);
    if (!defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(defaultSuffix.startsWith(QLatin1Char('.')) ? defaultSuffix.mid(1) : defaultSuffix);
    StartAt(dialog, dir);
    return Chosen(dialog);
}

std::optional<QString> QtMessageService::existingDirectory(const QString &caption, const QString &startDir)
{
    QFileDialog dialog(owner(), caption);
    LabelInChinese(dialog, QStringLiteral("选择"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // A start folder is used only when it exists as a directory; otherwise the dialog's own
    // default stays.
    if (!startDir.isEmpty() && QFileInfo(startDir).isDir())
        dialog.setDirectory(startDir);
    return Chosen(dialog);
}
