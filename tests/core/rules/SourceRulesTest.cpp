// Rules of the source tree that the compiler does not enforce: which layer may include which,
// and where SQLite's own dialect may be written. They read the sources, so a file that breaks
// a rule fails here with its name and line.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

const QString kSourceDir = QStringLiteral(QELVO_SOURCE_DIR);

struct SourceLine {
    QString file;   // relative to src/, e.g. "core/data/Schema.cpp"
    int number;
    QString text;
};

QList<SourceLine> LinesUnder(const QString &folder)
{
    QList<SourceLine> lines;
    QDirIterator it(kSourceDir + QLatin1Char('/') + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QTextStream in(&file);
        const QString relative = QDir(kSourceDir).relativeFilePath(path);
        int n = 0;
        while (!in.atEnd())
            lines.append({relative, ++n, in.readLine()});
    }
    return lines;
}

QString Where(const SourceLine &line) { return line.file + QLatin1Char(':') + QString::number(line.number); }

// The header an #include line names, with its bracket: "\"core/data/OpData.h\"" or "<QWidget>".
QString IncludedName(const QString &text)
{
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*([<"][^>"]+[>"]))"));
    const QRegularExpressionMatch m = include.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

// A Qt header of the window libraries (<QWidget>, <QtGui/QColor>, <QPrinter> ...).
bool IsWindowLibraryHeader(const QString &name)
{
    static const QStringList modules{QStringLiteral("QtWidgets"), QStringLiteral("QtGui"), QStringLiteral("QtPrintSupport"),
                                     QStringLiteral("QtCharts"), QStringLiteral("QtOpenGLWidgets")};
    if (!name.startsWith(QLatin1Char('<')))
        return false;
    const QString header = name.mid(1, name.size() - 2);
    const QString root = QLibraryInfo::path(QLibraryInfo::HeadersPath);
    for (const QString &module : modules) {
        if (header.startsWith(module + QLatin1Char('/')) || header == module)
            return true;
        if (header.startsWith(QLatin1Char('Q')) && !header.contains(QLatin1Char('/'))
            && QFile::exists(root + QLatin1Char('/') + module + QLatin1Char('/') + header))
            return true;
    }
    return false;
}

// The folders under src/core a floor may include from; empty: all of core.
QStringList AllowedFloors(const QString &file)
{
    if (file.startsWith(QLatin1String("core/foundation/")))
        return {QStringLiteral("core/foundation/")};
    if (file.startsWith(QLatin1String("core/data/")))
        return {QStringLiteral("core/foundation/"), QStringLiteral("core/data/")};
    return {};
}

} // namespace

TEST(SourceRules, CoreIncludesNothingFromTheWindowsAndEachFloorNothingAboveIt)
{
    const QList<SourceLine> lines = LinesUnder(QStringLiteral("core"));
    ASSERT_GT(lines.size(), 1000) << "the sources were not found under " << kSourceDir.toStdString();
    QStringList broken;
    for (const SourceLine &line : lines) {
        const QString name = IncludedName(line.text);
        if (name.isEmpty())
            continue;
        if (IsWindowLibraryHeader(name)) {
            broken << Where(line) + QStringLiteral(" includes a window library header ") + name;
            continue;
        }
        if (!name.startsWith(QLatin1Char('"')))
            continue;
        const QString header = name.mid(1, name.size() - 2);
        if (!header.startsWith(QLatin1String("core/"))) {
            broken << Where(line) + QStringLiteral(" includes ") + name + QStringLiteral(" from outside core");
            continue;
        }
        const QStringList floors = AllowedFloors(line.file);
        if (!floors.isEmpty()
            && std::none_of(floors.begin(), floors.end(), [&](const QString &f) { return header.startsWith(f); }))
            broken << Where(line) + QStringLiteral(" includes ") + name + QStringLiteral(" from a floor above its own");
    }
    EXPECT_TRUE(broken.isEmpty()) << broken.join(QLatin1Char('\n')).toStdString();
}

// The demo data sits above the bills and the shell: the shell (and every subject) opens and
// runs sets without it, so no demo code ships inside what a shop's set needs.
TEST(SourceRules, OnlyTheProgramsAndToolsIncludeTheDemo)
{
    QStringList broken;
    for (const SourceLine &line : LinesUnder(QStringLiteral("core")))
        if (!line.file.startsWith(QLatin1String("core/demo/"))
            && IncludedName(line.text).startsWith(QLatin1String("\"core/demo/")))
            broken << Where(line);
    EXPECT_TRUE(broken.isEmpty()) << "core code below the demo includes it:\n" << broken.join(QLatin1Char('\n')).toStdString();
}

// The subjects' rules answer (a result or AppError) and leave asking the user to the windows:
// the bill, report, finance and exchange code never reaches for the message service.
TEST(SourceRules, SubjectsAnswerInsteadOfAskingTheUser)
{
    QStringList broken;
    for (const QString &subject : {QStringLiteral("bills"), QStringLiteral("reports"), QStringLiteral("finance"),
                                   QStringLiteral("exchange")})
        for (const SourceLine &line : LinesUnder(QStringLiteral("core/") + subject))
            if (IncludedName(line.text) == QLatin1String("\"core/foundation/MessageService.h\""))
                broken << Where(line);
    EXPECT_TRUE(broken.isEmpty()) << "the message service in subject code:\n" << broken.join(QLatin1Char('\n')).toStdString();
}

// Business SQL (bills, reports, exchange) is written so that PostgreSQL runs it too; SQLite's
// own dialect stays in the files below, behind small functions where others need it.
TEST(SourceRules, SqliteDialectStaysInTheSchemaMaintenanceAndConnectionFiles)
{
    const QSet<QString> allowed{
        QStringLiteral("core/data/Schema.cpp"),          // tables, triggers, "without rowid", NOCASE columns
        QStringLiteral("core/data/SchemaUpgrade.cpp"),   // the upgrade steps of old sets
        QStringLiteral("core/data/Maintenance.cpp"),     // clearing, base-data import, repairs
        QStringLiteral("core/data/DataModule.cpp"),      // the connection: pragmas, the catalogue (TableExists)
        QStringLiteral("core/data/DatabaseCopy.cpp"),    // backup API, VACUUM INTO, quick_check
        QStringLiteral("core/data/SqlFunctions.cpp"),    // functions and collations registered per connection
        QStringLiteral("core/data/SqliteStatement.cpp"), // the statement wrapper itself
        QStringLiteral("core/data/SimpleValueDB.cpp"),   // creates its own settings table
        QStringLiteral("core/shell/AccountBackup.cpp"),  // copies a live set with VACUUM INTO
    };
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    static const QRegularExpression sqliteOnly(
        QStringLiteral(R"(\bpragma\s+\w|\bcreate\s+(temp\s+|temporary\s+)?trigger\b|\bvacuum\b|\bwithout\s+rowid\b|)"
                       R"(\binsert\s+or\s+(replace|ignore|abort|fail|rollback)\b|\breplace\s+into\b|)"
                       R"(\b(strftime|julianday|datetime|date|time)\s*\(|\bsqlite_(master|schema|sequence|temp_master)\b|)"
                       R"(\blast_insert_rowid\s*\(|\bglob\b|\bautoincrement\b|\bcollate\s+nocase\b|\bifnull\s*\(|)"
                       R"(\bgroup_concat\b|\btypeof\s*\()"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList broken;
    for (const QString &folder : {QStringLiteral("core"), QStringLiteral("gui"), QStringLiteral("cli"), QStringLiteral("app")})
        for (const SourceLine &line : LinesUnder(folder)) {
            const QString code = line.text.trimmed();
            if (allowed.contains(line.file) || code.startsWith(QLatin1Char('#')) || code.startsWith(QLatin1String("//")))
                continue;
            for (auto it = literal.globalMatch(line.text); it.hasNext();) {
                const QString text = it.next().captured(1);
                if (sqliteOnly.match(text).hasMatch())
                    broken << Where(line) + QStringLiteral(": ") + text;
            }
        }
    EXPECT_TRUE(broken.isEmpty()) << "SQLite's own dialect outside the schema, maintenance and connection files:\n"
                                  << broken.join(QLatin1Char('\n')).toStdString();
}
