// Sorts 100,000 records by a Chinese name, in the in-memory dataset (title-click sorting) and in
// SQL (order by), and prints the times.
#include "core/data/DataModule.h"
#include "core/data/DataSet.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

namespace {
// CPU time of this thread in ms: on a shared machine it varies far less than the clock.
double CpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Names as shops give them: a surname and one or two more characters.
QString RandomName(QRandomGenerator &rng)
{
    static const QString surnames = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤阿");
    static const QString given = QStringLiteral("伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超秀兰霞平刚桂英华红玉萍建国文辉鹏飞春梅海燕雪琳晨阳浩宇欣怡子涵");
    QString name = surnames.at(rng.bounded(int(surnames.size())));
    const int more = 1 + int(rng.bounded(2));
    for (int i = 0; i < more; ++i)
        name += given.at(rng.bounded(int(given.size())));
    return name;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? atoi(argv[1]) : 100000;
    QRandomGenerator rng(7);
    QStringList names;
    names.reserve(rows);
    for (int i = 0; i < rows; ++i)
        names << RandomName(rng);

    TDataSet ds;
    ds.setFieldDefs({{"ID", FieldType::Integer}, {"cName", FieldType::String, 20}});
    ds.createDataSet();
    ds.beginBulkLoad();
    for (int i = 0; i < rows; ++i)
        ds.bulkAppend({i, names.at(i)});
    ds.endBulkLoad();

    QElapsedTimer t;
    t.start();
    ds.setSort({{"cName", false, true}});
    std::printf("dataset: sort %d rows by a Chinese name: %lld ms\n", rows, t.elapsed());
    t.restart();
    ds.setSort({{"cName", true, false}});
    std::printf("dataset: the same, descending and case-sensitive: %lld ms\n", t.elapsed());

    QTemporaryDir dir;
    const QString name = QStringLiteral("bench");
    QSqlDatabase db = OpenSqliteConnection(name, dir.filePath(QStringLiteral("bench.db")), false);
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("create table t(id integer primary key, name text collate nocase)"));
        db.transaction();
        q.prepare(QStringLiteral("insert into t(id,name) values(?,?)"));
        for (int i = 0; i < rows; ++i) {
            q.bindValue(0, i);
            q.bindValue(1, names.at(i));
            q.exec();
        }
        db.commit();
        // The best of a few runs: the machine is shared, and the ratio is what the budget holds.
        QList<double> best;
        for (const char *order : {"name", "name collate pinyin"}) {
            qint64 fastest = -1;
            double cpu = -1;
            int n = 0;
            for (int run = 0; run < 5; ++run) {
                t.restart();
                const double cpuStart = CpuMs();
                QSqlQuery s(db);
                s.setForwardOnly(true);
                if (!s.exec(QStringLiteral("select id,name from t order by %1").arg(QLatin1String(order)))) {
                    std::printf("sql: order by %s: %s\n", order, qPrintable(s.lastError().text()));
                    return 1;
                }
                n = 0;
                while (s.next())
                    ++n;
                fastest = fastest < 0 ? t.elapsed() : std::min(fastest, t.elapsed());
                cpu = cpu < 0 ? CpuMs() - cpuStart : std::min(cpu, CpuMs() - cpuStart);
            }
            best << cpu;
            std::printf("sql: select %d rows order by %s: %lld ms, %.0f ms of CPU (best of 5)\n", n, order, fastest, cpu);
        }
        std::printf("sql: pinyin takes %.2fx the CPU time of nocase\n", best.at(1) / std::max(0.001, best.at(0)));
    }
    db = QSqlDatabase();
    CloseSqliteConnection(name);
    return 0;
}
