#pragma once
#include <QList>
#include <QProcess>
#include <QStringList>
#include <memory>
#include <vector>

// Other processes drawing bill codes and keys from one account-set file (tests/tools/
// code_drawer): started, held until all are ready, then let go at the same moment, so that
// they really work in the file at once.
class DrawerProcesses {
public:
    struct Draws {
        QList<int> codes;     // the counters of the codes drawn, in order
        QList<int> keys;
        qint64 longestMs = -1;
        int exitCode = -1;
        QString errors;
    };

    ~DrawerProcesses();

    // Starts a drawer of count draws on the file and waits until it has the set open.
    void start(const QString &databaseFile, const QStringList &options, int count);
    void go();
    // Closes every drawer's input: those started with "--until-eof" stop drawing.
    void stop();
    void waitForAll();

    // Valid after waitForAll().
    const std::vector<Draws> &results() const { return m_results; }
    // How often, in the order of the codes, the next code went to another process.
    int handovers() const;

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
    std::vector<Draws> m_results;
};
