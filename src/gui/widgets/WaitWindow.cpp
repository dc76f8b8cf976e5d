/*
 * Draws and runs the wait window shown while long work blocks the event loop. TfrmMessage places a
 * TBusyIndicator beside the caller's message, a fixed warning and a hidden progress bar.
 * showMessage sets the wait cursor, centres the window and paints it at once; hideMessage hides
 * it, restores the cursor and lets queued events run. TWaitMessage owns a TfrmMessage and brackets
 * a scope with those two calls.
 */
#include "gui/widgets/WaitWindow.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QtMath>

TBusyIndicator::TBusyIndicator(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setFixedSize(sizeHint());
    // The timer only asks for repaints; the position comes from m_clock, so late ticks never slow
    // the turn.
    m_timer->setInterval(60);
    connect(m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_clock.start();
}

void TBusyIndicator::showEvent(QShowEvent *event)
{
    m_timer->start();
    QWidget::showEvent(event);
}

void TBusyIndicator::hideEvent(QHideEvent *event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}

void TBusyIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    // The folder.
    const QRectF body(4, 14, 40, 28);
    QPainterPath tab;
    tab.moveTo(body.left(), body.top());
    tab.lineTo(body.left(), body.top() - 5);
    tab.lineTo(body.left() + 14, body.top() - 5);
    tab.lineTo(body.left() + 18, body.top());
    p.setPen(QPen(QColor(176, 132, 38), 1.2));
    p.setBrush(QColor(236, 190, 84));
    p.drawPath(tab);
    p.setBrush(QColor(248, 208, 112));
    p.drawRoundedRect(body, 2, 2);

    // The magnifier circles over it, one turn every 1.6 s.
    const double angle = 2 * M_PI * double(m_clock.elapsed() % 1600) / 1600.0;
    const QPointF centre(26 + 9 * std::cos(angle), 26 + 6 * std::sin(angle));
    p.setBrush(QColor(255, 255, 255, 150));
    p.setPen(QPen(QColor(60, 72, 88), 2.4));
    p.drawEllipse(centre, 8, 8);
    p.setPen(QPen(QColor(60, 72, 88), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre + QPointF(6, 6), centre + QPointF(13, 13));
}

TfrmMessage::TfrmMessage(QWidget *mainWindow)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_mainWindow(mainWindow), m_message(new QLabel(this)), m_progress(new QProgressBar(this))
{
    setObjectName(QStringLiteral("frmMessage"));
    setAttribute(Qt::WA_ShowWithoutActivating);

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("waitFrame"));
    frame->setStyleSheet(QStringLiteral("#waitFrame { background: #fbfcfe; border: 1px solid #7a8aa0; }"));

    m_message->setStyleSheet(QStringLiteral("font-weight: bold; color: #1d2b3a;"));
    m_message->setMinimumWidth(240);
    auto *fixed = new QLabel(QStringLiteral("请不要关闭主窗口！"), frame);
    fixed->setStyleSheet(QStringLiteral("color: #a03a2a;"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setFixedHeight(14);
    m_progress->setTextVisible(false);
    m_progress->hide();
    // These are created on this widget for the initializer list, then moved into the frame whose
    // layout holds them.
    m_message->setParent(frame);
    m_progress->setParent(frame);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(m_message);
    texts->addWidget(fixed);
    texts->addWidget(m_progress);

    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(18, 16, 22, 16);
    row->setSpacing(16);
    row->addWidget(new TBusyIndicator(frame), 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
}

TfrmMessage::~TfrmMessage()
{
    if (m_cursorSet)
        QApplication::restoreOverrideCursor();
}

void TfrmMessage::setMessage(const QString &text)
{
    m_message->setText(text);
    // The event loop is usually blocked while the window is shown, so the window is refitted to
    // the text and painted synchronously.
    if (isVisible()) {
        adjustSize();
        repaint();
    }
}

QString TfrmMessage::message() const { return m_message->text(); }

void TfrmMessage::centre()
{
    // The window is sized first so that rect() matches what is shown. E.g. a 300×120 window over a
    // 1920×1080 main window at (0,0): (959,539) − (149,59) moves it to (810,480).
    adjustSize();
    QWidget *over = m_mainWindow ? m_mainWindow.data() : QApplication::activeWindow();
    QRect area;
    // A hidden main window, or this window itself, is passed over; with no screen the area stays
    // invalid and nothing moves.
    if (over && over != this && over->isVisible())
        area = over->window()->frameGeometry();
    else if (QScreen *screen = QApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        move(area.center() - rect().center());
}

void TfrmMessage::showMessage()
{
    // Override cursors stack, so the flag makes repeated calls push only once, matching the single
    // pop in hideMessage or the destructor.
    if (!m_cursorSet) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursorSet = true;
    }
    centre();
    show();
    raise();
    // Let the window system map the window before the caller blocks; input stays queued.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    repaint();
}

void TfrmMessage::hideMessage()
{
    hide();
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
    // Runs everything held back in the meantime, user input included.
    QCoreApplication::processEvents();
}

void TfrmMessage::setProgress(int percent)
{
    // E.g. 130 shows a full bar and -5 an empty one.
    m_progress->setValue(std::clamp(percent, 0, 100));
    if (isVisible())
        repaint();
}

TWaitMessage::TWaitMessage(const QString &text, QWidget *mainWindow)
    : m_window(std::make_unique<TfrmMessage>(mainWindow))
{
    m_window->setMessage(text);
    m_window->showMessage();
}

// The cursor is restored here, before the unique_ptr deletes the window.
TWaitMessage::~TWaitMessage() { m_window->hideMessage(); }
