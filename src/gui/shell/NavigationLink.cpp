/*
 * Makes a label behave as a link operable by mouse and keyboard. Every event handler ends in
 * setHot, which works out the underline and text colour from the hot and unavailable flags.
 * clicked is emitted after a left press and release inside the label, or on Enter, Return or
 * Space. The link is hot while the mouse is over it or while it has the focus, so each leave and
 * focus-out checks the other source before clearing hot.
 */
#include "gui/shell/NavigationLink.h"

#include <QKeyEvent>
#include <QMouseEvent>

TNavigationLink::TNavigationLink(const QString &caption, QWidget *parent) : QLabel(caption, parent)
{
    setObjectName(caption);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Applies the starting black, non-underlined look; m_unavailable is still false at this point.
    setHot(false);
}

void TNavigationLink::setHot(bool hot)
{
    m_hot = hot;
    QFont f = font();
    f.setUnderline(hot);
    setFont(f);
    QPalette pal = palette();
    // Unavailable wins over hot: a greyed link stays grey under the mouse, although its underline
    // still follows hot.
    pal.setColor(QPalette::WindowText,
                 m_unavailable ? QColor(0x9a, 0xa5, 0xb1) : hot ? QColor(Qt::red) : QColor(Qt::black));
    setPalette(pal);
}

void TNavigationLink::setUnavailable(bool unavailable)
{
    m_unavailable = unavailable;
    setCursor(unavailable ? Qt::ArrowCursor : Qt::PointingHandCursor);
    // Repaints with the current hot state so the colour change shows at once.
    setHot(m_hot);
}

void TNavigationLink::enterEvent(QEnterEvent *event)
{
    setHot(true);
    QLabel::enterEvent(event);
}

void TNavigationLink::leaveEvent(QEvent *event)
{
    // Stays hot when the link still has the focus.
    setHot(hasFocus());
    // Leaving cancels a pending press, so a press, a leave and a release elsewhere is no click.
    m_pressed = false;
    QLabel::leaveEvent(event);
}

void TNavigationLink::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TNavigationLink::mouseReleaseEvent(QMouseEvent *event)
{
    // A click needs a left press on this link and a release that lands inside its rect.
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        Q_EMIT clicked();
}

void TNavigationLink::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        event->accept();
        // Emitted whether or not the link is unavailable, just as the mouse path does.
        Q_EMIT clicked();
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void TNavigationLink::focusInEvent(QFocusEvent *event)
{
    setHot(true);
    QLabel::focusInEvent(event);
}

void TNavigationLink::focusOutEvent(QFocusEvent *event)
{
    // Stays hot while the mouse is still over it.
    setHot(underMouse());
    QLabel::focusOutEvent(event);
}
