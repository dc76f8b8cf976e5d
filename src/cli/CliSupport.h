#pragma once
#include "core/foundation/MessageService.h"
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>

class TDM;

// Messages of the core operations go to the console; questions are never asked here.
class ConsoleMessages final : public IMessageService {
public:
    ConsoleMessages(QTextStream &out, QTextStream &err);
    ~ConsoleMessages() override;
    bool message(Kind kind, const QString &text, const QString &caption, DefaultAnswer answer) override;
    std::optional<QString> inputText(const QString &, const QString &, const QString &, bool) override;
    std::optional<QString> openFileName(const QString &, const QString &, const QString &) override;
    std::optional<QString> saveFileName(const QString &, const QString &, const QString &, const QString &) override;
    std::optional<QString> existingDirectory(const QString &, const QString &) override;

private:
    QTextStream &m_out;
    QTextStream &m_err;
};

// The data directory when no "--data" is given: the configured one, after the sets found in the
// old place beside the program have been moved there (reported on err).
QString DefaultDataDirectory(QTextStream &err);

// Takes "--data <dir>" out of the arguments; the program's data directory otherwise. The
// result ends with a separator.
QString TakeDataDirectory(QStringList &args, QTextStream &err);
// Takes "<name> <value>" out of the arguments; empty when the option is not there.
QString TakeOption(QStringList &args, const QString &name);

// Runs a command body with the data directory taken out of the arguments and the console as
// message service: 2 when the number of remaining arguments is outside [minArgs, maxArgs], 1
// when the body abandons silently (after its message), else 0. AppError passes on.
int RunInDataDirectory(const QStringList &args, QTextStream &out, QTextStream &err, int minArgs, int maxArgs,
                       const std::function<void(const QString &dataDir, const QStringList &args)> &body);

// An account set of a data directory opened as the process's current one, as the program
// opens it (schema upgrade, rights check, barcode rule), and closed again at the end.
class CliAccountSet {
public:
    CliAccountSet(const QString &dataDir, const QString &code);
    ~CliAccountSet();
    CliAccountSet(const CliAccountSet &) = delete;
    CliAccountSet &operator=(const CliAccountSet &) = delete;

private:
    void close();
    std::unique_ptr<TDM> m_dm;
};
