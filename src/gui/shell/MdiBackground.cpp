/*
 * Paints the MDI area's background by tiling one picture across the viewport behind the
 * subwindows. The picture starts as a lattice generated in code and can be replaced with
 * setPicture. BackgroundTileRects supplies the tile rectangles. A posted TReloadBackgroundEvent is
 * not handled here: it is turned into the reloadRequested signal, carrying the event's winBgId.
 */
#include "gui/shell/MdiBackground.h"
#include "core/shell/BackgroundTiling.h"

#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>

TMdiBackground::TMdiBackground(QWidget *parent) : QMdiArea(parent), m_picture(DefaultPicture())
{
    setObjectName(QStringLiteral("MdiClient"));
}

void TMdiBackground::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    // QMdiArea paints on its viewport, so the viewport is what needs repainting; updating the area
    // itself would leave the old tiles in place.
    viewport()->update();
}

bool TMdiBackground::event(QEvent *event)
{
    // The event is consumed here, so QMdiArea never sees this custom type.
    if (event->type() == TReloadBackgroundEvent::kType) {
        Q_EMIT reloadRequested(static_cast<TReloadBackgroundEvent *>(event)->winBgId());
        return true;
    }
    return QMdiArea::event(event);
}

void TMdiBackground::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    // The device-independent size divides out the pixmap's device pixel ratio, so a high-DPI
    // picture tiles by its logical size.
    const QSize picture = m_picture.deviceIndependentSize().toSize();
    const QList<QRect> tiles = BackgroundTileRects(viewport()->size(), picture);
    // When no tiles come back, the exposed area gets the palette's Dark colour instead of being
    // left unpainted.
    if (tiles.isEmpty()) {
        p.fillRect(event->rect(), palette().color(QPalette::Dark));
        return;
    }
    // Only tiles that cross the exposed rectangle are drawn.
    for (const QRect &tile : tiles)
        if (tile.intersects(event->rect()))
            p.drawPixmap(tile.topLeft(), m_picture);
}

// A quiet lattice in the shell's blue-grey: the motif sits at the centre and, split in four, at
// the corners, so that copies side by side join into one seamless pattern.
QPixmap TMdiBackground::DefaultPicture()
{
    const int w = 183, h = 115;
    QPixmap pixmap(w, h);
    pixmap.fill(QColor(0xe9, 0xee, 0xf4));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor motif(0xdc, 0xe3, 0xec);
    const QColor line(0xe1, 0xe7, 0xef);
    auto diamond = [&](QPointF c, qreal rx, qreal ry) {
        QPainterPath path;
        path.moveTo(c.x(), c.y() - ry);
        path.lineTo(c.x() + rx, c.y());
        path.lineTo(c.x(), c.y() + ry);
        path.lineTo(c.x() - rx, c.y());
        path.closeSubpath();
        p.fillPath(path, motif);
    };
    p.setPen(QPen(line, 1.0));
    // Corner-to-corner diagonals meet those of the neighbouring copies at the shared corners, so
    // the lines run on across tiles.
    p.drawLine(QPointF(0, 0), QPointF(w, h));
    p.drawLine(QPointF(w, 0), QPointF(0, h));
    for (QPointF c : {QPointF(w / 2.0, h / 2.0), QPointF(0, 0), QPointF(w, 0), QPointF(0, h), QPointF(w, h)})
        diamond(c, 14, 9);
    return pixmap;
}
