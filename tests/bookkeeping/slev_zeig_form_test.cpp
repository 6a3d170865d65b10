// The collector viewer in its four uses: viewing, the check before booking, deleting (through the
// question the deletion asks) and correcting; and the contents it lists for each kind of collector.

#include "books_fixture.h"

#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/slev_zeig.h"
#include "bookkeeping/ui/slev_edit_dlg.h"
#include "bookkeeping/ui/slev_zeig_form.h"
#include "bookkeeping/ui/bel_nr_dlg.h"
#include "bookkeeping/ui/hd_betrag_edit_dlg.h"
#include "bookkeeping/ui/input_betrag_dlg.h"
#include "bookkeeping/ui/onl_split_ed_dlg.h"
#include "bookkeeping/ui/w_datum_dlg.h"
#include "foundation/beleg_zaehler.h"
#include "foundation/ui/number_edit.h"
#include "foundation/main_dm.h"
#include "foundation/ui/data_grid.h"
#include "mainwindow/main_selection.h"
#include "foundation/tvars.h"
#include "foundation/datasets/dataset_registry.h"
#include "support/pdf_text.h"
#include "reports/u1_dm.h"
#include "support/modal_driver.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace kovaro::test {
namespace {

// Tests the window that shows a collector, a group of postings booked together, and the contents
// object behind it. SetUp writes three collectors: 90041 with two payments, 90042 with open items
// and 90043 with one transfer. A test typically gives TSLEVZeigForm a posting or collector number
// and a mode, calls Vorbereiten() before it reads labels and grid, and then checks the texts or
// triggers the actions. Dialogs opened by the actions are answered by handlers queued in a
// ModalDriver beforehand. Some tests commit, so TearDown clears the tables itself.
class SlevZeigFormTest : public BooksTest
{
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        u1 = std::make_unique<TU1_DM>(dm());
        U1_DM = u1.get();
        BankingModus = false;

        // Collector 90041: two payments of residents collected from bank 1.
        int a = -1, b = -1;
        // The target postings come first, because post() leaves their numbers in a and b and the
        // payments below are given the same variables.
        post(1, 100100, 60, 60000, 10, "40", 7, &a);
        post(1, 100200, 60, 60000, 10, "60", 7, &b);
        zahlung1 = post(1, 1200, 20, 100100, 60, "40", 5, &a, 1);
        zahlung2 = post(1, 1200, 20, 100200, 60, "60", 5, &b, 1);
        exec(QStringLiteral("UPDATE BUCHUNG SET LBNR = 90041, BELEGNR = 7 WHERE BNR IN (%1, %2)").arg(zahlung1).arg(zahlung2));
        // BETRAG has to match the payments put into the collector, 40 + 60 = 100. For this
        // collector LBNR and OPNR hold the same number.
        exec(QStringLiteral("INSERT INTO SLEVBUCH (LBNR, OPNR, ONR, BANKNR, DATUM, TEXT, BELEGNR, BETRAG) "
                            "VALUES (90041, 90041, 1, 1, '2024-03-15', 'Sammel-Lastschrift März', 7, 100)"));

        // Collector 90042: a single open item and a target posting split by payment kinds.
        int einzeln = -1;
        post(1, 100100, 60, 60000, 10, "50", 7, &einzeln);
        VZArten_Typ v;
        // Index 0 stays unused. The loop gives kind 1 account 60000 with class 10 and kind 2
        // account 60010 with class 11; the amounts 500 and 150 below add up to the 650 passed as
        // the total.
        for (int k = 1; k <= 2; ++k)
            v.KNR[k] = 60000 + 10 * (k - 1), v.KKLASSE[k] = 9 + k, v.InUse[k] = true;
        std::array<Money, 9> betraege;
        betraege[1] = m("500"), betraege[2] = m("150");
        split = dm2().WriteSollstellung(1, 100200, kHeute, QStringLiteral("N"), 0, m("650"), QStringLiteral("N"), QStringLiteral("Miete"), 1,
                                        v, betraege, false, 0, 7);
        // The postings get the number of the single open item as LBNR, not 90042. The link to this
        // collector runs through OPNR of its SLEVBUCH row, so the insert below has to store the
        // same number there. The condition on SPLITNR brings in the postings that make up the
        // split.
        exec(QStringLiteral("UPDATE BUCHUNG SET LBNR = %1 WHERE BNR = %1 OR SPLITNR = %2").arg(einzeln).arg(split));
        exec(QStringLiteral("INSERT INTO SLEVBUCH (LBNR, OPNR, ONR, BANKNR, DATUM, TEXT, BETRAG, OPBETRAG) "
                            "VALUES (90042, %1, 1, 1, '2024-03-15', 'Sollstellungen März', 700, 700)")
                 .arg(einzeln));

        // Collector 90043: a collective transfer to the supplier.
        int rechnung = -1;
        post(1, 4000, 1, 70001, 71, "119", 7, &rechnung);
        const int ueberweisung = post(1, 70001, 71, 1200, 20, "119", 5, &rechnung, -1, 1);
        exec(QStringLiteral("UPDATE BUCHUNG SET LBNR = 90043 WHERE BNR = %1").arg(ueberweisung));
        // The amount is negative because the money leaves the bank, unlike the 100 of the direct
        // debits.
        exec(QStringLiteral("INSERT INTO SLEVBUCH (LBNR, OPNR, ONR, BANKNR, DATUM, TEXT, BETRAG) "
                            "VALUES (90043, 90043, 1, 1, '2024-03-15', 'Sammel-Überweisung', -119)"));
        // Starting point of the house's running voucher number, which the booking check must show
        // as 17.
        exec(QStringLiteral("UPDATE OBJEKTE SET BELNR = 17 WHERE ONR = 1"));
    }
    // A rollback alone would not do, because some tests commit their postings. So open work is
    // undone first, then the objects of the correction test are dropped, and last the rows are
    // deleted and the deletion is committed.
    void TearDown() override
    {
        dm2().SammlerLoeschenFrage = nullptr;
        // Cleared before reset() destroys the object, so that the global pointer does not outlive
        // what it points to.
        U1_DM = nullptr;
        u1.reset();
        mainConn().rollback();
        mainConn().clearStatementCache();
        // The trigger goes before the exception it raises, because Firebird keeps an exception
        // that is still used. Only the test of the failing correction creates the two; after the
        // others the drop fails and the rollback ends the failed attempt. Each statement has its
        // own commit, so one failure does not undo the other drop.
        for (const char* sql : {"DROP TRIGGER KOVARO_TEST_SLEVFEHLER", "DROP EXCEPTION KOVARO_TEST_FEHLER"}) {
            try {
                exec(QString::fromLatin1(sql));
                mainConn().commit();
            } catch (const std::exception&) {
                mainConn().rollback();
            }
        }
        // Postings go before the houses, accounts and banks they refer to. ONR > 0 spares house 0.
        for (const char* sql : {"DELETE FROM BUCHZAHL", "DELETE FROM SLEVBUCH", "DELETE FROM SPLITBUCH", "DELETE FROM BUCHUNG",
                                "DELETE FROM OBJEKTE WHERE ONR > 0", "DELETE FROM VERWALTER", "DELETE FROM LIEFERAN",
                                "DELETE FROM KONTEN", "DELETE FROM BANKEN"})
            exec(QString::fromLatin1(sql));
        mainConn().commit();
        BooksTest::TearDown();
    }

    // Reads a column as the grid displays it, so amounts come back as 40,00 and not as numbers.
    // The list follows the order of the rows, which lets a test check sorting and content
    // together.
    static QStringList spalte(const TSLEVZeigForm& f, const QString& feld)
    {
        QStringList texte;
        const QAbstractItemModel* model = f.InhaltGrid()->model();
        const int col = f.InhaltGrid()->columnIndex(feld);
        for (int r = 0; r < model->rowCount(); ++r)
            texte << model->index(r, col).data().toString();
        return texte;
    }

    std::unique_ptr<TU1_DM> u1;
    int zahlung1 = -1, zahlung2 = -1, split = -1;
};

// Only a posting number is given; Vorbereiten() must find the collector from it and place the grid
// on that posting.
TEST_F(SlevZeigFormTest, ViewingAPaymentsCollectorFoundThroughOneOfItsPostings)
{
    TSLEVZeigForm f;
    f.Bnr = zahlung2;
    ASSERT_TRUE(f.Vorbereiten());
    EXPECT_EQ(f.Lbnr, 90041);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Sammel Lastschriftsbuchung anzeigen"));
    EXPECT_EQ(f.ZurueckBtn->text(), QStringLiteral("&Zurück"));
    EXPECT_EQ(f.InhaltLabel->text(), QStringLiteral("Darin enthaltene Lastschriften:"));
    EXPECT_TRUE(f.Info1Label->text().endsWith(QStringLiteral("Wenn eine Lastschrift storniert wurde,")));
    EXPECT_EQ(f.Info2Label->text(), QStringLiteral("buchen Sie eine Rücklastschrift in Buchhaltung-Rücklastschrift verbuchen."));
    // isHidden() is asked and not isVisible(), because the form is never shown and isVisible()
    // would then be false in any mode.
    for (QWidget* w : std::initializer_list<QWidget*>{f.LoeschenBtn, f.BearbeitenBtn, f.AnpassenBtn, f.BearbeitenHinweis, f.KontrolleLabel,
                                                      f.BuchungsPanel})
        EXPECT_TRUE(w->isHidden());
    EXPECT_EQ(f.AnzahlLabel->text(), QStringLiteral("Anzahl: 2"));
    EXPECT_EQ(f.SummeLabel->text(), QStringLiteral("100,00 €"));
    // The paid (credit) side is listed: the residents' accounts, the bank as counter account.
    EXPECT_EQ(spalte(f, QStringLiteral("KONTOSTR")), (QStringList{QStringLiteral("B.001.00"), QStringLiteral("B.002.00")}));
    EXPECT_EQ(spalte(f, QStringLiteral("GKONTOSTR")), (QStringList{QStringLiteral("1200"), QStringLiteral("1200")}));
    EXPECT_EQ(spalte(f, QStringLiteral("BETRAG")), (QStringList{QStringLiteral("40,00"), QStringLiteral("60,00")}));
    EXPECT_EQ(f.InhaltGrid()->currentValue(QStringLiteral("BNR")).toInt(), zahlung2) << "positioned on the posting asked for";

    QString gedruckt;
    // Replaces the print action, so the test only records the name that the form passes for the
    // printout.
    f.Drucken = [&](const QString& typ) { gedruckt = typ; };
    f.DruckenClick();
    EXPECT_EQ(gedruckt, QStringLiteral("TSLEVZeigDlg"));
}

TEST_F(SlevZeigFormTest, OpenItemsCollectorListsSplitsOnceAndATransferHasItsOwnCaptions)
{
    TSLEVZeigForm f;
    f.Lbnr = 90042;
    ASSERT_TRUE(f.Vorbereiten());
    // Two lines, although the target posting consists of parts of 500 and 150: a split is listed
    // once with its total, so the sum is 50 + 650 = 700.
    EXPECT_EQ(f.AnzahlLabel->text(), QStringLiteral("Anzahl: 2"));
    EXPECT_EQ(f.SummeLabel->text(), QStringLiteral("700,00 €"));
    EXPECT_EQ(spalte(f, QStringLiteral("BETRAG")), (QStringList{QStringLiteral("50,00"), QStringLiteral("650,00")}));
    EXPECT_EQ(spalte(f, QStringLiteral("KONTOSTR")), (QStringList{QStringLiteral("B.001.00"), QStringLiteral("B.002.00")}));
    QString gedruckt;
    f.Drucken = [&](const QString& typ) { gedruckt = typ; };
    f.DruckenClick();
    EXPECT_EQ(gedruckt, QStringLiteral("TSLEVOPZeigDlg"));

    TSLEVZeigForm t;
    t.Lbnr = 90043;
    ASSERT_TRUE(t.Vorbereiten());
    EXPECT_EQ(t.windowTitle(), QStringLiteral("Sammel-Überweisung (DTA)"));
    EXPECT_EQ(t.InhaltLabel->text(), QStringLiteral("Darin enthaltene Überweisungen:"));
    EXPECT_EQ(t.Info1Label->text(), QStringLiteral("Diese Buchung ist Teil eines Sammlers (DTA) und kann nicht geändert werden."));
    EXPECT_TRUE(t.Info2Label->text().isEmpty());

    TSLEVZeigForm keiner;
    // No collector has this number. Vorbereiten() reports that by returning false, and the count
    // label still reads 0.
    keiner.Lbnr = 99;
    EXPECT_FALSE(keiner.Vorbereiten());
    EXPECT_EQ(keiner.AnzahlLabel->text(), QStringLiteral("Anzahl: 0"));
}

TEST_F(SlevZeigFormTest, BookingCheckTakesTheVoucherNumberOnlyOutsideOnlineBanking)
{
    dm2().MitKAuszugNr = true;
    TSLEVZeigForm f;
    f.Lbnr = 90041;
    f.BuchungsKontrolle = true;
    // Statement and sheet are entered before Vorbereiten(), which must keep them: the sheet is
    // still 3 when it is checked below.
    f.KAuszugNrEdit->setValue(4);
    f.KBlattEdit->setValue(3);
    ASSERT_TRUE(f.Vorbereiten());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Sammel-Lastschrift (DTA)"));
    EXPECT_EQ(f.ZurueckBtn->text(), QStringLiteral("&Buchen"));
    EXPECT_FALSE(f.KontrolleLabel->isHidden());
    EXPECT_FALSE(f.BuchungsPanel->isHidden());
    EXPECT_FALSE(f.KAuszugNrEdit->isHidden());
    EXPECT_TRUE(f.Info1Label->isHidden());
    EXPECT_EQ(f.Haus(), 1);
    EXPECT_EQ(f.BelNrEdit->value(), 17) << "the house's running voucher number";
    EXPECT_EQ(f.KBlattEdit->value(), 3);
    // Stepping from statement 4 to 5 takes the sheet from 3 back to 1.
    f.KAuszugNrEdit->stepUp();
    EXPECT_EQ(f.KBlattEdit->value(), 1) << "a new statement starts on sheet 1";
    f.BelNrEdit->setValue(1);
    f.BelNrEdit->stepDown();
    EXPECT_EQ(f.BelNrEdit->value(), 1) << "0 becomes 1";
    BelegZaehler beleg;
    f.Beleg = &beleg;
    f.BelNrEdit->setValue(23);
    // In this mode the button means booking: it closes with mrOk and writes the voucher number 23
    // both to the counter and to the house.
    f.ZurueckClick();
    EXPECT_EQ(f.result(), int(mrOk));
    EXPECT_EQ(beleg.wert(), 23);
    EXPECT_EQ(num(QStringLiteral("SELECT BELNR FROM OBJEKTE WHERE ONR = 1")), 23);

    dm2().MitKAuszugNr = false;
    BankingModus = true;
    // The counter gets a value different from the house's 23, so a write to either would be
    // noticed. In online banking both must stay as they are.
    beleg.setzen(5);
    TSLEVZeigForm o;
    o.Beleg = &beleg;
    o.Lbnr = 90041;
    o.BuchungsKontrolle = true;
    ASSERT_TRUE(o.Vorbereiten());
    EXPECT_TRUE(o.BuchungsPanel->isHidden());
    EXPECT_FALSE(o.KontrolleLabel->isHidden());
    o.ZurueckClick();
    EXPECT_EQ(beleg.wert(), 5);
    EXPECT_EQ(num(QStringLiteral("SELECT BELNR FROM OBJEKTE WHERE ONR = 1")), 23);
    BankingModus = false;
}

TEST_F(SlevZeigFormTest, DeletingThroughTheInstalledQuestion)
{
    // These globals must turn up in the form's statement and sheet fields when the deletion opens
    // it.
    AktKAuszugNr = 12;
    AktKAuszugBlatt = 2;
    InstallSammlerLoeschenFrage(dm2(), nullptr);
    // Makes the fixture's postings lasting, so a rollback during the deletion cannot remove them
    // and pass for a successful one.
    mainConn().commitRetaining();
    {
        ModalDriver driver;
        // Queued before DeleteBuchung() is called, because that call opens the form itself and
        // returns only once the form is closed.
        driver.then<TSLEVZeigForm>([](TSLEVZeigForm& f) {
            EXPECT_FALSE(f.LoeschenBtn->isHidden());
            f.AbbruchBtn->click();
        });
        // Leaving the form with Abbruch must make the deletion return false, and the count after
        // this block must still find both payments.
        EXPECT_FALSE(dm2().DeleteBuchung(90041, true, m("100"), false));
        EXPECT_EQ(driver.pending(), 0);
        EXPECT_TRUE(driver.unexpected().isEmpty());
    }
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE LBNR = 90041")), 2);

    ModalDriver driver;
    driver.then<TSLEVZeigForm>([this](TSLEVZeigForm& f) {
        EXPECT_EQ(f.KAuszugNrEdit->value(), 12);
        EXPECT_EQ(f.KBlattEdit->value(), 2);
        f.LoeschenBtn->click(); // "Nein": the viewer stays open
        EXPECT_TRUE(f.isVisible());
        // The answer is set between the two clicks: the first must meet the No, the second the Yes
        // that really deletes.
        messages->answer(mrYes);
        f.LoeschenBtn->click();
    });
    EXPECT_TRUE(dm2().DeleteBuchung(90041, true, m("100"), false));
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(driver.unexpected().isEmpty());
    // value(0) returns an empty text if no question was asked, so the comparison fails instead of
    // reading past the end of the list.
    EXPECT_EQ(messages->texts().value(0),
              QStringLiteral("Wollen Sie den Sammler über 100,00 € und alle darin enthaltenen Buchungen wirklich löschen?"));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE LBNR = 90041")), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SLEVBUCH WHERE LBNR = 90041")), 0);
    EXPECT_BALANCES_RIGHT();
}

TEST_F(SlevZeigFormTest, CorrectingDateAndVoucherNumberAndAdjustingTheAmount)
{
    mainConn().commitRetaining();
    TSLEVZeigForm f;
    f.Lbnr = 90041;
    f.BearbeitenAngeboten = true;
    f.AnpassenAngeboten = true;
    ASSERT_TRUE(f.Vorbereiten());
    EXPECT_FALSE(f.BearbeitenHinweis->isHidden());
    EXPECT_EQ(f.BearbeitenHinweis->text(), QStringLiteral("Sie können mit \"Bearbeiten\" Datum u. Bel.-Nr. ändern."));
    {
        // OK without a change writes nothing.
        ModalDriver driver;
        // The dialog has to open with the collector's present date and voucher number; saving them
        // unchanged is the case under test.
        driver.then<TSLEVEditDlg>([](TSLEVEditDlg& d) {
            EXPECT_EQ(d.DatumEdit->date(), QDate(2024, 3, 15));
            EXPECT_EQ(d.BelNrEdit->value(), 7);
            d.SpeichernClick();
        });
        f.BearbeitenClick();
        EXPECT_EQ(driver.pending(), 0);
    }
    ModalDriver driver;
    driver.then<TSLEVEditDlg>([](TSLEVEditDlg& d) {
        d.DatumEdit->setDate(QDate(2024, 3, 18));
        d.BelNrEdit->setValue(9);
        d.SpeichernClick();
    });
    f.BearbeitenClick();
    EXPECT_EQ(driver.pending(), 0);
    // DATUM moves to the 18th while WDATUM keeps the 15th, so a correction must leave the second
    // date alone. Both payments and the row in SLEVBUCH have to carry the new date and number.
    EXPECT_EQ(column(QStringLiteral("SELECT DATUM || ' ' || WDATUM || ' ' || BELEGNR FROM BUCHUNG WHERE LBNR = 90041")),
              (QStringList{QStringLiteral("2024-03-18 2024-03-15 9"), QStringLiteral("2024-03-18 2024-03-15 9")}));
    EXPECT_EQ(text(QStringLiteral("SELECT DATUM || ' ' || BELEGNR FROM SLEVBUCH WHERE LBNR = 90041")), QStringLiteral("2024-03-18 9"));
    EXPECT_EQ(spalte(f, QStringLiteral("BELEGNR")), (QStringList{QStringLiteral("9"), QStringLiteral("9")})) << "contents reread";

    // Makes the collector disagree with its postings, 90 against 40 + 60. Adjusting must bring
    // BETRAG back to the sum of 100, leave 1 in Angepasst and close the form with mrOk.
    exec(QStringLiteral("UPDATE SLEVBUCH SET BETRAG = 90 WHERE LBNR = 90041"));
    f.AnpassenClick();
    EXPECT_EQ(f.Angepasst, 1);
    EXPECT_EQ(f.result(), int(mrOk));
    EXPECT_EQ(text(QStringLiteral("SELECT BETRAG FROM SLEVBUCH WHERE LBNR = 90041")), QStringLiteral("100.00"));
}

// A trigger that raises an error on each update of SLEVBUCH makes the collector's half of the
// correction fail. The postings must then still show their old date and number, which holds only
// if both updates are undone together.
TEST_F(SlevZeigFormTest, ACorrectionChangesPostingsAndCollectorTogetherOrNeither)
{
    exec(QStringLiteral("CREATE EXCEPTION KOVARO_TEST_FEHLER 'Testfehler'"));
    exec(QStringLiteral("CREATE TRIGGER KOVARO_TEST_SLEVFEHLER FOR SLEVBUCH BEFORE UPDATE AS BEGIN EXCEPTION KOVARO_TEST_FEHLER; END"));
    // Firebird puts the trigger into effect at commit. The same commit makes the fixture's
    // postings lasting, so undoing the failed correction does not take them away as well.
    mainConn().commit();
    SammlerInhalt s(*u1, dm2());
    ASSERT_TRUE(s.Oeffnen(90041));
    // Called on the contents object directly, without form or dialog, so the error reaches the
    // test.
    EXPECT_ANY_THROW(s.Korrigieren(QDate(2024, 4, 1), 99));
    EXPECT_EQ(column(QStringLiteral("SELECT DATUM || ' ' || BELEGNR FROM BUCHUNG WHERE LBNR = 90041")),
              (QStringList{QStringLiteral("2024-03-15 7"), QStringLiteral("2024-03-15 7")}));
}

TEST_F(SlevZeigFormTest, BothCollectorLayoutsPrintLikeABusinessPrintout)
{
    exec(QStringLiteral("UPDATE VERWALTER SET VERWFIRMA = 'Hausmann Immobilienverwaltung GmbH', VERWNAME = 'Petra Hausmann', "
                        "VERWSTR = 'Marktplatz 3', VERWORT = '04109 Leipzig', VERWTEL = '0341 123456' WHERE NR = 1"));
    // Selects the manager whose address was just written; the first printout is expected to
    // contain the firm's name.
    Vars->AktVerwalter = 1;
    QTemporaryDir out;
    // Each case pairs a collector with its layout file and lists texts that must occur somewhere
    // in the printout. Where they stand on the page is not checked.
    const struct
    {
        int lbnr;
        const char* datei;
        QStringList erwartet;
    } faelle[] = {
        {90041, "530.qr2", {QStringLiteral("Hausmann Immobilienverwaltung GmbH"), QStringLiteral("Sammel-Lastschrift"),
                         QStringLiteral("Sammel-Lastschrift März"), QStringLiteral("15.03.2024"), QStringLiteral("B.001.00"),
                         QStringLiteral("B.002.00"), QStringLiteral("40,00"), QStringLiteral("60,00"), QStringLiteral("Anzahl: 2"),
                         QStringLiteral("Summe der enthaltenen Buchungen:"), QStringLiteral("100,00"), QStringLiteral("Seite 1 von 1")}},
        {90042, "531.qr2", {QStringLiteral("Sammel-Lastschrift (Sollstellungen)"), QStringLiteral("Sollstellungen März"),
                         QStringLiteral("50,00"), QStringLiteral("650,00"), QStringLiteral("700,00"), QStringLiteral("Anzahl: 2")}},
    };
    for (const auto& f : faelle) {
        // Opened before the layout is printed and alive until its text has been read; each round
        // gets a fresh object for its collector.
        SammlerInhalt s(*u1, dm2());
        ASSERT_TRUE(s.Oeffnen(f.lbnr));
        const QString text = shippedLayoutText(QLatin1String(f.datei), out.path());
        for (const QString& e : f.erwartet)
            EXPECT_TRUE(text.contains(e)) << f.datei << ": " << e.toStdString() << "\n" << text.toStdString();
    }
}

} // namespace
} // namespace kovaro::test

namespace kovaro::test {
namespace {

/// Pictures of the viewer in its deletion mode and of the small posting inputs, to look at: written
/// to KOVARO_SCREENSHOT_OUT when it is set (offscreen, or under a real X server with -platform xcb).
TEST_F(SlevZeigFormTest, Screenshots)
{
    const QString out = qEnvironmentVariable("KOVARO_SCREENSHOT_OUT");
    // Without a target folder the test is reported as skipped, before any form is built.
    if (out.isEmpty())
        GTEST_SKIP() << "KOVARO_SCREENSHOT_OUT not set";
    // Events are processed between show() and grab(), so that layout and painting can take place
    // before the picture is taken.
    const auto save = [&](QWidget& w, const QString& name) {
        w.resize(1024, 768);
        w.show();
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(out + u'/' + name + QStringLiteral(".png")));
        w.hide();
    };
    TSLEVZeigForm loeschen;
    loeschen.Lbnr = 90041;
    loeschen.LoeschenAngeboten = true;
    loeschen.KAuszugNrEdit->setValue(12);
    ASSERT_TRUE(loeschen.Vorbereiten());
    save(loeschen, QStringLiteral("slev_zeig_loeschen"));

    dm2().MitKAuszugNr = true;
    TSLEVZeigForm kontrolle;
    kontrolle.Lbnr = 90042;
    kontrolle.BuchungsKontrolle = true;
    ASSERT_TRUE(kontrolle.Vorbereiten());
    save(kontrolle, QStringLiteral("slev_zeig_kontrolle"));
    TSLEVZeigForm bearbeiten;
    bearbeiten.Lbnr = 90043;
    bearbeiten.BearbeitenAngeboten = true;
    bearbeiten.AnpassenAngeboten = true;
    ASSERT_TRUE(bearbeiten.Vorbereiten());
    save(bearbeiten, QStringLiteral("slev_zeig_bearbeiten"));

    // The account refers to key 1, which the next statement creates for the same house; without
    // that row the reference would lead nowhere.
    exec(QStringLiteral("UPDATE KONTEN SET KUSCHLNR1 = 1, KBEW = 'J', KKSTNR = 1 WHERE ONR = 1 AND KNR = 4000"));
    exec(QStringLiteral("INSERT INTO BUSCHLU (NR, ONR, BEZ, EINHEIT) VALUES (1, 1, 'Wohnfläche', 'm²')"));
    // Replaces the list of services in the shared settings; the Gartenpflege entered below is one
    // of them.
    Vars->HdDienstleistungen = std::make_unique<QStringList>(QStringList{QStringLiteral("Gartenpflege"), QStringLiteral("Winterdienst")});
    THDBetragEditDlg hd;
    hd.BuchungsDatum = QStringLiteral("15.03.2024");
    hd.Haus = 1;
    hd.Knr = 4000;
    hd.KontoText = QStringLiteral("4000 Hausmeister");
    hd.BuchungsText = QStringLiteral("Rechnung Gartenpflege März");
    hd.BetragText = QStringLiteral("500,00 €");
    hd.Betrag = 500;
    hd.CheckBoxAK3->setChecked(true);
    hd.TextCBox[3]->setEditText(QStringLiteral("Gartenpflege"));
    hd.BMwstCBox3->setCurrentIndex(0);
    hd.Vorbereiten();
    // The amount is entered after Vorbereiten(), 100 of the 500 in row 3. ArbeitVerlassen(3) is
    // called by hand, since no input focus moves here.
    hd.BetragEdit[3]->setText(QStringLiteral("100"));
    hd.ArbeitVerlassen(3);
    save(hd, QStringLiteral("hd_betrag_edit"));

    TSLEVEditDlg edit;
    edit.Setzen(QDate(2024, 3, 15), 7);
    save(edit, QStringLiteral("slev_edit"));
    TBelNrDlg bel;
    ASSERT_TRUE(bel.Vorbereiten(1));
    save(bel, QStringLiteral("bel_nr"));
    // The period ends in 2023 while the posting date is in March 2024, so the picture shows a date
    // outside the period.
    exec(QStringLiteral("UPDATE OBJEKTE SET BKVON = '2023-01-01', BKBIS = '2023-12-31' WHERE ONR = 1"));
    TWDatumDlg wd;
    wd.Haus = 1;
    wd.BuchungsDatum = QStringLiteral("15.03.2024");
    wd.WDatum = QDate(2024, 3, 15);
    save(wd, QStringLiteral("w_datum"));
    TInputBetragDlg ib;
    ib.Vorbereiten(1234.5, true);
    save(ib, QStringLiteral("input_betrag"));
    TOnlSplitEdDlg sp;
    sp.Haus = 1;
    sp.BankNr = 1;
    // Of 500 in total 300 is already split off, which leaves 200; the 150 entered below fits into
    // that.
    sp.GesamtBetrag = 500;
    sp.SummeTeile = 300;
    sp.SetKonto(4000, QStringLiteral("Hausmeister"));
    sp.TextCBox->setEditText(QStringLiteral("Reparatur Heizung"));
    sp.BetragEdit->setText(QStringLiteral("150,00"));
    save(sp, QStringLiteral("onl_split_ed"));
}

} // namespace
} // namespace kovaro::test
