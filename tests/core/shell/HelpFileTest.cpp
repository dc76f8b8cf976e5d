#include "core/bills/BillKinds.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

QString SourceText(const QString &relative)
{
    QFile file(QStringLiteral(QELVO_SOURCE_DIR "/../") + relative);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
    return QString::fromUtf8(file.readAll());
}

} // namespace

// The help and the README tell the user one story: where the sets and their backups are, and
// that several programs may share a set; and the help has a section for every bill window and
// for the ways of entering bills.
TEST(HelpFile, AgreesWithTheReadmeAndCoversTheBillWindows)
{
    const QString readme = SourceText(QStringLiteral("README.md"));
    const QString help = SourceText(QStringLiteral("resources/help/index.html"));
    for (const char *fact : {"~/.local/share/qelvo/data/", "$XDG_DATA_HOME/qelvo/data/", "DataNetPath=", "Backup/", "qelvo-cli"}) {
        SCOPED_TRACE(fact);
        EXPECT_TRUE(readme.contains(QLatin1String(fact)));
        EXPECT_TRUE(help.contains(QLatin1String(fact)));
    }
    EXPECT_FALSE(help.contains(QStringLiteral("data/backup")));   // where backups were once said to be
    EXPECT_TRUE(help.contains(QStringLiteral("可以同时使用同一个帐套")));
    for (BillKind kind : StockBillKinds())
        EXPECT_TRUE(help.contains(QStringLiteral("id=\"bill-%1\"").arg(BillKindInfo(kind).cliName)))
            << BillKindInfo(kind).cliName.toStdString();
    for (const char *topic : {"bills", "scanning", "quick-entry", "reversal", "counting", "shortcuts"})
        EXPECT_TRUE(help.contains(QStringLiteral("id=\"%1\"").arg(QLatin1String(topic)))) << topic;
}
