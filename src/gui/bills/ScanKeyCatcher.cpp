/*
 * Installed on the application object for the catcher's lifetime, this filter sees key events for
 * every window. It swallows plain printable keys and Enter, and builds codes from the key presses.
 */
#include "gui/bills/ScanKeyCatcher.h"

#include <QCoreApplication>
#include <QKeyEvent>

TScanKeyCatcher::TScanKeyCatcher() { QCoreApplication::instance()->installEventFilter(this); }

TScanKeyCatcher::~TScanKeyCatcher() { QCoreApplication::instance()->removeEventFilter(this); }

bool TScanKeyCatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Keys with Ctrl or Alt are the user's, never a scanner's.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const QString text = key->text();
    // Space counts as not printable here, so it still reaches buttons. For example, the keys A, B
    // and 1 followed by Enter add "AB1" to m_codes.
    const bool printable = !text.isEmpty() && text.at(0).isPrint() && text != QLatin1String(" ");
    if (!enter && !printable)
        return false;
    // Taken here, the key goes nowhere else: each is seen once.
    if (event->type() == QEvent::KeyPress) {
        if (enter) {
            if (!m_typing.trimmed().isEmpty())
                m_codes << m_typing.trimmed();
            m_typing.clear();
        } else {
            m_typing += text;
        }
    }
    // Releases of the taken keys are swallowed too, with nothing recorded.
    return true;
}
