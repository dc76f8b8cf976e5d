/*
 * Opens an account set for the command-line program and routes the core's messages to the console.
 * ConsoleMessages installs itself as the message service for its lifetime: it prints messages and
 * answers every question, file or folder prompt with nothing. TakeDataDirectory and TakeOption
 * take their arguments out of the caller's list, so after them only positional arguments should
 * remain. RunInDataDirectory combines these steps for simple commands. CliAccountSet points the
 * process-wide App() at its own data module and opens the set, and it resets those globals on
 * failure or when it is destroyed.
 */
#include "cli/CliSupport.h"
#include "core/data/DataModule.h"
#include "core/data/DataSetHelpers.h"
#include "core/data/DbDataSet.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/shell/AccountOpen.h"
#include "core/shell/AccountSets.h"
#include "core/shell/Config.h"
#include "core/shell/DataFolderMove.h"

#include <QDir>

ConsoleMessages::ConsoleMessages(QTextStream &out, QTextStream &err) : m_out(out), m_err(err)
{
    // Becomes the process's message service on construction, so core operations called while this
    // object lives report through the console.
    SetMessageService(this);
}

// Unregisters on destruction, so no message reaches streams that may no longer exist.
ConsoleMessages::~ConsoleMessages() { SetMessageService(nullptr); }

bool ConsoleMessages::message(Kind kind, const QString &text, const QString &, DefaultAnswer)
{
    // Info goes to out and every other kind goes to err, so a script that reads out sees only
    // results and information.
    QTextStream &s = kind == Kind::Info ? m_out : m_err;
    // Carriage returns become newlines, so text written with '\r' breaks still prints as separate
    // console lines.
    s << QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')) << "\n";
    // Returns true for Info, Error and Warning and false for any other kind.
    return kind == Kind::Info || kind == Kind::Error || kind == Kind::Warning;
}

std::optional<QString> ConsoleMessages::inputText(const QString &, const QString &, const QString &, bool)
{
    // Never supplies any text, since the console asks nothing.
    return std::nullopt;
}

std::optional<QString> ConsoleMessages::openFileName(const QString &, const QString &, const QString &)
{
    return std::nullopt;
}

std::optional<QString> ConsoleMessages::saveFileName(const QString &, const QString &, const QString &, const QString &)
{
    return std::nullopt;
}

std::optional<QString> ConsoleMessages::existingDirectory(const QString &, const QString &) { return std::nullopt; }

QString DefaultDataDirectory(QTextStream &err)
{
    // The move from beside the program runs before the configured path is read, so the path
    // returned already holds any sets that were moved.
    const TDataMoveReport report = MoveDataFromBesideTheProgram();
    // Both the information and the warning texts are printed, each only when it is not empty.
    for (const QString &text : {DataMoveInformation(report), DataMoveWarning(report)})
        if (!text.isEmpty())
            err << QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')) << "\n";
    return ConfiguredDataNetPath();
}

QString TakeDataDirectory(QStringList &args, QTextStream &err)
{
    QString dir;
    const int at = args.indexOf(QStringLiteral("--data"));
    if (at >= 0) {
        // A "--data" given as the last argument has no value and is refused instead of being
        // ignored.
        if (at + 1 >= args.size())
            throw AppError(QStringLiteral("--data 后面缺少数据目录"));
        dir = args.at(at + 1);
        // Removes both "--data" and its value, so later positional checks count only the remaining
        // words.
        args.remove(at, 2);
    } else {
        dir = DefaultDataDirectory(err);
    }
    // Ensures a trailing separator, so callers can append file names directly; "/data" becomes
    // "/data/".
    if (!dir.endsWith(QLatin1Char('/')) && !dir.endsWith(QDir::separator()))
        dir += QLatin1Char('/');
    return dir;
}

int RunInDataDirectory(const QStringList &args, QTextStream &out, QTextStream &err, int minArgs, int maxArgs,
                       const std::function<void(const QString &dataDir, const QStringList &args)> &body)
{
    QStringList rest = args;
    const QString dataDir = TakeDataDirectory(rest, err);
    // Arity is checked after "--data" is removed; for example, "vip-points s1 C001 --data d"
    // counts as two arguments.
    if (rest.size() < minArgs || rest.size() > maxArgs) {
        err << "wrong number of arguments\n";
        return 2;
    }
    ConsoleMessages messages(out, err);
    try {
        body(dataDir, rest);
    } catch (const AbortError &) {
        return 1;
    }
    return 0;
}

QString TakeOption(QStringList &args, const QString &name)
{
    // Only the first occurrence is taken; a repeated option stays in the list and then fails the
    // caller's count check.
    const int at = int(args.indexOf(name));
    if (at < 0)
        return QString();
    if (at + 1 >= args.size())
        throw AppError(name + QStringLiteral(" 后面缺少参数"));
    const QString value = args.at(at + 1);
    args.remove(at, 2);
    return value;
}

CliAccountSet::CliAccountSet(const QString &dataDir, const QString &code) : m_dm(std::make_unique<TDM>())
{
    QString name, beginMonth;
    {
        TAccountList list(dataDir);
        if (!list.locate(code))
            throw AppError(QStringLiteral("没有这个帐套：") + code);
        name = list.dataSet().fieldByName(QStringLiteral("cAccName")).asString();
        beginMonth = list.dataSet().fieldByName(QStringLiteral("cBeginDate")).asString();
    }
    // Sets the process-wide data path and data module before opening, because OpenAccountSet works
    // on App().
    App().dataNetPath = dataDir;
    App().dm = m_dm.get();
    try {
        OpenAccountSet(code, name, beginMonth);
    } catch (...) {
        // Undoes the globals set above before rethrowing, so a failed open leaves App() without a
        // dangling module.
        close();
        throw;
    }
}

CliAccountSet::~CliAccountSet() { close(); }

// Everything that holds the connection lets go of it before the data module closes it.
void CliAccountSet::close()
{
    App().resetAccountSet();
    // Binds the helpers to an empty QSqlDatabase, so they drop their reference before the data
    // module owned by m_dm is destroyed.
    BindDbHelpers(QSqlDatabase());
    App().dm = nullptr;
}
