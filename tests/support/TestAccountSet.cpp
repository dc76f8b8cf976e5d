/*
 * Builds a throwaway account set "demo" in a temporary directory, creates and opens its database,
 * and installs it as the process's current set through App(). The destructor undoes that.
 */
#include "TestAccountSet.h"
#include "core/data/Schema.h"
#include "core/shell/AccountSetDatabase.h"
#include "core/data/SimpleValueDB.h"
#include "core/foundation/AppContext.h"

#include <QDir>

TestAccountSet::TestAccountSet() : m_dm(std::make_unique<TDM>())
{
    // The database file lives under demo/, so this folder must exist before the file is created
    // there.
    QDir(m_dir.path()).mkpath(QStringLiteral("demo"));
    CreateAccountSetDatabase(databaseFile());
    m_dm->openDatabase(databaseFile());
    App().dm = m_dm.get();
    App().dataNetPath = dataDir();
    App().accCode = QStringLiteral("demo");
    App().opData = std::make_unique<TOpData>(m_dm->database());
    App().simpleValues = std::make_unique<TSimpleValueDB>(m_dm->database());
}

TestAccountSet::~TestAccountSet()
{
    // The global state is cleared before m_dm is destroyed, so App() never points at a freed data
    // module; m_dir, declared first, is destroyed last.
    App().resetAccountSet();
    App().dm = nullptr;
    m_dm.reset();
}

QString TestAccountSet::dataDir() const { return m_dir.path() + QLatin1Char('/'); }
QString TestAccountSet::databaseFile() const { return dataDir() + QStringLiteral("demo/spData.mdb"); }
TOpData &TestAccountSet::op() { return *App().opData; }
QSqlDatabase TestAccountSet::db() const { return m_dm->database(); }
