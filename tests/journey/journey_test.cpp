// A house's bookkeeping year on a new installation, end to end through the program's own dialogs:
// the house from the rental template with its bank and units, three months of target postings and
// payments (one changed, one returned), a supplier invoice with VAT and a split posting, the lists
// printed, the year-end, and the program started again. After every step every stored balance and
// open amount must equal plain sums over the postings.
//
// DISABLED_Screenshots walks the same road and keeps one picture per step in
// build/testwork/screenshots/journey/ (see the README).

#include "journey/reise.h"
#include "mainwindow/startup_fixture.h"

#include "bookkeeping/ui/buchen_dlg.h"
#include "foundation/haus_auswahl.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "foundation/ui/passw_first_dlg.h"
#include "foundation/ui/verw_daten_dlg.h"
#include "mainwindow/ui/oberflaeche_neu_alt_form.h"
#include "mainwindow/ui/was_ist_neu_dlg.h"
#include "masterdata/gesamt_anteile.h"
#include "support/modal_driver.h"
#include "support/shipped_database.h"
#include "support/test_database.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

namespace kovaro::test {
namespace {

class JourneyTest : public StartupTest
{
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        // A new installation as the program's first start makes it: the shipped databases.
        setShippedDatabase(true);
        installDatabase();
        setShippedDatabase(false);
    }
    void TearDown() override
    {
        reise.reset();
        StartupTest::TearDown();
    }

    /// The program started on the installation: the first start asks for the interface, the
    /// password and the manager; the next one shows what is new once and selects the remembered house.
    void starten(bool erstesMal)
    {
        ModalDriver driver;
        if (erstesMal)
            driver.then<TOberflaecheNeuAltForm>([](TOberflaecheNeuAltForm& f) { f.accept(); })
                .then<TPasswFirstDlg>([](TPasswFirstDlg& d) { d.accept(); })
                .then<TVerwDatenDlg>([](TVerwDatenDlg& d) {
                    d.field(QStringLiteral("VERWNAME"))->setText(QStringLiteral("Neumann"));
                    d.SpeichernClick();
                });
        else
            driver.then<TWasIstNeuDlg>([](TWasIstNeuDlg& d) { d.accept(); });
        ASSERT_TRUE(start()) << messages->texts().join(u'|').toStdString();
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u' ').toStdString();
        // What the program block installs beside the start.
        Main_DM->RecalcGesamtAnteile = [](int onr) { RecalcGesamtAnteile(MainConnection(), *Vars, onr); };
    }

    /// A step's own checks passed; now the books agree with the postings. (Nothing is committed
    /// here: what a dialog failed to commit is missing after the restart of step 7.)
    void buecherStimmen(const char* schritt)
    {
        EXPECT_EQ(Reise::buecherAbweichungen(), QStringList()) << schritt;
    }

    void reiseGehen(const std::function<void(QWidget&, const QString&)>& bild)
    {
        starten(true);
        ASSERT_FALSE(HasFatalFailure());
        Reise::voreinstellungen();
        reise = std::make_unique<Reise>(*messages);
        reise->bild = bild;
        Reise& r = *reise;
        buecherStimmen("the shipped sample houses");

        // 1. The house, its bank and its units.
        r.bankAnlegen();
        ASSERT_FALSE(HasFatalFailure());
        r.eigentuemerAnlegen();
    ASSERT_FALSE(HasFatalFailure());
    r.hausAnlegen();
        ASSERT_FALSE(HasFatalFailure());
        r.einheitenAnlegen();
        ASSERT_FALSE(HasFatalFailure());
        buecherStimmen("1 master data");

        // 2. Target postings and payments.
        r.sollstellungen();
        ASSERT_FALSE(HasFatalFailure());
        buecherStimmen("2 target postings");
        r.zahlungen();
        buecherStimmen("2 payments");
        r.zahlungAendern();
        ASSERT_FALSE(HasFatalFailure());
        buecherStimmen("2 changed payment");
        r.ruecklastschrift();
        buecherStimmen("2 returned direct debit");

        // 3. A supplier invoice with VAT and its payment; a split posting.
        r.lieferantenrechnung();
        ASSERT_FALSE(HasFatalFailure());
        buecherStimmen("3 supplier invoice");
        r.splitbuchung();
        ASSERT_FALSE(HasFatalFailure());
        buecherStimmen("3 split posting");

        // 4. The lists printed and read back.
        QTemporaryDir druck;
        r.listenDrucken(druck.path());
        buecherStimmen("4 lists");

        // 5. The year-end.
        r.jahresabschluss();
        ASSERT_FALSE(HasFatalFailure());
        buecherStimmen("5 year-end");

        // 7. The program closed on unit 2 of the house and started again.
        window->SelectHaus(r.haus, 2, true);
        const QStringList staende = r.kontostaende();
        const int hausNr = r.haus;
        reise.reset();
        ASSERT_TRUE(closeAndReset());
        starten(false);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_FALSE(window->selections.isEmpty());
        EXPECT_EQ(window->selections.first().onr, hausNr) << "the house selected before";
        EXPECT_EQ(Vars->AktObjekt, hausNr);
        EXPECT_EQ(Vars->AktEinheit, 2);
        EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM OBJEKTE WHERE ONR = %1 AND OBEZ = 'Lindenhof'").arg(hausNr)), 1);
        Reise danach(*messages);
        danach.haus = hausNr;
        EXPECT_EQ(danach.kontostaende(), staende);
        if (bild) {
            // The posting dialog of the house as the next session finds it, with the bank's balance.
            TBuchenDlg buchen;
            buchen.BuchenVorbereiten();
            buchen.show();
            QApplication::processEvents();
            bild(buchen, QStringLiteral("07_neustart"));
        }
        buecherStimmen("7 started again");
    }

    std::unique_ptr<Reise> reise;
};

TEST_F(JourneyTest, AHousesBookkeepingYearFromTheNewInstallationToTheNextStart)
{
    reiseGehen({});
}

// The same journey with a picture of each step's dialog, for people to look at; run under Xvfb at
// 1024 x 768 (see the README).
TEST_F(JourneyTest, DISABLED_Screenshots)
{
    const QString ordner = workDir() + QStringLiteral("/screenshots/journey");
    ASSERT_TRUE(QDir().mkpath(ordner));
    reiseGehen([&ordner](QWidget& fenster, const QString& name) {
        const QString datei = ordner + u'/' + name + QStringLiteral(".png");
        EXPECT_TRUE(fenster.grab().save(datei)) << datei.toStdString();
    });
}

} // namespace
} // namespace kovaro::test
