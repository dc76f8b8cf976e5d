// The e-mail settings window 设置 on both of its pages, grabbed from the screen into PNGs for
// looking at it. Run under a window manager:
//   xvfb-run -a -s "-screen 0 1366x768x24" sh -c 'openbox & sleep 1; ./build/tests/email_setup_screenshot <out-dir>'
#include "gui/exchange/EmailSetupWindow.h"
#include "gui/shell/AppFormats.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

namespace {

void GrabScreen(const QString &file)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 400) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    QGuiApplication::primaryScreen()->grabWindow(0).save(file);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    ApplyAppFormats();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);
    QTemporaryDir res;
    TfrmEmailSetup window(res.path());
    QTimer::singleShot(0, &window, [&] {
        GrabScreen(out + QStringLiteral("/email_setup_pop3.png"));
        window.pages()->setCurrentIndex(1);
        GrabScreen(out + QStringLiteral("/email_setup_smtp.png"));
        window.reject();
    });
    window.exec();
    return 0;
}
