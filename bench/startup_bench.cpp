// The program's start on an installation of 50 houses with 2,000 units: the time from starting the
// process to its main window on the screen (the program reports the moment it has shown the window,
// then ends normally). The installation is generated once per run in a temporary folder; the program
// runs headless on a virtual 1920 × 1080 screen. Beside it the first start on a PC without an
// installation: the time to the splash window and to the interface choice, which comes after the
// installation has been made.
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/installation.h"
#include "foundation/main_dm.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include "bench_smoke.h"

#include <benchmark/benchmark.h>

#include <filesystem>

using namespace kovaro;

namespace {

const int kHaeuser = kovaro::bench::size(50, 2);
const int kEinheiten = kovaro::bench::size(40, 2); // per house
const int kStarts = kovaro::bench::size(5, 1);

void writeScreenConfig(const QString& path)
{
    QFile screen(path);
    if (!screen.open(QIODevice::WriteOnly))
        throw std::runtime_error("screen.json");
    screen.write(R"({"screens":[{"name":"bench","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96,)"
                 R"("logicalBaseDpi":96,"dpr":1}]})");
}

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
/// remembered house 25, and a user who has seen the what's-new window of this version and answered
/// the newsletter question (else from the fourth start on it holds every exit).
void generate(const Installed& in)
{
    const QString prog = in.progDir();
    QString error;
    if (!Installation::prepareEngine(prog, &error))
        throw std::runtime_error(error.toStdString());
    Installation::setTemplateFolder(QFileInfo(programPath()).absolutePath() + QStringLiteral("/vorlage"));
    Installation::create(prog);
    db::Connection c;
    c.attach(db::ConnectParams(Installation::mainDatabasePath(prog)));
    auto exec = [&](const QString& sql) { db::Query(c, sql).exec(); };
    exec(QStringLiteral("UPDATE STATUS SET \"FIRST\" = 'Z', TOUR = 'J', ISTBUCHHALTUNG = 0"));
    // A new installation ships manager 1; the benchmark makes it its own.
    exec(QStringLiteral("UPDATE OR INSERT INTO VERWALTER (NR, VERWNAME, LOGINNAME, IAKTOBJ, IAKTEINH) "
                        "VALUES (1, 'Verwalter', 'VW', %1, 1) MATCHING (NR)").arg(kHaeuser / 2));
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
    ini.write("[Voreinstellungen]\nWasIstNeu=1\nExeIniDate=31.12.2099\nHauptfenstermax=1\neMailNews=1\n");
    ini.close();
    writeScreenConfig(in.screenConfig());
}

/// The program's environment: its installation folder, a home of its own, the virtual screen.
QProcessEnvironment programEnvironment(const QString& progDir, const QString& home, const QString& screenConfig)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KOVARO_HOME"), progDir);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screenConfig);
    env.insert(QStringLiteral("KOVARO_REPORT_SHOWN"), QStringLiteral("1"));
    env.remove(QStringLiteral("FIREBIRD"));
    return env;
}

/// Runs the program until it reports `last` ("<moment> <ms since its start>" lines); the moments it
/// reported by then, or an error text.
struct Run
{
    QHash<QByteArray, double> moments;
    QByteArray error;
    double seconds = 0;
};

Run runProgram(const QProcessEnvironment& env, const QByteArray& last)
{
    Run run;
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProgram(programPath());
    QElapsedTimer t;
    t.start();
    p.start();
    QByteArray out;
    while (p.waitForReadyRead(30000)) {
        out += p.readAllStandardOutput();
        for (const QByteArray& line : out.split('\n')) {
            const int blank = line.lastIndexOf(' ');
            if (blank > 0)
                run.moments.insert(line.left(blank), line.mid(blank + 1).toDouble());
        }
        if (run.moments.contains(last))
            break;
    }
    run.seconds = double(t.nsecsElapsed()) / 1e9;
    p.waitForFinished(30000);
    if (!run.moments.contains(last))
        run.error = "no " + last + ": " + out + p.readAllStandardError();
    return run;
}

void BM_StartToMainWindowShown(benchmark::State& state)
{
    static Installed in;
    static const bool ready = [] {
        generate(in);
        return true;
    }();
    (void)ready;

    const QProcessEnvironment env = programEnvironment(in.progDir(), in.home(), in.screenConfig());
    double programMs = 0;
    for (auto _ : state) {
        const Run run = runProgram(env, "shown");
        if (!run.error.isEmpty()) {
            state.SkipWithError(run.error.constData());
            break;
        }
        programMs += run.moments.value("shown");
        state.SetIterationTime(run.seconds);
    }
    state.counters["program_ms"] = benchmark::Counter(programMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartToMainWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kStarts);

/// The first start on a PC without an installation, each time in a new empty folder and home.
void BM_FirstStartToInterfaceChoice(benchmark::State& state)
{
    QTemporaryDir root;
    const QString screen = root.path() + QStringLiteral("/screen.json");
    writeScreenConfig(screen);
    double splashMs = 0;
    double choiceMs = 0;
    int n = 0;
    for (auto _ : state) {
        const QString folder = root.path() + QStringLiteral("/%1").arg(++n);
        // A user's home with its documents folder, where the per-user settings go.
        QDir().mkpath(folder + QStringLiteral("/home/Documents"));
        const Run run = runProgram(programEnvironment(folder + QStringLiteral("/kovaro/"), folder + QStringLiteral("/home"), screen),
                                   "interface choice");
        if (!run.error.isEmpty()) {
            state.SkipWithError(run.error.constData());
            break;
        }
        splashMs += run.moments.value("splash", -1);
        choiceMs += run.moments.value("interface choice");
        kovaro::bench::expectSane(run.moments.contains("splash") && run.moments.value("splash") <= run.moments.value("interface choice"),
                                  QStringLiteral("the splash window comes first"));
        kovaro::bench::expectSane(QFile::exists(Installation::mainDatabasePath(folder + QStringLiteral("/kovaro/"))),
                                  QStringLiteral("the installation was made"));
        state.SetIterationTime(run.seconds);
    }
    state.counters["splash_ms"] = benchmark::Counter(splashMs, benchmark::Counter::kAvgIterations);
    state.counters["choice_ms"] = benchmark::Counter(choiceMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FirstStartToInterfaceChoice)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kStarts);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (!kovaro::bench::runBenchmarks(argc, argv))
        return 1;
    return kovaro::bench::finish();
}
