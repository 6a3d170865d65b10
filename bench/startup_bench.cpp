// The program's start on an installation of 50 houses with 2,000 units: the time from starting the
// process to its main window on the screen (the program reports the moment it has shown the window,
// then ends normally). The installation is generated once per run in a temporary folder; the program
// runs headless on a virtual 1920 × 1080 screen.
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/installation.h"
#include "foundation/main_dm.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace kovaro;

namespace {

constexpr int kHaeuser = 50;
constexpr int kEinheiten = 40; // per house

QString programPath()
{
    const auto bench = std::filesystem::canonical("/proc/self/exe").parent_path();
    return QString::fromStdString((bench.parent_path() / "src" / "kovaro").string());
}

struct Installed
{
    QTemporaryDir root;
    QString progDir() const { return root.path() + QStringLiteral("/kovaro/"); }
    QString home() const { return root.path() + QStringLiteral("/home"); }
    QString screenConfig() const { return root.path() + QStringLiteral("/screen.json"); }
};

/// A used installation: one manager without start password, 50 houses of 40 units, the manager's
/// remembered house 25, and a user who has seen the what's-new window of this version.
void generate(const Installed& in)
{
    const QString prog = in.progDir();
    QString error;
    if (!Installation::prepareEngine(prog, &error))
        throw std::runtime_error(error.toStdString());
    Installation::create(prog);
    db::Connection c;
    c.attach(db::ConnectParams(Installation::mainDatabasePath(prog)));
    auto exec = [&](const QString& sql) { db::Query(c, sql).exec(); };
    exec(QStringLiteral("UPDATE STATUS SET \"FIRST\" = 'Z', TOUR = 'J', ISTBUCHHALTUNG = 0"));
    exec(QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME, LOGINNAME, IAKTOBJ, IAKTEINH) "
                        "VALUES (1, 'Verwalter', 'VW', 25, 1)"));
    for (int h = 1; h <= kHaeuser; ++h) {
        exec(QStringLiteral("INSERT INTO OBJEKTE (ONR, OBEZ, VERWNR) VALUES (%1, 'Haus %1', 1)").arg(h));
        for (int u = 1; u <= kEinheiten; ++u)
            exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR, EBEZ) VALUES (%1, %2, 'Wohnung %2')").arg(h).arg(u));
    }
    c.commit();
    c.detach();

    const QString settings = in.home() + QStringLiteral("/Documents/Kovaro/Daten/");
    QDir().mkpath(settings);
    QFile ini(settings + QStringLiteral("KOVA.INI"));
    if (!ini.open(QIODevice::WriteOnly))
        throw std::runtime_error("KOVA.INI");
    ini.write("[Voreinstellungen]\nWasIstNeu=1\nExeIniDate=31.12.2099\nHauptfenstermax=1\n");
    ini.close();
    QFile screen(in.screenConfig());
    if (!screen.open(QIODevice::WriteOnly))
        throw std::runtime_error("screen.json");
    screen.write(R"({"screens":[{"name":"bench","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96,)"
                 R"("logicalBaseDpi":96,"dpr":1}]})");
}

void BM_StartToMainWindowShown(benchmark::State& state)
{
    static Installed in;
    static const bool ready = [] {
        generate(in);
        return true;
    }();
    (void)ready;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KOVARO_HOME"), in.progDir());
    env.insert(QStringLiteral("HOME"), in.home());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), in.home() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + in.screenConfig());
    env.insert(QStringLiteral("KOVARO_REPORT_SHOWN"), QStringLiteral("1"));
    env.remove(QStringLiteral("FIREBIRD"));

    double programMs = 0;
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProgram(programPath());
        QElapsedTimer t;
        t.start();
        p.start();
        QByteArray out;
        while (!out.contains('\n') && p.waitForReadyRead(30000))
            out += p.readAllStandardOutput();
        const double seconds = double(t.nsecsElapsed()) / 1e9;
        p.waitForFinished(30000);
        if (!out.startsWith("shown ")) {
            const QByteArray why = "no main window: " + out + p.readAllStandardError();
            state.SkipWithError(why.constData());
            break;
        }
        programMs += out.mid(6).trimmed().toDouble();
        state.SetIterationTime(seconds);
    }
    state.counters["program_ms"] = benchmark::Counter(programMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartToMainWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
