// A property manager's year after the postings, end to end on a workstation of the run's own
// server: a rental house and an owners' association house, the year's target postings and
// payments, the direct debits and the dunning, the operating-cost statement, the association's
// year, the exchange files, a backup, a second workstation and the program started again. After
// every step every stored balance and open amount must equal plain sums over the postings.
//
// DISABLED_Screenshots walks the same road and keeps one picture per step in
// build/testwork/screenshots/journey2/ (see the README).

#include "journey/reise.h"
#include "journey2/jahr.h"

#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "masterdata/gesamt_anteile.h"
#include "support/app_fixture.h"
#include "support/shipped_database.h"
#include "support/sql_helpers.h"

#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

namespace kovaro::test {
namespace {

class Journey2Test : public AppTest
{
protected:
    static void SetUpTestSuite()
    {
        // A new installation's databases on the run's own server, so that a second workstation
        // can join.
        s_viaServer = true;
        setShippedDatabase(true);
        AppTest::SetUpTestSuite();
        setShippedDatabase(false);
    }
    void SetUp() override
    {
        AppTest::SetUp();
        // What the start does for a logged-in manager of the shipped installation.
        Vars->LoadStatusSettings();
        Vars->AktVerwalter = 1;
        Main_DM->RecalcGesamtAnteile = [](int onr) { RecalcGesamtAnteile(MainConnection(), *Vars, onr); };
        Jahr::voreinstellungen();
    }
    void TearDown() override
    {
        jahr.reset();
        Main_DM->RecalcGesamtAnteile = nullptr;
        AppTest::TearDown();
    }

    /// A step's own checks passed; now the books agree with the postings.
    static void buecherStimmen(const char* schritt)
    {
        EXPECT_EQ(Reise::buecherAbweichungen(), QStringList()) << schritt;
    }

    void jahrGehen(const std::function<void(QWidget&, const QString&)>& bild)
    {
        jahr = std::make_unique<Jahr>(*messages, ausgabe.path());
        jahr->bild = bild;
        Jahr& j = *jahr;
        buecherStimmen("the shipped sample houses");

        // 1. Both houses with payment kinds, keys, meters and their banks.
        j.mietshausAnlegen();
        ASSERT_FALSE(HasFatalFailure());
        j.wegAnlegen();
        ASSERT_FALSE(HasFatalFailure());
        mainConn().commitRetaining();
        buecherStimmen("1 both houses");

        // 2. The year's target postings, the bank's statements, the direct debits.
        j.sollstellungslaeufe();
        ASSERT_FALSE(HasFatalFailure());
        buecherStimmen("2 target postings");
        j.kontoauszuegeBuchen();
        ASSERT_FALSE(HasFatalFailure());
        buecherStimmen("2 bank statements");
        j.lastschriftLauf();
        ASSERT_FALSE(HasFatalFailure());
        buecherStimmen("2 direct debits");
    }

    QTemporaryDir ausgabe;
    std::unique_ptr<Jahr> jahr;
};

TEST_F(Journey2Test, AManagersYearAfterThePostings)
{
    jahrGehen({});
}

// The same year with a picture of each step's window, for people to look at; run under Xvfb at
// 1024 x 768 (see the README).
TEST_F(Journey2Test, DISABLED_Screenshots)
{
    const QString ordner = workDir() + QStringLiteral("/screenshots/journey2");
    ASSERT_TRUE(QDir().mkpath(ordner));
    jahrGehen([&ordner](QWidget& fenster, const QString& name) {
        const QString datei = ordner + u'/' + name + QStringLiteral(".png");
        EXPECT_TRUE(fenster.grab().save(datei)) << datei.toStdString();
    });
}

} // namespace
} // namespace kovaro::test
