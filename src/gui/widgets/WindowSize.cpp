/*
 * Saves and restores window sizes in the grid-layout INI file under a WindowSizes/ group.
 * RememberWindowSize attaches a SizeKeeper, which is a child of the window and so is deleted with
 * it, and which writes the size each time the window is hidden. RememberedWindowSize reads the
 * size back and applies a minimum.
 */
#include "gui/widgets/WindowSize.h"
#include "gui/widgets/DBGrid.h"

#include <QEvent>
#include <QPointer>
#include <QSettings>
#include <QWidget>

namespace {
const QString kGroup = QStringLiteral("WindowSizes/");

class SizeKeeper final : public QObject {
public:
    SizeKeeper(QWidget *window, const QString &key) : QObject(window), m_window(window), m_key(key)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Hide && m_window->isVisible() == false) {
            // A window inside the main window's work area is sized by its frame.
            const QWidget *sized = m_window->isWindow() ? m_window.data() : m_window->parentWidget();
            // A maximized or minimized size is not the user's own size, so it is not stored.
            if (sized && !sized->isMaximized() && !sized->isMinimized()) {
                QSettings settings(GridLayoutFile(), QSettings::IniFormat);
                settings.setValue(kGroup + m_key, m_window->size());
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_window;
    QString m_key;
};
} // namespace

QSize RememberedWindowSize(const QString &key, const QSize &fallback)
{
    const QSize size = QSettings(GridLayoutFile(), QSettings::IniFormat).value(kGroup + key).toSize();
    // A missing key gives an invalid size; any size under 200×150, e.g. 180×400, also falls back.
    return size.isValid() && size.width() >= 200 && size.height() >= 150 ? size : fallback;
}

void RememberWindowSize(QWidget *window, const QString &key) { new SizeKeeper(window, key); }
