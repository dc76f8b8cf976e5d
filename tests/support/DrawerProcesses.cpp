/*
 * Drives several code-drawer processes over one account-set file. start() launches each one and
 * blocks until it prints "ready", go() releases them all together, stop() closes their input, and
 * waitForAll() parses each one's drawn codes and keys from its output. handovers() then measures
 * how the drawn codes interleave between processes.
 */
#include "DrawerProcesses.h"

#include <algorithm>
#include <gtest/gtest.h>

DrawerProcesses::~DrawerProcesses()
{
    // Drawers still running are killed and reaped, waiting at most five seconds each, so no child
    // outlives the fixture.
    for (auto &p : m_processes) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
}

void DrawerProcesses::start(const QString &databaseFile, const QStringList &options, int count)
{
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral(CODE_DRAWER), QStringList{databaseFile, QStringLiteral("XS"), QString::number(count),
                                                            QStringLiteral("--wait-for-go")}
                                                    + options);
    EXPECT_TRUE(process->waitForStarted(10000));
    // Polls in 100 ms steps until a full line arrives or the process stops; the first line must be
    // "ready", and stderr is shown if it is not.
    while (!process->canReadLine() && process->state() == QProcess::Running)
        process->waitForReadyRead(100);
    EXPECT_EQ(process->readLine().trimmed(), "ready") << process->readAllStandardError().toStdString();
    m_processes.push_back(std::move(process));
}

void DrawerProcesses::go()
{
    // All writes are issued before any wait, so the drawers are released as close together as
    // possible.
    for (auto &p : m_processes)
        p->write("go\n");
    for (auto &p : m_processes)
        p->waitForBytesWritten(1000);
}

void DrawerProcesses::stop()
{
    for (auto &p : m_processes)
        p->closeWriteChannel();
}

void DrawerProcesses::waitForAll()
{
    m_results.clear();
    for (auto &p : m_processes) {
        EXPECT_TRUE(p->waitForFinished(120000));
        Draws d;
        d.exitCode = p->exitCode();
        d.errors = QString::fromUtf8(p->readAllStandardError());
        for (const QByteArray &line : p->readAllStandardOutput().split('\n')) {
            // The longest-ms line carries a timing. Other lines with exactly two space-separated
            // words are draws: "P0012 7" yields code 12 (its last four characters) and key 7.
            if (line.startsWith("# longest-ms "))
                d.longestMs = line.mid(13).toLongLong();
            const QList<QByteArray> parts = line.split(' ');
            if (line.isEmpty() || line.startsWith('#') || parts.size() != 2)
                continue;
            d.codes << parts[0].right(4).toInt();
            d.keys << parts[1].toInt();
        }
        EXPECT_EQ(d.exitCode, 0) << d.errors.toStdString();
        m_results.push_back(d);
    }
}

int DrawerProcesses::handovers() const
{
    // Pairs are sorted by code and then drawer, and each change of drawer between neighbours
    // counts once. Codes 1 and 2 from drawer 0 and code 3 from drawer 1 sort to (1,0),(2,0),(3,1):
    // one handover.
    QList<std::pair<int, int>> owned; // code, drawer
    for (int i = 0; i < int(m_results.size()); ++i)
        for (int code : m_results[i].codes)
            owned.append({code, i});
    std::sort(owned.begin(), owned.end());
    int changes = 0;
    for (int i = 1; i < owned.size(); ++i)
        if (owned[i].second != owned[i - 1].second)
            ++changes;
    return changes;
}
