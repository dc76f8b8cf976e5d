/*
 * Makes or reopens a demo account set and makes it the process's current set for as long as the
 * session lives. Each constructor installs the session's own TDM and the set's path in App()
 * before anything opens, because open() reads the account list at that path and OpenAccountSet
 * works through App(). The destructor undoes both, clearing App().dm while m_dm is still alive.
 */
#include "core/demo/DemoSetSession.h"
#include "core/data/DataModule.h"
#include "core/data/DbDataSet.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/shell/AccountOpen.h"
#include "core/shell/AccountSets.h"

// m_scratch is declared before m_dataNetPath, so its path already exists when the initialiser list
// uses it.
TDemoSetSession::TDemoSetSession(const TDemoOptions &options, bool openIt)
    : m_options(options), m_dataNetPath(m_scratch.path() + QLatin1Char('/')), m_dm(std::make_unique<TDM>())
{
    CreateDemoAccountSet(m_dataNetPath, m_options);
    App().dm = m_dm.get();
    App().dataNetPath = m_dataNetPath;
    if (openIt)
        open();
}

TDemoSetSession::TDemoSetSession(const QString &dataNetPath, const QString &code)
    : m_dataNetPath(dataNetPath.endsWith(QLatin1Char('/')) ? dataNetPath : dataNetPath + QLatin1Char('/')),
      m_dm(std::make_unique<TDM>())
{
    m_options.code = code;
    App().dm = m_dm.get();
    App().dataNetPath = m_dataNetPath;
    open();
}

TDemoSetSession::~TDemoSetSession()
{
    // The body runs before the members are destroyed, so the account set is reset and App().dm is
    // cleared while the TDM still exists.
    App().resetAccountSet();
    App().dm = nullptr;
}

void TDemoSetSession::open()
{
    // The list is confined to this block, so its lifetime ends before the set is opened.
    QString begin;
    {
        TAccountList list(m_dataNetPath);
        // A missing code throws an AppError that names both the code and the folder.
        if (!list.locate(m_options.code))
            throw AppError(QStringLiteral("没有帐套 %1（%2）").arg(m_options.code, m_dataNetPath));
        m_options.name = list.dataSet().fieldByName(QStringLiteral("cAccName")).asString();
        begin = list.dataSet().fieldByName(QStringLiteral("cBeginDate")).asString();
    }
    // The stored name replaces the one in m_options, so options() reports what the list holds.
    OpenAccountSet(m_options.code, m_options.name, begin);
}

QString TDemoSetSession::beginMonth() const { return App().beginMonth; }

TOpData &TDemoSetSession::op() { return *App().opData; }
