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
#include "journey2/jahr_teil2.h"

#include "bookkeeping/ui/buchen_dlg.h"
#include "foundation/haus_auswahl.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "masterdata/gesamt_anteile.h"
#include "foundation/settings.h"
#include "mainwindow/global_objects.h"
#include "support/test_database.h"
#include "support/shipped_database.h"
#include "support/sql_helpers.h"

#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

namespace kovaro::test {
namespace {

class Journey2Test : public DatabaseTest
{
protected:
    static void SetUpTestSuite()
    {
        // A new installation's databases on the run's own server, so that a second workstation
        // can join.
        s_viaServer = true;
        setShippedDatabase(true);
        DatabaseTest::SetUpTestSuite();
        setShippedDatabase(false);
        // The program's own connection is the only one: the backup refuses while another user
        // is attached.
        s_conn.reset();
        s_settings = std::make_unique<QTemporaryDir>();
        SettingsDir = s_settings->path() + u'/';
        UserBaseDir = s_settings->path() + u'/';
    }
    static void TearDownTestSuite()
    {
        s_globals.reset();
        s_settings.reset();
        DatabaseTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        messages = std::make_unique<ScriptedPresenter>();
        starten();
    }
    void TearDown() override
    {
        jahr.reset();
        if (Main_DM && MainConnection().isConnected())
            MainConnection().rollback();
        s_globals.reset();
        messages.reset();
        DatabaseTest::TearDown();
    }

    /// The program's global objects made and connected through the server, as the start does
    /// for a logged-in manager of the shipped installation.
    static void starten()
    {
        s_globals = std::make_unique<GlobalObjects>(database().folder(), GlobalObjects::Umfang::OhneListen);
        const db::ConnectParams verbindung = database().params();
        Vars->DatabaseName = verbindung.database;
        Main_DM->AdminPassword = verbindung.password;
        Main_DM->Connect(verbindung.database);
        Vars->LoadStatusSettings();
        Vars->AktVerwalter = 1;
        Main_DM->RecalcGesamtAnteile = [](int onr) { RecalcGesamtAnteile(MainConnection(), *Vars, onr); };
        Jahr::voreinstellungen();
    }
    /// The program closed (what it committed stays, the connection and every global object go)
    /// and started again.
    void neuStarten()
    {
        const Jahr vorher = *jahr;
        jahr.reset();
        Main_DM->RecalcGesamtAnteile = nullptr;
        s_globals.reset();
        starten();
        jahr = std::make_unique<Jahr>(*messages, vorher.ordner);
        jahr->uebernehmen(vorher);
    }

    /// A step's own checks passed; now the books agree with the postings.
    static void buecherStimmen(const char* schritt)
    {
        EXPECT_EQ(Reise::buecherAbweichungen().join(u'\n').toStdString(), std::string()) << schritt;
    }

    /// Count and sums of every posting and every statement line.
    static QString summen()
    {
        return queryColumn(MainConnection(), QStringLiteral("SELECT COUNT(*) || ' ' || SUM(BETRAG) || ' ' || SUM(COALESCE(OPBETRAG, 0)) FROM BUCHUNG"))
                   .value(0)
               + u'/'
               + queryColumn(MainConnection(), QStringLiteral("SELECT COUNT(*) || ' ' || SUM(BETRAG) FROM BAUSZUG940 WHERE GEBUCHT = 'J'")).value(0);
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
        MainConnection().commitRetaining();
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

        // 3. The dunning list.
        jahr->mahnliste();
        ASSERT_FALSE(HasFatalFailure());
        buecherStimmen("3 dunning list");
        jahr->mahnbrief();
        ASSERT_FALSE(HasFatalFailure());
        buecherStimmen("3 dunning letter");

        // 4. The operating-cost statement of the rental house.
        betriebskostenabrechnung(j);
        ASSERT_FALSE(HasFatalFailure());
        buecherStimmen("4 operating-cost statement");

        // 5.-9. The association's year, its meeting, the tax adviser's export, a backup and a
        // second workstation.
        gemeinschaftsJahr(j);
        ASSERT_FALSE(HasFatalFailure());
        buecherStimmen("5 the association's year");
        eigentuemerversammlung(j);
        ASSERT_FALSE(HasFatalFailure());
        buecherStimmen("6 owners' meeting");
        datevExport(j);
        ASSERT_FALSE(HasFatalFailure());
        buecherStimmen("7 DATEV export");
        sicherungUndRuecksicherung(j);
        ASSERT_FALSE(HasFatalFailure());
        buecherStimmen("8 backup and restore");
        zweiArbeitsplaetze(j);
        ASSERT_FALSE(HasFatalFailure());
        buecherStimmen("9 two workstations");

        // 10. The program closed and started again: every figure as before.
        MainConnection().commitRetaining();
        const QStringList staende = j.kontostaende();
        const QString buchungen = summen();
        neuStarten();
        EXPECT_EQ(jahr->kontostaende(), staende);
        EXPECT_EQ(summen(), buchungen);
        if (bild) {
            // The posting dialog as the next session finds it, with the bank's balance.
            Vars->Auswahl().Aendern({.objekt = jahr->haus, .einheit = 0});
            TBuchenDlg buchen;
            buchen.BuchenVorbereiten();
            buchen.show();
            jahr->zeige(buchen, QStringLiteral("10_neustart"));
        }
        buecherStimmen("10 started again");
    }

    QTemporaryDir ausgabe;
    std::unique_ptr<ScriptedPresenter> messages;
    std::unique_ptr<Jahr> jahr;
    static std::unique_ptr<GlobalObjects> s_globals;
    static std::unique_ptr<QTemporaryDir> s_settings;
};

std::unique_ptr<GlobalObjects> Journey2Test::s_globals;
std::unique_ptr<QTemporaryDir> Journey2Test::s_settings;

TEST_F(Journey2Test, AManagersYearAfterThePostings)
{
    jahrGehen({});
}

// The same year with a picture of each step's window, for people to look at; run under Xvfb at
// 1024 x 768 (see the README). A suite of its own, so that it walks the year on a new
// installation's database even when it runs after the year above in the same process.
using Journey2Screenshots = Journey2Test;

TEST_F(Journey2Screenshots, DISABLED_Screenshots)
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
