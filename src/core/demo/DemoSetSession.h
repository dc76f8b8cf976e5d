#pragma once
#include "core/demo/DemoData.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

class TDM;
class TOpData;

// A demo account set for the benchmarks and the screenshot tools, open as the process's
// current set the way the program opens one (upgrade check, rights catalogue, its begin month
// and barcode rule), closed again at the end.
class TDemoSetSession {
public:
    // Makes the set in a scratch folder, removed at the end; with open = false it is only made
    // (for tools that log in through the windows).
    explicit TDemoSetSession(const TDemoOptions &options = TDemoOptions(), bool open = true);
    // Opens a set made before (the large set of the benchmarks) where it is.
    TDemoSetSession(const QString &dataNetPath, const QString &code);
    ~TDemoSetSession();
    TDemoSetSession(const TDemoSetSession &) = delete;
    TDemoSetSession &operator=(const TDemoSetSession &) = delete;

    // With a trailing separator.
    QString dataNetPath() const { return m_dataNetPath; }
    const TDemoOptions &options() const { return m_options; }
    // The open set's begin month ("yyyy.MM").
    QString beginMonth() const;
    TOpData &op();

private:
    void open();

    TDemoOptions m_options;
    QTemporaryDir m_scratch;
    QString m_dataNetPath;
    std::unique_ptr<TDM> m_dm;
};
