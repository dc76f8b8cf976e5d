#pragma once
#include <QString>
#include <QStringList>

// Runs the command-line program built beside the tests and collects what it said.
struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

CliResult RunQelvoCli(const QStringList &args);
