// The overall budget plan: years and key texts, the plan prepared in the house's accounts (old
// actuals, groups, one heating line, the house money), the restore of the heating accounts, the
// shipped layout rendered, and the step of the settlement page.
#include "wipl_fixture.h"

#include "association/ges_wipl.h"
#include "association/wipl_konten.h"
#include "association/ui/ges_wipl_pr_form.h"
#include "bookkeeping/dm_2.h"
#include "bookkeeping/ui/wipl_zeit_dlg.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/db/query.h"
#include "foundation/tvars.h"
#include "statements/abrechnung_schritte.h"
#include "mainwindow/ui/abrechnung_seite.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/wipl_connections.h"
#include "reports/page_renderer.h"
#include "support/pdf_text.h"
#include "support/test_database.h"

#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include <stdexcept>

namespace kovaro::test {
namespace {

// The dates come as new from, new to, old from, old to. The year is taken as text, so "12" stays
// two digits, and a period that crosses into another year joins both, as in "2012/2013".
TEST(GesWiplRegeln, YearsOfCalendarAndSplitBusinessYears)
{
    const struct
    {
        std::array<QString, 4> daten;
        const char* kostenAlt;
        const char* planAlt;
        const char* planNeu;
    } cases[] = {
        {{"01.01.2012", "31.12.2012", "01.01.2011", "31.12.2011"}, "2011", "2011", "2012"},
        {{"01.07.2012", "30.06.2013", "01.07.2011", "30.06.2012"}, "2011/2012", "2011/2012", "2012/2013"},
        {{"01.01.12", "31.12.12", "01.01.11", "31.12.11"}, "11", "11", "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.daten[0].toStdString());
        const geswipl::Jahre j = geswipl::JahreAus(c.daten);
        EXPECT_EQ(j.kostenAlt, QString::fromLatin1(c.kostenAlt));
        EXPECT_EQ(j.planAlt, QString::fromLatin1(c.planAlt));
        EXPECT_EQ(j.planNeu, QString::fromLatin1(c.planNeu));
    }
}

// A row with a key shows the key's name through the callback. A cost account with no key, or with
// −1, refers to the heating settlement instead, while the house money account stays blank.
TEST(GesWiplRegeln, KeyTextOfARow)
{
    const auto name = [](int slot) { return QStringLiteral("Schlüssel %1").arg(slot); };
    EXPECT_EQ(geswipl::VerteiltText(4000, db::DbValue(int64_t(51)), name), QStringLiteral("Schlüssel 51"));
    EXPECT_EQ(geswipl::VerteiltText(4200, db::DbValue(), name), QStringLiteral("s. Heizk.-Abr."));
    EXPECT_EQ(geswipl::VerteiltText(4200, db::DbValue(int64_t(-1)), name), QStringLiteral("s. Heizk.-Abr."));
    EXPECT_EQ(geswipl::VerteiltText(60100, db::DbValue(), name), QString());
}

class GesWiplTest : public WiplTest
{
protected:
    /// An owners' association with costs, two heating accounts, a reserve addition, an income
    /// account and the house money, planned for 2025 with the actuals of 2024.
    void plan(int bsonst = 1)
    {
        haus(bsonst);
        // These house totals feed the single heating line: 1000 + 200 + 100 = 1300.00 as the old
        // actual and 3000.00 as the new plan. The heating accounts themselves are created with 0.
        exec(QStringLiteral("UPDATE OBJEKTE SET GESHEIZK = 1000, GESWWK = 200, GESKWKOSTEN = 100, WIPLHEIZK = 3000 WHERE ONR = %1").arg(onr));
        // The link to an existing reserve position is what puts account 4300 into group 2 instead
        // of among the plain costs.
        const int pos = int(num(QStringLiteral("SELECT MIN(NR) FROM RUECKPOS WHERE ONR = %1").arg(onr)));
        konto(4000, 1, "N", 1, "Hauswart", "10000", "KUSCHLNR1=51");
        konto(4100, 1, "N", 1, "Gebäudeversicherung", "2000", "KUSCHLNR1=51");
        konto(4200, 1, "N", 3, "Heizung Gas", "0", "KUSCHLNR1=52");
        konto(4210, 1, "N", 3, "Heizung Strom", "0", "KUSCHLNR1=53");
        // The pointer from constData() stays valid until the end of this full expression, long
        // enough for the call. It must not be stored in a variable first.
        konto(4300, 1, "N", 1, "Zuführung Instandhaltungsrücklage", "1500", QStringLiteral("RLPOS=%1").arg(pos).toUtf8().constData());
        konto(8000, 19, "N", 1, "Zinserträge", "-100");
        konto(60100, 15, "N", 0, "Hausgeld");
        // This flag marks the accounts that are printed as one heating line and put back
        // afterwards.
        exec(QStringLiteral("UPDATE KONTEN SET BHEIZ = 'J' WHERE ONR = %1 AND KNR IN (4200, 4210)").arg(onr));
        exec(QStringLiteral("UPDATE KONTEN SET KWBRUTTOALT = KWBRUTTO - 500, KVERTEILUNG = 'J' WHERE ONR = %1 AND KNR IN (4000, 4100)").arg(onr));
        // Costs are booked as positive amounts, income and house money as negative ones, and the
        // printed rows keep these signs.
        buchen(4000, "9800,00", QDate(2024, 4, 1));
        buchen(4100, "1950,00", QDate(2024, 2, 1));
        buchen(4300, "1500,00", QDate(2024, 12, 1));
        buchen(8000, "-80,00", QDate(2024, 12, 31));
        buchen(60100, "-14000,00", QDate(2024, 6, 1));
        // The tests roll back before they check, so the setup has to be committed here or it would
        // vanish with the rollback.
        mainConn().commitRetaining();
    }
    // The new period comes first, matching the bookings of 2024 as the old year. Tests on houses
    // without heating accounts switch heizungIntern off again.
    geswipl::Eingaben eingaben(int bsonst = 1, int modus = 3) const
    {
        geswipl::Eingaben e;
        e.onr = onr;
        e.hausArt = bsonst;
        e.abrModus = modus;
        e.daten = {QStringLiteral("01.01.2025"), QStringLiteral("31.12.2025"), QStringLiteral("01.01.2024"), QStringLiteral("31.12.2024")};
        e.datenAlt = true;
        e.heizungIntern = true;
        return e;
    }
    // Returns a balance callback bound to the bookings of 2024, whatever dates the input holds. It
    // captures the fixture, so it must not outlive the test. The net amount is a required output
    // that is dropped.
    std::function<Money(int)> saldo()
    {
        return [this](int knr) {
            Money netto;
            return DM_2->GetKontoSaldo(onr, knr, QDate(2024, 1, 1), QDate(2024, 12, 31), false, netto);
        };
    }
    /// Runs the plan; `zeilen` gets "KNR KBEZ IFREI2 RFREI1 KWBRUTTO" of each printed row.
    void drucken(const geswipl::Eingaben& e, QStringList& zeilen)
    {
        // The rows are read inside the print callback because the data set is open just for that
        // time; the check at the end confirms that it is closed again.
        QueryDataset auswahl(mainConn());
        geswipl::Drucken(mainConn(), e, auswahl, saldo(), [&] {
            for (int r = 0; r < auswahl.rowCount(); ++r) {
                auswahl.setCurrentRow(r);
                const auto f = [&](const char* n) { return auswahl.fieldValue(QString::fromLatin1(n)); };
                zeilen << QStringLiteral("%1 %2 %3 %4 %5")
                              .arg(db::toInt(f("KNR")))
                              .arg(db::toString(f("KBEZ")).trimmed())
                              .arg(db::toInt(f("IFREI2")))
                              .arg(moneyOfValue(f("RFREI1")).toDouble(), 0, 'f', 2)
                              .arg(moneyOfValue(f("KWBRUTTO")).toDouble(), 0, 'f', 2);
            }
        });
        EXPECT_FALSE(auswahl.isOpen());
    }
    QString spalte(const char* s, int knr)
    {
        return text(QStringLiteral("SELECT %1 FROM KONTEN WHERE ONR=%2 AND KNR=%3").arg(QString::fromLatin1(s)).arg(onr).arg(knr));
    }
};

TEST_F(GesWiplTest, TwoPlannedAccountsGiveTheNegatedSumAsHouseMoney)
{
    haus(1, false);
    konto(4000, 1, "N", 1, "Hauswart", "10000");
    konto(4100, 1, "N", 1, "Versicherung", "2000");
    konto(60100, 15, "N", 0, "Hausgeld");
    mainConn().commitRetaining();
    QStringList zeilen;
    geswipl::Eingaben e = eingaben();
    e.heizungIntern = false;
    drucken(e, zeilen);
    // Nothing is booked, so the old column is 0.00. The house money balances the costs: −(10000 +
    // 2000) = −12000.00.
    EXPECT_EQ(zeilen, (QStringList{"4000 Hauswart 1 0.00 10000.00", "4100 Versicherung 1 0.00 2000.00", "60100 Hausgeld 3 0.00 -12000.00"}));
    // Discarding open changes first shows that the calculated house money was committed and not
    // merely visible in the transaction.
    mainConn().rollback();
    EXPECT_EQ(betrag(QStringLiteral("SELECT KWBRUTTO FROM KONTEN WHERE ONR=%1 AND KNR=60100").arg(onr)), QStringLiteral("-12000.00"));
}

TEST_F(GesWiplTest, IncomeOfTheOldYearLowersTheProposedHouseMoney)
{
    // Costs of 10,000.00 planned, and 1,000.00 of other income (class 19) in the old year with no
    // amount planned yet: the proposed plan takes the income over and the house money is 9,000.00.
    haus(1, false);
    konto(4000, 1, "N", 1, "Hauswart", "10000");
    // NULL leaves the account without a plan, which differs from a planned 0: it lets the proposal
    // fill in last year's income.
    konto(8000, 19, "N", 1, "Mieteinnahmen Antenne", "NULL");
    konto(60100, 15, "N", 0, "Hausgeld");
    buchen(8000, "-1000,00", QDate(2024, 5, 1));
    mainConn().commitRetaining();
    wipl::KontenSet set(mainConn(), wipl::Seite::Eigentuemer);
    set.oeffnen(onr);
    // Reads the old year's balance through the callback and stores the proposal in the accounts,
    // so it has to run before the plan is printed.
    wipl::Vorbelegen(set, saldo());
    set.close();
    // The balance of −1000.00 is shown here with its sign turned.
    EXPECT_EQ(spalte("RFREI1", 8000), QStringLiteral("1000.00")) << "last year's income shows as an amount";

    QStringList zeilen;
    geswipl::Eingaben e = eingaben();
    e.heizungIntern = false;
    drucken(e, zeilen);
    // The income taken over reduces the need: −(10000 − 1000) = −9000.00. Without the proposal
    // step it would be −10000.00.
    EXPECT_TRUE(zeilen.contains(QStringLiteral("60100 Hausgeld 3 0.00 -9000.00"))) << zeilen.join(u'\n').toStdString();
    mainConn().rollback();
    EXPECT_EQ(betrag(QStringLiteral("SELECT KWBRUTTO FROM KONTEN WHERE ONR=%1 AND KNR=60100").arg(onr)), QStringLiteral("-9000.00"));
}

// While printing, the heating accounts temporarily carry another name and grouping. The test
// checks the printed rows first and the restored accounts afterwards.
TEST_F(GesWiplTest, PlanGroupsRowsCountsTwoHeatingAccountsOnceAndRestoresThem)
{
    plan();
    QStringList zeilen;
    drucken(eingaben(), zeilen);
    // Order: group, class, side, distributable, account number. Income and house money stand as
    // credits in both years, one sign per row.
    EXPECT_EQ(zeilen, (QStringList{"4000 Hauswart 1 9800.00 10000.00", "4100 Gebäudeversicherung 1 1950.00 2000.00",
                                   "4200 Heizkosten 1 1300.00 3000.00", "4210 Heizkosten 1 0.00 0.00",
                                   "4300 Zuführung Instandhaltungsrücklage 2 1500.00 1500.00",
                                   "60100 Hausgeld 3 -14000.00 -16400.00", "8000 Zinserträge 3 -80.00 -100.00"}))
        << zeilen.join(u'\n').toStdString();
    // If the restore were left uncommitted, this rollback would bring the temporary names back and
    // the checks below would fail.
    mainConn().rollback();
    EXPECT_EQ(spalte("KBEZ", 4200), QStringLiteral("Heizung Gas"));
    EXPECT_EQ(spalte("KUSCHLNR1", 4200), QStringLiteral("52"));
    EXPECT_EQ(spalte("KKSTNR", 4200), QStringLiteral("3"));
    // The amount is not restored like the name and key: the account began with 0 and keeps the
    // planned 3000.00, while its neighbour stays at 0.00.
    EXPECT_EQ(betrag(QStringLiteral("SELECT KWBRUTTO FROM KONTEN WHERE ONR=%1 AND KNR=4200").arg(onr)), QStringLiteral("3000.00"));
    EXPECT_EQ(spalte("KBEZ", 4210), QStringLiteral("Heizung Strom"));
    EXPECT_EQ(spalte("KUSCHLNR1", 4210), QStringLiteral("53"));
    EXPECT_EQ(spalte("KKSTNR", 4210), QStringLiteral("3"));
    EXPECT_EQ(betrag(QStringLiteral("SELECT KWBRUTTO FROM KONTEN WHERE ONR=%1 AND KNR=4210").arg(onr)), QStringLiteral("0.00"));
}

TEST_F(GesWiplTest, SelectionOptions)
{
    plan(2);
    // A mixed house settles its heating with the residents.
    exec(QStringLiteral("UPDATE KONTEN SET KBEW = 'J' WHERE ONR = %1 AND KNR IN (4200, 4210)").arg(onr));
    // This account has neither a plan nor bookings, so both zero filters can drop it. The next one
    // belongs to the residents and tests the mode instead.
    konto(4050, 1, "N", 1, "Ungeplant", "0");
    konto(4600, 1, "J", 1, "Hausstrom Bewohner", "700");
    mainConn().commitRetaining();
    // The last two columns list account numbers that must and must not be printed. An account
    // named in neither is left unchecked, such as 4210 in the first and third cases.
    const struct
    {
        const char* name;
        int modus;
        bool nullWerte;
        bool nullAltUndNeu;
        const char* drin;
        const char* nicht;
    } cases[] = {
        {"all", 5, false, false, "4050 4600 4200", ""},
        {"Nullwerte unterdrücken keeps the heating row", 5, true, false, "4600 4200 4210", "4050"},
        {"old and new zero", 5, false, true, "4600 4200", "4050"},
        {"mode 4 in a mixed house", 4, false, false, "4050", "4600 4200 4210"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        geswipl::Eingaben e = eingaben(2, c.modus);
        e.nullWerte = c.nullWerte;
        e.nullAltUndNeu = c.nullAltUndNeu;
        QStringList zeilen;
        drucken(e, zeilen);
        QStringList konten;
        // The account number is the first word of a printed row; comparing whole numbers avoids a
        // match inside an amount.
        for (const QString& z : zeilen)
            konten << z.section(u' ', 0, 0);
        for (const QString& k : QString::fromLatin1(c.drin).split(u' ', Qt::SkipEmptyParts))
            EXPECT_TRUE(konten.contains(k)) << k.toStdString() << " in " << konten.join(u',').toStdString();
        for (const QString& k : QString::fromLatin1(c.nicht).split(u' ', Qt::SkipEmptyParts))
            EXPECT_FALSE(konten.contains(k)) << k.toStdString() << " in " << konten.join(u',').toStdString();
    }
    // In an owners' association mode 4 takes the owners' heating rows past every other condition.
    exec(QStringLiteral("UPDATE OBJEKTE SET BSONST = 1 WHERE ONR = %1").arg(onr));
    // Together with the change of house type this moves the heating rows from the residents to the
    // owners, the reverse of the last table case.
    exec(QStringLiteral("UPDATE KONTEN SET KBEW = 'N' WHERE ONR = %1 AND KNR IN (4200, 4210)").arg(onr));
    geswipl::Eingaben e = eingaben(1, 4);
    e.nullWerte = true;
    QStringList zeilen;
    drucken(e, zeilen);
    // The second heating account is zero in both years and still appears although zero values are
    // suppressed.
    EXPECT_TRUE(zeilen.join(u'\n').contains(QStringLiteral("4210 Heizkosten 1 0.00 0.00")));
}

// The temporary changes must be undone on the error path as well, or a printer problem would leave
// the house with altered heating accounts.
TEST_F(GesWiplTest, AFailedPrintStillRestoresTheHeatingAccounts)
{
    plan();
    QueryDataset auswahl(mainConn());
    // The exception has to reach the caller as its own type; the restore may neither swallow it
    // nor replace it.
    EXPECT_THROW(geswipl::Drucken(mainConn(), eingaben(), auswahl, saldo(), [] { throw std::runtime_error("Drucker weg"); }),
                 std::runtime_error);
    mainConn().rollback();
    EXPECT_EQ(spalte("KBEZ", 4200), QStringLiteral("Heizung Gas"));
    EXPECT_EQ(spalte("KUSCHLNR1", 4200), QStringLiteral("52"));
    EXPECT_EQ(spalte("KKSTNR", 4200), QStringLiteral("3"));
    EXPECT_EQ(spalte("KKSTNR", 4210), QStringLiteral("3"));
}

TEST_F(GesWiplTest, ShippedLayoutPrintsAGermanBudgetPlan)
{
    plan();
    Vars->VerwName = QStringLiteral("Petra Hausmann");
    Vars->VerwFirma = QStringLiteral("Hausmann Immobilienverwaltung GmbH");
    Vars->VerwStr = QStringLiteral("Marktplatz 3");
    Vars->VerwOrt = QStringLiteral("04109 Leipzig");
    // Accounts 4000 and 4100 refer to key 51, so this is the name expected in their key column.
    Vars->Schluessel[51].Bez = QStringLiteral("MEA");
    TGesWiplPrForm form;
    form.NeuVon = QStringLiteral("01.01.2025");
    form.NeuBis = QStringLiteral("31.12.2025");
    form.AltVon = QStringLiteral("01.01.2024");
    form.AltBis = QStringLiteral("31.12.2024");
    form.DatenAlt = true;
    form.HeizungIntern = true;
    const QString pdf = workDir() + QStringLiteral("/gesamtwirtschaftsplan.pdf");
    // Removing the file of an earlier run ensures that the text checked below was produced by this
    // one.
    QFile::remove(pdf);
    // Takes the place of the report selection and writes a PDF. A failed ASSERT leaves just this
    // lambda, so the test continues and the text checks below fail as well.
    form.Berichtsauswahl = [&](reports::ReportEngine& engine) {
        QFile f(QStringLiteral(":/data/reports/layouts/880.qr2"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QString error;
        const auto pages = engine.prepare(QString::fromUtf8(f.readAll()), &error);
        ASSERT_TRUE(pages) << error.toStdString();
        ASSERT_TRUE(reports::PageRenderer::writePdf(*pages, pdf, &error)) << error.toStdString();
    };
    form.PrintGesamtWirtschaftsplan(false, false, false, 0);
    // The form reports problems through message boxes, so an empty list means that the plan was
    // prepared without complaint.
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();
    // Makes a picture of the page for viewing. The result is not checked, so a machine without the
    // tool still passes this step.
    QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                                  QStringLiteral("-singlefile"), pdf, workDir() + QStringLiteral("/gesamtwirtschaftsplan")});
    const QString t = pdfText(pdf);
    // The totals follow from the rows: old costs 9800 + 1950 + 1300 = 13050, new costs 10000 +
    // 2000 + 3000 = 15000, and 1500 for the reserve makes 16500. Income and house money balance it
    // with −16400 − 100.
    for (const char* erwartet :
         {"Petra Hausmann Hausmann Immobilienverwaltung GmbH", "Marktplatz 3", "04109 Leipzig",
          "WIRTSCHAFTSPLAN für den Zeitraum 01.01.2025 bis 31.12.2025", "WEG Lindenhof Lindenstraße 12, 04109 Leipzig", "2024",
          "2025", "Kosten", "Hauswart", "MEA", "s. Heizk.-Abr.", "9.800,00", "10.000,00", "Zuführungen zur Instandhaltungsrücklage",
          "Einnahmen und Hausgeld", "-16.400,00", "14.000,00", "Summe Kosten", "13.050,00", "15.000,00",
          "-16.500,00", "Gesamtkosten einschließlich Rücklagenzuführung", "16.500,00", "Seite 1 von 1"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(erwartet))) << erwartet << "\n" << t.toStdString();
}

TEST_F(GesWiplTest, SettlementPageStepRunsThePlanAndOffersToKeepIt)
{
    plan();
    // The window is declared first so that it is destroyed last. Its child widgets on the stack
    // are gone by then, and it does not try to delete them.
    QWidget window;
    TWiplZeitDlg zeit(&window);
    WiplZeitDlg = &zeit; // the page reads the house's business years through it
    MainCommands commands{&window};
    abrechnung::Aufrufe aufrufe;
    // The callbacks are filled in before the page is built from them; the button under test leads
    // to the plan through these.
    ConnectWirtschaftsplan(aufrufe, &window);
    TAbrechnungsSeite page(commands, aufrufe, &window);
    // Brings the steps up to date with the current house, which the enabled state checked next
    // depends on.
    page.RefreshAbrechnungsseite();
    ASSERT_TRUE(page.schritt(QStringLiteral("WiplGesButton"))->isEnabled());
    // The answer is queued before the click because the question is asked while click() is still
    // running.
    messages->answer(mrNo);
    page.schritt(QStringLiteral("WiplGesButton"))->click();
    EXPECT_TRUE(messages->saw(QStringLiteral("in die Spalte \"WIPL (Alt)\" übernommen werden?")));
    mainConn().rollback();
    // Declining the copy into the old column does not undo the plan: the new house money is
    // committed and the heating accounts are back in place.
    EXPECT_EQ(betrag(QStringLiteral("SELECT KWBRUTTO FROM KONTEN WHERE ONR=%1 AND KNR=60100").arg(onr)), QStringLiteral("-16400.00"));
    EXPECT_EQ(spalte("KBEZ", 4200), QStringLiteral("Heizung Gas"));
    EXPECT_EQ(spalte("KKSTNR", 4200), QStringLiteral("3"));
}

} // namespace
} // namespace kovaro::test
