#include "MailServers.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// The mail tests run as one program, so that its tests share one mail server: it starts with
// the first test that needs it and stops when the last has run.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    MailServers::StopIfStarted();
    return result;
}
