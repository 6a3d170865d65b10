// The shipped statement letters printed from fixture results of each mode and house kind: the
// letter parts, the cost table, totals, prepayments, result, new prepayment, bank line and page
// counter, read back from the PDF. Set KOVARO_LAYOUT_OUT to keep the PDFs and PNG pages.
#include "statement_fixture.h"

#include "foundation/main_dm.h"
#include "reports/page_renderer.h"
#include "reports/text_metrics.h"
#include "statements/abr_bericht_geraet.h"
#include "reports/ui/preview_form.h"
#include "support/layout_check.h"
#include "support/pdf_text.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Reads the layout from the program's Qt resources. A number without a resource gives an empty
// string, not an error.
QString shippedLayout(int nr)
{
    QFile f(QStringLiteral(":/data/reports/layouts/%1.qr2").arg(nr));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// A test writes the result rows itself instead of computing a statement: row() fills NKMASTER,
// zeilen() fills NKDETAIL, and drucken() turns both into a PDF and returns its text. Amounts in
// the letters therefore come from the literals in the tests, and a wrong figure points to the
// layout or the printing, not to the calculation.
class StatementLayoutsTest : public StatementTest
{
protected:
    /// One statement row with the letter data of a manager writing in his own name.
    void row(int onr, int knr, const QString& knrStr, const QString& name, const QString& werte)
    {
        // The name fills several columns at once, among them the address and the salutation,
        // through the repeated %4. Account text and name are passed in one arg() call, so a
        // percent sign in the first cannot be taken for the place of the second.
        exec(QStringLiteral("INSERT INTO NKMASTER (ONR, KNR, KNRSTR, KBEZ, NAME, ADR_1, ADR_2, STRASSE, PLZ_ORT, BRIEF_ANREDE, "
                            "ORT_DATUM, IHRABRVON, IHRABRBIS, ABRVON, ABRBIS, HAUS_WOHNUNG, VERW_NAME, VERW_ZUSATZ, VERW_STRASSE, "
                            "VERW_PLZ_ORT, VERW_TEL, EINL_ZEILE1, ABSCHL_ZEILE1, ALT) VALUES (%1, %2, '%3', '%4', '%4', 'Frau', '%4', "
                            "'Lindenstraße 12', '04109 Leipzig', 'Sehr geehrte Frau %4,', 'Leipzig, den 15.03.2025', '2024-01-01', "
                            "'2024-12-31', '2024-01-01', '2024-12-31', 'Lindenstraße 12, 04109 Leipzig   Wohnung 1', "
                            "'Hausmann Immobilienverwaltung GmbH', 'Petra Hausmann', 'Marktplatz 3', '04109 Leipzig', '0341 123456', "
                            "'anbei erhalten Sie die Abrechnung für das vergangene Jahr.', 'Für Rückfragen stehen wir Ihnen gern zur Verfügung.', 'N')")
                 .arg(onr)
                 .arg(knr)
                 .arg(knrStr, name));
        // The amounts follow as a SET list, so a test names only the columns it needs. The others
        // keep what the insert left in them.
        exec(QStringLiteral("UPDATE NKMASTER SET %3 WHERE ONR = %1 AND KNR = %2").arg(onr).arg(knr).arg(werte));
    }
    // Writes cost lines of equal amount. The house totals use the factor 6.62, which fits the
    // areas in the same row (480 / 72.5 is about 6.62), and gross amounts are net times 1.19. For
    // 250 that gives 1655.00 and 297.50.
    void zeilen(int onr, int knr, int anzahl, double betrag)
    {
        static const char* arten[] = {"Grundsteuer", "Wasser/Abwasser", "Müllabfuhr", "Hausreinigung", "Gebäudeversicherung",
                                      "Allgemeinstrom", "Gartenpflege", "Hauswart", "Aufzug", "Schornsteinfeger"};
        // From the eleventh line on the names repeat with a number: i = 10 gives "Grundsteuer 1",
        // i = 47 gives "Hauswart 4". KANRS is 4000 + i, which lets a test pick out a single line
        // later.
        for (int i = 0; i < anzahl; ++i)
            exec(QStringLiteral("INSERT INTO NKDETAIL (NR, ONR, KNR, KNAME, SNAME, SGESAMT, SANTEIL, KGESAMT, KBRUTTOGESAMT, "
                                "KANTEIL, KBRUTTOANTEIL, EAR, ABRNR, KANRS) VALUES (GEN_ID(NKDETAIL_NR_GEN, 1), %1, %2, '%3', "
                                "'Wohnfläche', 480, 72.5, %4, %5, %6, %7, 1, 1, '%8')")
                     .arg(onr)
                     .arg(knr)
                     .arg(QString::fromUtf8(arten[i % 10]) + (i >= 10 ? QStringLiteral(" %1").arg(i / 10) : QString()))
                     .arg(betrag * 6.62, 0, 'f', 2)
                     .arg(betrag * 6.62 * 1.19, 0, 'f', 2)
                     .arg(betrag, 0, 'f', 2)
                     .arg(betrag * 1.19, 0, 'f', 2)
                     .arg(QStringLiteral("%1").arg(4000 + i)));
    }
    /// Prints one account with a shipped layout; the PDF's text, the page count in `seiten` and the
    /// pages themselves in `gedruckt`.
    QString drucken(int nr, int onr, int knr, AbrDruckEinstellungen e, int* seiten = nullptr,
                    std::shared_ptr<reports::PageSet>* gedruckt = nullptr)
    {
        mainConn().commitRetaining();
        AbrBerichtGeraet g(mainConn(), Main_DM->IBDatabaseBerichte, e);
        // The layout has to be set before seiten() builds the pages from it.
        g.layoutSetzen(shippedLayout(nr));
        const std::shared_ptr<reports::PageSet> pages = g.seiten(onr, knr);
        EXPECT_TRUE(pages) << g.fehler().toStdString();
        // The pages are passed on before the null check, so a caller that asked for them gets a
        // null pointer when printing failed and can stop there.
        if (gedruckt)
            *gedruckt = pages;
        // ASSERT macros need a function returning void, so a failed print is reported by the
        // EXPECT above and ends here with an empty text.
        if (!pages)
            return QString();
        if (seiten)
            *seiten = int(pages->pages.size());
        // Without the variable the files go to the fixture's temporary directory, which is removed
        // together with it. The PNG pages are written only when a folder is given.
        const QString keep = qEnvironmentVariable("KOVARO_LAYOUT_OUT");
        // Each print of a test keeps its own file.
        const QString base = (keep.isEmpty() ? out.path() : keep) + QStringLiteral("/abr_%1_%2_%3").arg(nr).arg(knr).arg(++m_drucke);
        EXPECT_TRUE(reports::PageRenderer::writePdf(*pages, base + QStringLiteral(".pdf")));
        if (!keep.isEmpty())
            for (int i = 0; i < int(pages->pages.size()); ++i)
                reports::PageRenderer::renderImage(*pages, i, 80).save(base + QStringLiteral("_s%1.png").arg(i + 1));
        // The text is read from the written file, so the checks cover the PDF output as well as
        // the page set.
        return pdfText(base + QStringLiteral(".pdf"));
    }
    // Looks for the parts one by one without regard to their order. Where the position matters, a
    // test has to compare it itself. The whole text is printed on failure, since a missing part
    // alone says little about the letter.
    static void enthaelt(const QString& text, std::initializer_list<const char*> teile)
    {
        for (const char* t : teile)
            EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
    }
    QTemporaryDir out;
    // GoogleTest creates a new fixture for each test, so the count starts again at 0 and only has
    // to tell the prints of one test apart.
    int m_drucke = 0;
};

TEST_F(StatementLayoutsTest, TenantWithCreditAndTenantWithBackPaymentOverTwoPages)
{
    haus(891, 0, 2);
    // The expected totals follow from these columns: costs 9600 + 4800 = 14400 for the house and
    // 1000 + 500 = 1500 for the tenant. Prepayments of 1200 + 600 = 1800 leave a credit of 300.
    row(891, 100100, QStringLiteral("B.001.00"), QStringLiteral("Anna Müller"),
        QStringLiteral("BKGES = 9600, HKGES = 4800, BKANT = 1000, HKANT = 500, BKVZ = 1200, HKVZ = 600, BKERG = 200, HKERG = 100, "
                       "GESERG = 300, BKNEUVZ = 90, HKNEUVZ = 45"));
    zeilen(891, 100100, 6, 166.67);
    // Costs are 2450 + 600 = 3050 against prepayments of 2800. The negative result of -250 has to
    // be printed without its sign under "Ihre Nachzahlung:".
    row(891, 100200, QStringLiteral("B.002.00"), QStringLiteral("Berta Schulz"),
        QStringLiteral("BKGES = 9600, HKGES = 4800, BKANT = 2450, HKANT = 600, BKVZ = 2200, HKVZ = 600, GESERG = -250, BKNEUVZ = 210, HKNEUVZ = 50"));
    // 48 lines are there to push the letter beyond its first page. Their sum of 48 * 51.04 =
    // 2449.92 stays close to the 2450 above.
    zeilen(891, 100200, 48, 51.04);
    AbrDruckEinstellungen e;
    e.bewAusgabe = true;
    e.neueVZAusweisen = true;
    e.bankText1 = QStringLiteral("Bankverbindung: Sparkasse Leipzig, IBAN DE12 8605 5592 0000 1234 56");
    e.hausArtText = QStringLiteral("Haus");

    const QString guthaben = drucken(700, 891, 100100, e);
    enthaelt(guthaben, {"Hausmann Immobilienverwaltung GmbH", "Marktplatz 3", "Anna Müller", "Lindenstraße 12", "04109 Leipzig",
                        "Leipzig, den 15.03.2025", "Betriebskostenabrechnung mit Heizkosten", "Abrechnungszeitraum:", "01.01.2024",
                        "31.12.2024", "Sehr geehrte Frau Anna Müller,", "Kostenart", "Gesamtkosten", "Umlageschlüssel", "Grundsteuer",
                        "Gesamtkosten Haus:", "14.400,00", "Summe Ihrer Kosten:", "1.500,00",
                        "Ihre Betriebskosten-Vorauszahlungen für den Abrechnungszeitraum:", "Ihr Guthaben:", "300,00",
                        "Ihre neue monatliche Vorauszahlung:", "90,00", "Sparkasse Leipzig", "Mit freundlichen Grüßen"});
    EXPECT_FALSE(guthaben.contains(QStringLiteral("- Seite"))) << "a one-page statement has no page counter";

    int seiten = 0;
    const QString nachzahlung = drucken(700, 891, 100200, e, &seiten);
    // Only a lower bound is checked, so a small change to the layout's row height does not break
    // the test. The page counter is tested through its text: it starts on page 2 and is missing on
    // page 1.
    EXPECT_GE(seiten, 2);
    enthaelt(nachzahlung, {"Berta Schulz", "Ihre Nachzahlung:", "250,00", "- Seite 2 -"});
    EXPECT_FALSE(nachzahlung.contains(QStringLiteral("- Seite 1 -")));

    // A tenant charged no heating costs and without heating prepayments: the heading says so.
    row(891, 100300, QStringLiteral("B.003.00"), QStringLiteral("Carla Ohneheiz"),
        QStringLiteral("BKGES = 9600, HKGES = 4800, BKANT = 800, HKANT = 0, BKVZ = 900, HKVZ = 0, BKERG = 100, GESERG = 100"));
    // The house still has heating costs of 4800 in the row above; only the tenant's share and
    // prepayment are 0. The heading has to go by the tenant's own amounts. The house has just two
    // units, which does not matter here, as the letter is printed from the rows written for
    // account 100300.
    zeilen(891, 100300, 3, 266.67);
    const QString ohneHeizung = drucken(700, 891, 100300, e);
    enthaelt(ohneHeizung, {"Carla Ohneheiz", "Betriebskostenabrechnung"});
    EXPECT_FALSE(ohneHeizung.contains(QStringLiteral("mit Heizkosten"))) << ohneHeizung.toStdString();
}

TEST_F(StatementLayoutsTest, VatLiableCommercialTenantShowsTheNetAndTheTax)
{
    haus(892, 0, 1);
    // The gross prepayment of 1190 contains 190 of tax, so the letter has to show 1190 - 190 =
    // 1000 net at 19 percent.
    row(892, 100100, QStringLiteral("B.001.00"), QStringLiteral("Café Rosa GmbH"),
        QStringLiteral("BKGES = 9600, HKGES = 0, BKANT = 1190, HKANT = 0, BKVZ = 1190, BKVZUST = 190, NKANTUST = 190, MWSTAUS = 19, "
                       "GESERG = 0"));
    // Four lines of 250 net make 1000, or 1190 gross, the tenant's share in the row above.
    zeilen(892, 100100, 4, 250);
    AbrDruckEinstellungen e;
    e.bewAusgabe = true;
    e.kostenArt = 1;
    const QString text = drucken(700, 892, 100100, e);
    enthaelt(text, {"Café Rosa GmbH", "Ihre Betriebskosten-Vorauszahlungen (Netto 1.000,00 €, 19,0% Ust. = 190,00 €)",
                    "darin enthaltene Umsatzsteuer:", "(inkl. Ust.)", "Betriebskostenabrechnung"});
    // The row has no heating amounts and kostenArt is 1, so the heating prepayment line must be
    // left out and not printed with a zero.
    EXPECT_FALSE(text.contains(QStringLiteral("Heizkosten-Vorauszahlungen"))) << "operating costs only";
}

TEST_F(StatementLayoutsTest, OwnersSeparateAndJointWithReserveShares)
{
    haus(893, 1, 2);
    for (const int knr : {200100, 200200})
        row(893, knr, knr == 200100 ? QStringLiteral("E.001.00") : QStringLiteral("E.002.00"),
            knr == 200100 ? QStringLiteral("Karl Eigner") : QStringLiteral("Erika Zweit"),
            QStringLiteral("HAUSGGES = 24000, HAUSGANT = 3600, WEG_ZUF_GES_SOLL = 800, ENTRL_ANTEIL = 45, HAUSGVZ = 3945, "
                           "HAUSGERG = 300, HGNEUVZ = 310, HGALT = 325"));
    // Eight lines of 450 give 3600, the same as HAUSGANT, so the table agrees with the total below
    // it.
    zeilen(893, 200100, 8, 450);
    zeilen(893, 200200, 8, 450);
    AbrDruckEinstellungen e;
    e.hausArt = 1;
    e.hausArtText = QStringLiteral("Objekt");
    e.bankText2 = QStringLiteral("Bankverbindung der Gemeinschaft: Volksbank, IBAN DE44 8609 5604 0000 9876 54");
    // The same account is printed in both letters. 701 goes with mode 2 and 703 with mode 3, and
    // the sum line checked at the end of the loop must appear only for the second.
    for (const int nr : {701, 703}) {
        e.modus = nr == 701 ? 2 : 3;
        const QString text = drucken(nr, 893, 200100, e);
        enthaelt(text, {"Hausgeldabrechnung", "Karl Eigner", "Gesamtkosten Objekt:", "24.000,00", "Summe Ihrer Kosten:", "3.600,00",
                        "Hausgeld-Vorauszahlungen:", "3.945,00", "Ihr Guthaben:",
                        "Ihre neue monatliche Hausgeldvorauszahlung (gerundet):", "310,00", "Volksbank"});
        // The owners' share heading over two lines of the table's heading.
        static const QRegularExpression anteil(QStringLiteral("Anteil *\\n[^\\n]*Eigentümer"));
        // The pattern asks for a line break between the two words, so a heading that stays on one
        // line does not pass.
        EXPECT_TRUE(anteil.match(text).hasMatch()) << nr << "\n" << text.toStdString();
        // The reserve line shows the share of the reserve charged with the costs, not the share of
        // the withdrawals.
        static const QRegularExpression ruecklage(QStringLiteral("darin Zuführung zur Instandhaltungsrücklage:\\s+(\\S+)"));
        // The first value after the caption is captured and compared. Searching the text for
        // "800,00" alone would also accept the amount in another place. If the caption is missing
        // the capture is empty and the comparison fails.
        EXPECT_EQ(ruecklage.match(text).captured(1), QStringLiteral("800,00")) << nr << "\n" << text.toStdString();
        // The owner's share of the withdrawals is credited in the result, so it has a line of its own.
        static const QRegularExpression entnahme(QStringLiteral("abzüglich Ihr Anteil an Entnahmen aus der Rücklage:\\s+(\\S+)"));
        EXPECT_EQ(entnahme.match(text).captured(1), QStringLiteral("45,00")) << nr << "\n" << text.toStdString();
        // Only the modes that add up the owner's shares print the sum line under them.
        EXPECT_EQ(text.contains(QStringLiteral("Summe:")), nr == 703) << nr << "\n" << text.toStdString();
    }
    // The joint letter 702 also uses mode 3. It is printed for the second owner, so the account
    // number has to select the right rows in a house with two statements.
    e.modus = 3;
    const QString joint = drucken(702, 893, 200200, e);
    enthaelt(joint, {"Erika Zweit", "Summe:", "3.600,00 €", "darin Zuführung zur Instandhaltungsrücklage:", "800,00 €",
                     "abzüglich Ihr Anteil an Entnahmen aus der Rücklage:", "45,00 €"});
    // Without withdrawals the line stays away.
    exec(QStringLiteral("UPDATE NKMASTER SET ENTRL_ANTEIL = 0 WHERE ONR = 893"));
    // The update before this reaches both owners of the house. Layout 701 belongs to mode 2, so
    // the mode left over from the joint letter is set back before printing.
    e.modus = 2;
    EXPECT_FALSE(drucken(701, 893, 200100, e).contains(QStringLiteral("Entnahmen")));
}

// The owners' statements of a run compute no new house money (only budget plans do): the row as the
// run leaves it prints no caption that promises one, neither in the separate nor in the joint mode.
TEST_F(StatementLayoutsTest, AStatementWithoutANewHouseMoneyPrintsNoLineForIt)
{
    haus(899, 2, 1);
    // HGNEUVZ is left out on purpose. The rest is consistent: prepayments of 3900 minus costs of
    // 3600 give the credit of 300.
    row(899, 200100, QStringLiteral("E.001.00"), QStringLiteral("Karl Eigner"),
        QStringLiteral("HAUSGGES = 24000, HAUSGANT = 3600, HAUSGVZ = 3900, HAUSGERG = 300"));
    zeilen(899, 200100, 3, 450);
    AbrDruckEinstellungen e;
    e.hausArt = 2;
    e.hausArtText = QStringLiteral("Haus");
    // Each layout is paired with the mode it is printed in.
    const struct
    {
        int nr, modus;
    } faelle[] = {{701, 2}, {702, 3}, {703, 3}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.nr);
        e.modus = f.modus;
        const QString text = drucken(f.nr, 899, 200100, e);
        enthaelt(text, {"Karl Eigner", "Ihr Guthaben:", "300,00", "Mit freundlichen Grüßen"});
        // Only the common word is searched, which covers the caption for the new amount as well as
        // the one for the old.
        EXPECT_FALSE(text.contains(QStringLiteral("Hausgeldvorauszahlung"))) << text.toStdString();
    }
}

TEST_F(StatementLayoutsTest, BudgetPlansShowPlannedCostsAndTheNewHouseMoney)
{
    haus(894, 1, 1);
    // The yearly share of 3960 divided by 12 is the new monthly amount of 330. The eight lines
    // below, at 495 each, add up to the same 3960.
    row(894, 200100, QStringLiteral("E.001.00"), QStringLiteral("Karl Eigner"),
        QStringLiteral("HAUSGGES = 26400, HAUSGANT = 3960, HGNEUVZ = 330, HGALT = 310"));
    zeilen(894, 200100, 8, 495);
    AbrDruckEinstellungen e;
    e.modus = 4;
    e.hausArt = 1;
    e.hausArtText = QStringLiteral("Objekt");
    // This setting goes with the line for the old monthly amount, the 310 from HGALT.
    e.widatenAlt = true;
    const QString ohneSpitze = drucken(704, 894, 200100, e);
    enthaelt(ohneSpitze, {"Wirtschaftsplan", "Gesamtausgaben Objekt - sonstige Einnahmen + Zuführungen Rücklagen:", "26.400,00",
                          "Ihr Anteil an den geplanten Kosten (Jahr):", "3.960,00",
                          "Ihre neue monatliche Hausgeldvorauszahlung (gerundet):", "330,00",
                          "Ihre alte monatliche Hausgeldvorauszahlung (gerundet):", "310,00"});
    EXPECT_FALSE(ohneSpitze.contains(QStringLiteral("Abrechnungsspitze")));
    // The second print changes mode, setting and layout together: 706 is printed in mode 5 with
    // the peak switched on, and the caption that 704 must not have is required here.
    e.modus = 5;
    e.spitzeAusweisen = true;
    const QString mitSpitze = drucken(706, 894, 200100, e);
    enthaelt(mitSpitze, {"Abrechnungsspitze aus dem Vorjahr:", "Neues Hausgeld monatlich", "Bisheriges Hausgeld monatlich"});
}

// The joint statement of a mixed house lists the association's bank accounts with their balances
// at the start and the end of the statement period, under the totals and before the closing text,
// only while "Bankkonten in der Abrechnung anzeigen" is ticked.
TEST_F(StatementLayoutsTest, TheJointStatementOfAMixedHouseListsTheAssociationsBanksWhenAsked)
{
    haus(896, 2, 1);
    row(896, 200100, QStringLiteral("E.001.00"), QStringLiteral("Karl Eigner"),
        QStringLiteral("HAUSGGES = 24000, HAUSGANT = 3600, HAUSGVZ = 3900, HAUSGERG = 300, HGNEUVZ = 310"));
    zeilen(896, 200100, 3, 450);
    // The two amounts are movements, not balances. The first account has to start at 5000 and end
    // at 5000 + 1234.56 = 6234.56; the second goes from 12000.50 down to 11750.50, so a decrease
    // is covered too.
    const struct
    {
        int nr, knr;
        const char* bez;
        const char* konto;
        double vorher, imJahr;
    } banken[] = {{8961, 1201, "Sparkasse Girokonto WEG", "1234567", 5000, 1234.56},
                  {8962, 1202, "Volksbank Rücklagenkonto", "7654321", 12000.5, -250}};
    for (const auto& b : banken) {
        exec(QStringLiteral("INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, BLZ, KONTO) VALUES (%1, 0, 'WEG', '%2', '86055592', '%3')")
                 .arg(b.nr)
                 .arg(QString::fromUtf8(b.bez), QString::fromUtf8(b.konto)));
        // This row ties the bank account to the house; the movements below refer to the bank's
        // number alone.
        exec(QStringLiteral("INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (896, %1, %2)").arg(b.nr).arg(b.knr));
        // Moved before the period and within it.
        exec(QStringLiteral("INSERT INTO BANKMONAT (BANKNR, MONAT, BETRAG) VALUES (%1, '2023-11-01', %2)").arg(b.nr).arg(b.vorher));
        exec(QStringLiteral("INSERT INTO BANKMONAT (BANKNR, MONAT, BETRAG) VALUES (%1, '2024-06-01', %2)").arg(b.nr).arg(b.imJahr));
    }
    AbrDruckEinstellungen e;
    e.modus = 3;
    e.hausArt = 2;
    e.hausArtText = QStringLiteral("Haus");
    // The period separates the two movements: November 2023 lies before it and makes the opening
    // balance, June 2024 lies within it and counts only for the closing balance.
    e.abrVon = QDate(2024, 1, 1);
    e.abrBis = QDate(2024, 12, 31);
    e.bankenAnzeigen = true;
    const QString mit = drucken(702, 896, 200100, e);
    enthaelt(mit, {"Bankkonten der Eigentümergemeinschaft", "Stand Beginn", "Stand Ende"});
    const QStringList zeilen = mit.split(u'\n');
    // Returns the first text line with the given name, with runs of spaces reduced to one. The
    // wide gaps between the columns in the PDF text then do not matter and the line can be
    // compared as a whole.
    const auto zeile = [&zeilen](const QString& bez) {
        for (const QString& z : zeilen)
            if (z.contains(bez))
                return z.simplified();
        return QString();
    };
    // Comparing the complete line ties account number, bank code and both balances to the right
    // bank; separate searches could find them in the other row.
    EXPECT_EQ(zeile(QStringLiteral("Sparkasse Girokonto WEG")),
              QStringLiteral("Sparkasse Girokonto WEG 1234567 / 86055592 5.000,00 6.234,56")) << mit.toStdString();
    EXPECT_EQ(zeile(QStringLiteral("Volksbank Rücklagenkonto")),
              QStringLiteral("Volksbank Rücklagenkonto 7654321 / 86055592 12.000,50 11.750,50")) << mit.toStdString();
    // indexOf gives -1 for a missing heading, and the first comparison then fails as well.
    const qsizetype liste = mit.indexOf(QStringLiteral("Bankkonten der Eigentümergemeinschaft"));
    EXPECT_GT(liste, mit.indexOf(QStringLiteral("Ihr Guthaben:"))) << "under the totals";
    EXPECT_LT(liste, mit.indexOf(QStringLiteral("Für Rückfragen"))) << "before the closing text";

    // The data stays the same and only the setting changes, so the list can disappear for no other
    // reason.
    e.bankenAnzeigen = false;
    const QString ohne = drucken(702, 896, 200100, e);
    enthaelt(ohne, {"Karl Eigner", "Ihr Guthaben:", "Für Rückfragen"});
    for (const char* t : {"Bankkonten der Eigentümergemeinschaft", "Sparkasse Girokonto WEG", "Volksbank Rücklagenkonto"})
        EXPECT_FALSE(ohne.contains(QString::fromUtf8(t))) << t;
}

// A cost type's name longer than its column wraps in the row, which grows with it, in every letter
// that lists the cost types; no text of the letter is cut at its box.
TEST_F(StatementLayoutsTest, LongCostTypeNamesWrapInsteadOfBeingCut)
{
    const QString langerName = QStringLiteral("Verbrauchserfassung Heizungen");
    haus(895, 1, 1);
    // The row carries the owner's and the tenant's amounts, so one account can be printed with the
    // tenants' letter 700 as well as with the owners' letters.
    row(895, 200100, QStringLiteral("E.001.00"), QStringLiteral("Karl Eigner"),
        QStringLiteral("HAUSGGES = 24000, HAUSGANT = 3600, HAUSGVZ = 3900, HAUSGERG = 300, HGNEUVZ = 310, HGALT = 325, "
                       "BKGES = 9600, BKANT = 1000, BKVZ = 1200, BKERG = 200, GESERG = 200"));
    zeilen(895, 200100, 3, 450);
    // 4001 is the KANRS of the second cost line written by zeilen(), so the long name stands
    // between two short ones.
    exec(QStringLiteral("UPDATE NKDETAIL SET KNAME = '%1' WHERE ONR = 895 AND KANRS = '4001'").arg(langerName));
    // The list pairs each shipped layout with the mode it is printed in. 702 and 703 share mode 3,
    // 704 and 705 share mode 4.
    const struct
    {
        int layout;
        int modus;
    } faelle[] = {{700, 1}, {701, 2}, {702, 3}, {703, 3}, {704, 4}, {705, 4}, {706, 5}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.layout);
        AbrDruckEinstellungen e;
        e.modus = f.modus;
        e.bewAusgabe = f.layout == 700;
        e.hausArt = f.layout == 700 ? 0 : 1;
        e.hausArtText = QStringLiteral("Objekt");
        std::shared_ptr<reports::PageSet> pages;
        const QString text = drucken(f.layout, 895, 200100, e, nullptr, &pages);
        // The loops below go through the pages, so a failed print has to end the test here.
        ASSERT_TRUE(pages);
        // The words are searched one at a time, because a wrapped name is split over two lines in
        // the PDF text.
        for (const QString& wort : langerName.split(u' '))
            EXPECT_TRUE(text.contains(wort)) << wort.toStdString() << "\n" << text.toStdString();
        for (const reports::ReportPage& page : pages->pages)
            for (const reports::PageItem& item : page.items) {
                // Only text items that are clipped to their box can lose part of a line, so the
                // others are passed over.
                if (item.kind != reports::PageItem::Kind::Text || !item.clip)
                    continue;
                for (const QString& line : item.lines)
                    EXPECT_LE(reports::TextMetrics::instance().width(item.font, line), item.rect.width() + 0.05)
                        << "cut: '" << line.toStdString() << "'";
            }
    }
}

// A cost type's name as long as a statement line holds (29 characters) stands on one line of the
// table in every letter, and the owners' share heading of the association's letters wraps inside
// the table's right edge ("Anteil" over "Eigentümer"); no text of the letter is cut.
TEST_F(StatementLayoutsTest, CostTypeNamesAsLongAsALineHoldsStayOnOneLine)
{
    const QStringList namen{QStringLiteral("Verbrauchserfassung / Heizung"), QStringLiteral("Instandhaltung / Gemeinschaft")};
    haus(890, 1, 1);
    row(890, 200100, QStringLiteral("E.001.00"), QStringLiteral("Karl Eigner"),
        QStringLiteral("HAUSGGES = 24000, HAUSGANT = 3600, HAUSGVZ = 3900, HAUSGERG = 300, HGNEUVZ = 310, HGALT = 325, "
                       "BKGES = 9600, BKANT = 1000, BKVZ = 1200, BKERG = 200, GESERG = 200"));
    // Large amounts make the number columns wide: 12345.67 * 6.62 already gives 81728.34 for the
    // house. The names have to fit on one line beside them.
    zeilen(890, 200100, 3, 12345.67);
    exec(QStringLiteral("UPDATE NKDETAIL SET KNAME = '%1' WHERE ONR = 890 AND KANRS = '4000'").arg(namen[0]));
    exec(QStringLiteral("UPDATE NKDETAIL SET KNAME = '%1' WHERE ONR = 890 AND KANRS = '4001'").arg(namen[1]));
    const struct
    {
        int layout;
        int modus;
    } faelle[] = {{700, 1}, {701, 2}, {702, 3}, {703, 3}, {704, 4}, {705, 4}, {706, 5}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.layout);
        AbrDruckEinstellungen e;
        e.modus = f.modus;
        e.bewAusgabe = f.layout == 700;
        e.hausArt = f.layout == 700 ? 0 : 1;
        e.hausArtText = QStringLiteral("Objekt");
        std::shared_ptr<reports::PageSet> pages;
        const QString text = drucken(f.layout, 890, 200100, e, nullptr, &pages);
        ASSERT_TRUE(pages);
        EXPECT_EQ(cutPrintedTexts(*pages), QStringList());
        // The printed lines are collected item by item, because the PDF text does not show which
        // lines belong to one box.
        QList<QStringList> texte;
        for (const reports::ReportPage& page : pages->pages)
            for (const reports::PageItem& item : page.items)
                if (item.kind == reports::PageItem::Kind::Text)
                    texte << item.lines;
        for (const QString& name : namen) {
            // An entry that consists of the name alone means that it was printed in one line. A
            // wrapped name would be an entry with two strings and would not be found.
            EXPECT_TRUE(texte.contains(QStringList{name})) << name.toStdString();
            EXPECT_TRUE(text.contains(name)) << name.toStdString() << "\n" << text.toStdString();
        }
        // 700 is the tenants' letter and has no owners' share column. In the others the heading
        // must break exactly between these two words.
        if (f.layout != 700) {
            EXPECT_TRUE(texte.contains(QStringList({QStringLiteral("Anteil"), QStringLiteral("Eigentümer")})));
        }
    }
}

// What a user sees of each kind of statement in the preview window on a 1024×768 screen: the first
// page of the letter, fitted to the window's width, with every text of the window in its space.
// The pictures are preview_<layout>.png in the screenshot folder.
TEST_F(StatementLayoutsTest, EachStatementShowsInThePreviewOnASmallScreen)
{
    haus(897, 0, 2);
    row(897, 100100, QStringLiteral("B.001.00"), QStringLiteral("Anna Müller"),
        QStringLiteral("BKGES = 9600, HKGES = 4800, BKANT = 1000, HKANT = 500, BKVZ = 1200, HKVZ = 600, BKERG = 200, HKERG = 100, "
                       "GESERG = 300, BKNEUVZ = 90, HKNEUVZ = 45"));
    // Eight lines of 125 add up to 1000, the tenant's BKANT.
    zeilen(897, 100100, 8, 125);
    haus(898, 1, 2);
    row(898, 200100, QStringLiteral("E.001.00"), QStringLiteral("Karl Eigner"),
        QStringLiteral("HAUSGGES = 24000, HAUSGANT = 3600, WEG_ZUF_GES_SOLL = 800, ENTRL_ANTEIL = 45, HAUSGVZ = 3945, "
                       "HAUSGERG = 300, HGNEUVZ = 310, HGALT = 325"));
    zeilen(898, 200100, 8, 450);
    // A case names the house and account too, because the tenants' letter and the owners' letters
    // are printed from different houses.
    struct Fall
    {
        int layout;
        int onr, knr;
        int modus;
        const char* titel;
    };
    for (const Fall& f : {Fall{700, 897, 100100, 1, "Betriebskostenabrechnung"}, Fall{701, 898, 200100, 2, "Hausgeldabrechnung"},
                          Fall{702, 898, 200100, 3, "Hausgeldabrechnung"}, Fall{704, 898, 200100, 4, "Wirtschaftsplan"}}) {
        SCOPED_TRACE(f.layout);
        AbrDruckEinstellungen e;
        e.modus = f.modus;
        // The remaining settings follow from the mode: 1 is the tenants' statement in the rented
        // house, the others print for the owners of house 898.
        e.bewAusgabe = f.modus == 1;
        e.hausArt = f.modus == 1 ? 0 : 1;
        e.hausArtText = f.modus == 1 ? QStringLiteral("Haus") : QStringLiteral("Objekt");
        e.neueVZAusweisen = true;
        e.widatenAlt = f.modus == 4;
        e.bankText1 = QStringLiteral("Bankverbindung: Sparkasse Leipzig, IBAN DE12 8605 5592 0000 1234 56");
        std::shared_ptr<reports::PageSet> seiten;
        // The text is checked before the window is opened, so a wrong letter is reported apart
        // from a fault in the preview.
        EXPECT_TRUE(drucken(f.layout, f.onr, f.knr, e, nullptr, &seiten).contains(QString::fromUtf8(f.titel)));
        ASSERT_TRUE(seiten);
        TPreviewForm vorschau(seiten);
        // The preview takes its screen's size when shown; this one is a small screen's.
        vorschau.show();
        // The size is set after show(), since showing the window would replace it. The zoom comes
        // last because it depends on the window's width.
        vorschau.resize(1024, 768);
        vorschau.zoomToWidth();
        EXPECT_TRUE(textsFit(&vorschau, QStringLiteral("preview_%1").arg(f.layout)));
        // The whole first page, for looking at the letter's table and closing lines.
        vorschau.show();
        // The window gets its small size again after the second show(), for the same reason as
        // before.
        vorschau.resize(1024, 768);
        vorschau.zoomToFit();
        vorschau.grab().save(screenshotDir() + u'/' + QStringLiteral("preview_%1").arg(f.layout) + QStringLiteral("_ganz.png"));
        vorschau.hide();
        // Zooming and showing the window again must leave the preview on the first page.
        EXPECT_EQ(vorschau.page(), 1);
    }
}

} // namespace
} // namespace kovaro::test
