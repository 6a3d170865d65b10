// The journey's house kept by two workstations through the run's own Firebird server, as a network
// installation keeps it: both post on the house's bank at the same moment; one is told at once that
// the record is being worked on, the other's posting stands, and no balance drifts.

#include "journey/reise.h"

#include "bookkeeping/dm_2.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "masterdata/gesamt_anteile.h"
#include "support/app_fixture.h"
#include "support/shipped_database.h"
#include "support/sql_helpers.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

namespace kovaro::test {
namespace {

class JourneyWorkstationsTest : public AppTest
{
protected:
    static void SetUpTestSuite()
    {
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
        Reise::voreinstellungen();
    }
    void TearDown() override
    {
        Main_DM->RecalcGesamtAnteile = nullptr;
        AppTest::TearDown();
    }

    /// Another workstation: a program's own data module with its connection through the server.
    static std::unique_ptr<TMain_DM> andererArbeitsplatz()
    {
        auto dm = std::make_unique<TMain_DM>();
        const db::ConnectParams p = database().params();
        dm->AdminPassword = p.password;
        dm->Connect(p.database);
        return dm;
    }
    /// Step 6 of the journey; `bild` gets the posting dialog after the conflict.
    void zweiArbeitsplaetze(const std::function<void(QWidget&, const QString&)>& bild);

    static QString wert(const QString& sql)
    {
        const QStringList c = queryColumn(mainConn(), sql);
        return c.isEmpty() ? QStringLiteral("<keine Zeile>") : c.first();
    }
};

void JourneyWorkstationsTest::zweiArbeitsplaetze(const std::function<void(QWidget&, const QString&)>& bild)
{
    Reise r(*messages);
    r.bankAnlegen();
    ASSERT_FALSE(HasFatalFailure());
    r.eigentuemerAnlegen();
    ASSERT_FALSE(HasFatalFailure());
    r.hausAnlegen();
    ASSERT_FALSE(HasFatalFailure());
    r.einheitenAnlegen();
    ASSERT_FALSE(HasFatalFailure());
    r.sollstellungen();
    ASSERT_FALSE(HasFatalFailure());
    mainConn().commitRetaining();
    ASSERT_EQ(Reise::buecherAbweichungen(), QStringList());

    // The second workstation posts a bank charge on the house's bank and has not committed yet.
    auto zweiter = andererArbeitsplatz();
    TDM_2 zweiteBuecher(*zweiter);
    TBuchungDaten gebuehr;
    gebuehr.Onr = r.haus;
    gebuehr.KSoll = r.gebuehrenkonto, gebuehr.KlasseSoll = 1;
    gebuehr.KHaben = 1200, gebuehr.KlasseHaben = 20, gebuehr.BankHaben = r.bank;
    gebuehr.Datum = gebuehr.WDatum = Reise::tag(10, 7);
    gebuehr.Mwst = 0;
    gebuehr.Betrag = Money::parse(QStringLiteral("12,50"));
    gebuehr.Text = QStringLiteral("Kontoführung Platz 2");
    gebuehr.LastBank = r.bank;
    gebuehr.Art = 1;
    int ohne = -1;
    (void)zweiteBuecher.WriteBuchung(gebuehr, ohne);

    // This workstation takes unit 2's October payment on the same bank through the posting dialog.
    TBuchenDlg dlg;
    dlg.BuchenVorbereiten();
    dlg.SetAnsicht(0);
    dlg.DatumBuchEdit->setText(QStringLiteral("07.10.%1").arg(Reise::kJahr));
    ASSERT_TRUE(dlg.DatumBuchEditExit());
    dlg.EinRButton->setChecked(true);
    dlg.KtoSMaskEdit->setText(QStringLiteral("B.002.00"));
    dlg.KtoSMaskEditOnExit();
    int zeile = -1;
    for (int z = 0; z < dlg.OPListe->rowCount(); ++z)
        if (dlg.OPListe->item(z, 1)->text() == QStringLiteral("Miete 10.%1 Schulz").arg(Reise::kJahr))
            zeile = z;
    ASSERT_GE(zeile, 0);
    ASSERT_TRUE(dlg.OPZeileWaehlen(zeile));
    messages->clear();
    dlg.OKBtnClick();
    EXPECT_EQ(messages->texts(), QStringList{Vars->MsgInBearbeitung}) << "the stock message, at once";
    EXPECT_EQ(wert(QStringLiteral("SELECT OPBETRAG FROM SPLITBUCH WHERE BNR = %1").arg(r.soll[2][0])), QStringLiteral("550.00"));

    // The other's posting stands once it commits; this workstation's entry is still there to try again.
    zweiter->IBDatabase1.commitRetaining();
    mainConn().commitRetaining();
    EXPECT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE TEXT = 'Kontoführung Platz 2'")), QStringLiteral("1"));
    EXPECT_EQ(Reise::buecherAbweichungen(), QStringList());
    EXPECT_EQ(dlg.KtoSMaskEdit->text(), QStringLiteral("B.002.00"));
    if (bild) {
        dlg.show();
        QApplication::processEvents();
        bild(dlg, QStringLiteral("06_zwei_arbeitsplaetze"));
    }

    messages->clear();
    dlg.OKBtnClick();
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();
    mainConn().commitRetaining();
    EXPECT_EQ(wert(QStringLiteral("SELECT OPBETRAG FROM SPLITBUCH WHERE BNR = %1").arg(r.soll[2][0])), QStringLiteral("0.00"));
    EXPECT_EQ(wert(QStringLiteral("SELECT KSTAND FROM BANKEN WHERE NR = %1").arg(r.bank)), QStringLiteral("537.50"));
    EXPECT_EQ(Reise::buecherAbweichungen(), QStringList());
}

TEST_F(JourneyWorkstationsTest, BothPostOnTheSameBankAtOnce)
{
    zweiArbeitsplaetze({});
}

// The journey's picture series (see the README) takes this step's picture here.
TEST_F(JourneyWorkstationsTest, DISABLED_Screenshots)
{
    const QString ordner = workDir() + QStringLiteral("/screenshots/journey");
    ASSERT_TRUE(QDir().mkpath(ordner));
    zweiArbeitsplaetze([&ordner](QWidget& fenster, const QString& name) {
        EXPECT_TRUE(fenster.grab().save(ordner + u'/' + name + QStringLiteral(".png")));
    });
}

} // namespace
} // namespace kovaro::test
