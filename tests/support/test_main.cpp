// The main of every test program: Qt runs headless, the embedded engine gets its configuration.
#include "support/cups_test_server.h"
#include "support/test_database.h"

#include "foundation/password_hash.h"
#include "foundation/ui/look.h"

#include <QApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// CTest counts a test as skipped when its output shows Google Test's skip line. Google Test also
// "skips" every test of a suite whose suite set-up failed, which must count as a failure: this
// printer passes everything to the default one except those skip lines and, when a suite set-up
// failed, the closing summary, and reports the set-up failure instead.
class SuiteFailurePrinter : public ::testing::TestEventListener
{
public:
    explicit SuiteFailurePrinter(::testing::TestEventListener* inner) : m_inner(inner) {}
    ~SuiteFailurePrinter() override { delete m_inner; }

    void OnTestProgramStart(const ::testing::UnitTest& u) override { m_inner->OnTestProgramStart(u); }
    void OnTestIterationStart(const ::testing::UnitTest& u, int i) override { m_inner->OnTestIterationStart(u, i); }
    void OnEnvironmentsSetUpStart(const ::testing::UnitTest& u) override { m_inner->OnEnvironmentsSetUpStart(u); }
    void OnEnvironmentsSetUpEnd(const ::testing::UnitTest& u) override { m_inner->OnEnvironmentsSetUpEnd(u); }
    void OnTestSuiteStart(const ::testing::TestSuite& t) override { m_inner->OnTestSuiteStart(t); }
    void OnTestStart(const ::testing::TestInfo& t) override { m_inner->OnTestStart(t); }
    void OnTestPartResult(const ::testing::TestPartResult& r) override { m_inner->OnTestPartResult(r); }
    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        if (info.result()->Skipped() && suiteSetUpFailed()) {
            std::printf("[  FAILED  ] %s.%s: the suite set-up failed\n", info.test_suite_name(), info.name());
            return;
        }
        m_inner->OnTestEnd(info);
    }
    void OnTestSuiteEnd(const ::testing::TestSuite& t) override { m_inner->OnTestSuiteEnd(t); }
    void OnEnvironmentsTearDownStart(const ::testing::UnitTest& u) override { m_inner->OnEnvironmentsTearDownStart(u); }
    void OnEnvironmentsTearDownEnd(const ::testing::UnitTest& u) override { m_inner->OnEnvironmentsTearDownEnd(u); }
    void OnTestIterationEnd(const ::testing::UnitTest& u, int i) override
    {
        for (int k = 0; k < u.total_test_suite_count(); ++k) {
            if (u.GetTestSuite(k)->ad_hoc_test_result().Failed()) {
                std::printf("[  FAILED  ] %s: SetUpTestSuite or TearDownTestSuite\n", u.GetTestSuite(k)->name());
                std::fflush(stdout);
                return;
            }
        }
        m_inner->OnTestIterationEnd(u, i);
    }
    void OnTestProgramEnd(const ::testing::UnitTest& u) override { m_inner->OnTestProgramEnd(u); }

private:
    static bool suiteSetUpFailed()
    {
        const ::testing::TestSuite* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
        return suite && suite->ad_hoc_test_result().Failed();
    }

    ::testing::TestEventListener* m_inner;
};

} // namespace

int main(int argc, char** argv)
{
    // The tests of a desktop (tests/desktop) run on the run's own X server and window manager.
    if (const QByteArray desktop = qgetenv("KOVARO_TEST_DESKTOP"); !desktop.isEmpty()) {
        QFile display(QString::fromLocal8Bit(desktop) + QStringLiteral("/display"));
        if (!display.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "Der Test-Desktop läuft nicht (ctest startet ihn als Desktop.Start, oder: "
                                 "bash tests/support/desktop_server.sh start %s).\n", desktop.constData());
            return 1;
        }
        qputenv("DISPLAY", display.readAll().trimmed());
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    // Printing goes to the run's own print server when it runs. libcups settles on its server the
    // first time anything asks it, so this comes before Qt and every test.
    if (QFile server(kovaro::test::CupsTestServer::ordner() + QStringLiteral("/server")); server.open(QIODevice::ReadOnly))
        qputenv("CUPS_SERVER", server.readAll().trimmed());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program does: the map's browser, loaded late, shares its GL contexts with the windows.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // The program's own widget style, as its start sets it.
    QApplication::setStyle(kovaro::ProgrammStil());
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); // German output must not depend on it
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    listeners.Append(new SuiteFailurePrinter(listeners.Release(listeners.default_result_printer())));
    kovaro::test::prepareTestEnvironment();
    // Passwords hash at the lowest cost; the one test of the real costs switches them back.
    kovaro::setMinimalPasswordHashCostForTests(true);
    return RUN_ALL_TESTS();
}
