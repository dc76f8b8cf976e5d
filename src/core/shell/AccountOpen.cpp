/*
 * Switches the process's current account set. OpenAccountSet first drops the previous set's
 * settings store, data-access object and helper binding, then opens the new database and rebuilds
 * them on its connection. It then upgrades the schema, checks the rights catalogue, loads the
 * barcode rule and runs the steps registered through AddAccountSetOpenStep. CloseAccountSetAtExit
 * tears the same objects down in the same order before it compacts the set and takes its rotating
 * backup. Network storage is found by walking up to an existing folder and asking statfs for its
 * type, with one warning per process.
 */
#include "core/shell/AccountOpen.h"
#include "core/bills/BarcodeRule.h"
#include "core/shell/AccountBackup.h"
#include "core/shell/AccountSets.h"
#include "core/foundation/AppContext.h"
#include "core/foundation/AppError.h"
#include "core/foundation/MessageService.h"
#include "core/shell/RightsCatalogue.h"
#include "core/data/DataModule.h"
#include "core/data/DataSetHelpers.h"
#include "core/data/OpData.h"
#include "core/data/SimpleValueDB.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <sys/vfs.h>

namespace {
// Built on first use, so a step can be added whenever AddAccountSetOpenStep is called; steps stay
// for the whole process and run in the order they were added.
QList<std::function<void()>> &OpenSteps()
{
    static QList<std::function<void()>> steps;
    return steps;
}
} // namespace

bool OpenAccountSet(const QString &code, const QString &name, const QString &beginMonth)
{
    AppContext &app = App();
    app.accCode = code;
    app.accName = name;
    app.beginMonth = beginMonth;
    app.closingMonth = QStringLiteral("2003.01");
    // The App() fields are set before this test, so a refused call still changes the current code,
    // name and months.
    if (code.isEmpty())
        return false;
    if (!app.dm)
        throw AppError(QStringLiteral("数据库没有打开！"));
    WarnIfOnNetworkFileSystem(app.dataNetPath);
    // The objects of the previous set must not outlive its connection.
    app.simpleValues.reset();
    app.opData.reset();
    // Helpers are unbound before openDatabase replaces the connection, and bound again to the new
    // one below.
    BindDbHelpers(QSqlDatabase());
    app.dm->openDatabase(AccountDatabaseFile(app.dataNetPath, code));
    const QSqlDatabase db = app.dm->database();
    BindDbHelpers(db);
    app.opData = std::make_unique<TOpData>(db);
    app.simpleValues = std::make_unique<TSimpleValueDB>(db);
    // The upgrade comes first, so the rights check, the barcode rule and the registered steps all
    // see the current schema.
    RunUpgradeChain(*app.opData, *app.simpleValues);
    CheckRightsCatalogue(*app.opData);
    LoadBarcodeRule();
    for (const auto &step : OpenSteps())
        step();
    return true;
}

void AddAccountSetOpenStep(std::function<void()> step) { OpenSteps().append(std::move(step)); }

void CloseAccountSetAtExit()
{
    AppContext &app = App();
    // An empty code means no set was opened, so there is nothing to close.
    if (!app.dm || app.accCode.isEmpty())
        return;
    app.simpleValues.reset();
    app.opData.reset();
    BindDbHelpers(QSqlDatabase());
    // The connection is closed before compaction, which needs the database to itself.
    app.dm->close();
    const QString file = AccountDatabaseFile(app.dataNetPath, app.accCode);
    if (!QFileInfo::exists(file))
        return;
    // Someone else still working in the set is no fault of the user who leaves: the set is
    // compacted by whoever leaves it last.
    try {
        CompactAccountSetFile(file);
    } catch (const AppError &) {
    }
    // The backup is taken even when compaction was skipped; its false return is ignored.
    RotatingBackup(file, app.dataNetPath, app.accCode, QDate::currentDate());
}

bool IsNetworkFileSystemType(qint64 statfsType)
{
    // Truncating to 32 bits lets constants with the high bit set match whether f_type came
    // sign-extended or not.
    switch (quint32(statfsType)) {
    case 0x6969:     // NFS
    case 0x517B:     // SMB
    case 0xFF534D42: // CIFS
    case 0xFE534D42: // SMB2
    case 0x564C:     // NCP
    case 0x73757245: // Coda
    case 0x5346414F: // AFS
    case 0x00C36400: // Ceph
    case 0x01021997: // 9p
        return true;
    default:
        return false;
    }
}

bool IsOnNetworkFileSystem(const QString &path)
{
    // The folder may not exist yet: ask about the nearest one that does.
    QString probe = QFileInfo(path).absoluteFilePath();
    // Climbs one parent at a time until a path exists; parent == probe stops it at the root.
    while (!probe.isEmpty() && !QFileInfo::exists(probe)) {
        const QString parent = QFileInfo(probe).absolutePath();
        if (parent == probe)
            break;
        probe = parent;
    }
    struct statfs info {};
    // When statfs fails the path counts as local and no warning is given.
    if (statfs(QFile::encodeName(probe).constData(), &info) != 0)
        return false;
    return IsNetworkFileSystemType(qint64(info.f_type));
}

void WarnIfOnNetworkFileSystem(const QString &dataNetPath)
{
    // Set only once a warning has actually been shown, so a local path can still be followed by a
    // warning for a network one.
    static bool warned = false;
    if (warned || !IsOnNetworkFileSystem(dataNetPath))
        return;
    warned = true;
    ShowWarning(QStringLiteral("数据目录“%1”位于网络文件夹上。\r"
                               "多台电脑通过网络文件夹共用同一个帐套文件并不安全，可能损坏数据。"
                               "多台电脑共用帐套时请改用数据库服务器。")
                    .arg(QDir::toNativeSeparators(dataNetPath)));
}
