#include <QApplication>
#include <QTemporaryDir>
#include "gui/shell/AppFormats.h"
#include "gui/widgets/DBGrid.h"
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Windows are driven headless; gtest_discover_tests also runs this binary at build time.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ApplyAppFormats();
    // Window sizes and column widths a test leaves behind must not reach the next run.
    QTemporaryDir layouts;
    SetGridLayoutFile(layouts.filePath(QStringLiteral("vexafz.ini")));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
