// The reconciliation of reserves and assets after the statement run, and its distribution of the
// reserves over the units.

#include "rueck_fixture.h"

#include "association/ui/rap_list_dlg.h"
#include "association/ui/weg_abstimmung_dlg.h"
#include "association/weg_abstimmung.h"
#include "bookkeeping/dm_2.h"
#include "foundation/datasets/memory_dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/tvars.h"
#include "reports/bericht_kopf.h"
#include "reports/u1_dm.h"
#include "support/pdf_text.h"

#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <vector>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Arguments run year, month, day, so d(2026, 12, 28) is the 28.12.2026 of the printed texts.
QDate d(int y, int m, int t)
{
    return {y, m, t};
}

// Amounts are compared as text in German notation, such as 1.000,00 or -200,00, without a currency
// symbol; the window labels append the symbol themselves.
QString geld(const Money& m)
{
    return m.toString();
}

/// Whether one line of a printout holds all `teile` in this order (a text and its amount).
bool zeileMit(const QString& gedruckt, const std::vector<const char*>& teile)
{
    // pdftotext reads "ff" as one ligature; compatibility normalisation splits it again.
    for (const QString& zeile : gedruckt.normalized(QString::NormalizationForm_KC).split(u'\n')) {
        // Holds where the last text was found. The next search starts there, so a text that stands
        // only further left does not count, which is what ties an amount to the label before it.
        qsizetype ab = 0;
        bool alle = true;
        for (const char* teil : teile) {
            ab = zeile.indexOf(QString::fromUtf8(teil), ab);
            if (ab < 0) {
                alle = false;
                break;
            }
        }
        if (alle)
            return true;
    }
    // Reached when no single line holds all texts. Texts spread over two lines do not match, so a
    // label whose amount slipped into the next line fails the check.
    return false;
}

/// "text=amount" for each row, to compare a grid at a glance.
QString zeilen(const QList<WegAbstZeile>& grid)
{
    // Only text and amount go into the result. Group titles, group numbers and footers are not
    // part of it and need checks of their own.
    QStringList out;
    for (const WegAbstZeile& z : grid)
        out << z.text + u'=' + geld(z.betrag);
    return out.join(QStringLiteral(" | "));
}

// Adds up the row amounts only, ignoring betragFooter, so it can serve as an independent check of
// a total that the calculation carries in its footers.
Money summe(const QList<WegAbstZeile>& grid)
{
    Money s;
    for (const WegAbstZeile& z : grid)
        s += z.betrag;
    return s;
}

// Builds a complete association in the database and keeps the report data module alive for each
// test. Tests call weg() for the full set of figures, or the base class's wegHaus() where
// reserves, units or a statement run must be missing, and add further postings with buchen().
class WegAbstimmungTest : public RueckTest
{
protected:
    /// The report data module whose datasets the printouts read.
    void SetUp() override
    {
        // The base class goes first because dm(), from which the report module is built, belongs
        // to it. The global U1_DM is set last, when the module exists.
        RueckTest::SetUp();
        m_u1 = std::make_unique<TU1_DM>(dm());
        U1_DM = m_u1.get();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the global pointer is cleared before the module it points to is
        // destroyed, and the module goes before the base class takes down its own part.
        U1_DM = nullptr;
        m_u1.reset();
        RueckTest::TearDown();
    }
    /// Prints a shipped layout into the pictures folder and keeps a PNG of its first page to look at.
    static QString drucken(const QString& layout, const reports::BerichtKopf& kopf)
    {
        // This text is what the tests check. The image made below is only for looking at, and its
        // failure changes nothing in the result.
        const QString text = shippedLayoutText(layout, bilderOrdner(), kopf);
        // KOVARO_LAYOUT_OUT, when set, names the folder in which the PDF is looked up and the
        // image is written; otherwise it is the pictures folder.
        const QString ordner = qEnvironmentVariable("KOVARO_LAYOUT_OUT", bilderOrdner());
        const QString pdf = ordner + u'/' + QFileInfo(layout).baseName() + QStringLiteral(".pdf");
        // With -singlefile pdftoppm writes only one page and adds no page number, so 867.qr2
        // becomes layout_867.png. The exit code is not looked at: a machine without pdftoppm still
        // runs the test.
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                                      QStringLiteral("-singlefile"), pdf,
                                                      ordner + QStringLiteral("/layout_") + QFileInfo(layout).baseName()});
        return text;
    }
    static inline int s_bank = 0; ///< the asset account of the house built last (one per house)
    std::unique_ptr<TU1_DM> m_u1;

    /// A posting with explicit value date; the bank number is set on a side of account 1200.
    static int buchen(int onr, int ksoll, int khaben, const QString& betrag, const QDate& datum, const QDate& wdatum,
                      const QString& text, int lbnr = 0)
    {
        // The number comes from the database generator, so postings of several houses and tests do
        // not collide. It is also used as the document number and returned, so that a caller can
        // refer to the posting.
        const int bnr = int(mainConn().nextGeneratorValue(QStringLiteral("BUCHUNG_BNR_GEN")));
        // Both sides get the same house through %2. All strings go in with one arg() call, so a
        // percent sign in the text is not taken for a placeholder. The text stands between single
        // quotes and must not contain one. A bank number is written only on a side with account
        // 1200, and an lbnr of 0 becomes NULL, meaning no collective payment.
        exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, ONRHABEN, KSOLL, KHABEN, DATUM, WDATUM, BETRAG, TEXT, "
                            "BELEGNR, BANKNRSOLL, BANKNRHABEN, LBNR) VALUES (%1, %2, %2, %3, %4, '%5', '%6', %7, '%8', %1, %9, "
                            "%10, %11)")
                 .arg(bnr)
                 .arg(onr)
                 .arg(ksoll)
                 .arg(khaben)
                 .arg(datum.toString(Qt::ISODate), wdatum.toString(Qt::ISODate), betrag, text,
                      ksoll == 1200 ? QString::number(s_bank) : QStringLiteral("NULL"),
                      khaben == 1200 ? QString::number(s_bank) : QStringLiteral("NULL"),
                      lbnr ? QString::number(lbnr) : QStringLiteral("NULL")));
        mainConn().commitRetaining();
        return bnr;
    }

    // Creates a unit and its share under key 52. The share hangs on the owner account 200000 + 100
    // * enr, so unit 1 is 200100 and unit 3 is 200300, the same accounts the statement run below
    // uses. s52 goes into the SQL as a bare number and therefore needs a decimal point, not a
    // comma.
    static void einheit(int onr, int enr, const QString& s52)
    {
        exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR, EBEZ) VALUES (%1, %2, 'Whg. %2')").arg(onr).arg(enr));
        // UPDATE OR INSERT works whether or not the account already has a row of shares, and
        // leaves its other keys alone.
        exec(QStringLiteral("UPDATE OR INSERT INTO ANTEILE (ONR, KNR, S52) VALUES (%1, %2, %3) MATCHING (ONR, KNR)")
                 .arg(onr)
                 .arg(200000 + 100 * enr)
                 .arg(s52));
    }

    // Writes the result of a statement run for 2026 directly into its tables instead of running
    // one. Costs, prepayments, credits and the rounding difference in the tests all come from
    // these rows, so a change here moves the expected figures of several tests.
    static void abrechnungslauf(int onr)
    {
        // HAUSGGES is the total of the house and stands in both units' rows, so it counts once:
        // 10000. The other columns are per unit and add up: 700 + 500 = 1200 paid into the
        // reserve, 100 taken from it, 6000 + 4500 = 10500 prepaid.
        exec(QStringLiteral("INSERT INTO NKMASTER (ONR, KNR, ABRVON, ABRBIS, HAUSGGES, WEG_ZUF_GES_SOLL, ENTRL_ANTEIL, "
                            "HAUSGVZ) VALUES (%1, 200100, '2026-01-01', '2026-12-31', 10000, 700, 100, 6000)")
                 .arg(onr));
        exec(QStringLiteral("INSERT INTO NKMASTER (ONR, KNR, ABRVON, ABRBIS, HAUSGGES, WEG_ZUF_GES_SOLL, ENTRL_ANTEIL, "
                            "HAUSGVZ) VALUES (%1, 200300, '2026-01-01', '2026-12-31', 10000, 500, 0, 4500)")
                 .arg(onr));
        // The distributed costs are 6000 + 3999.99 = 9999.99, one cent short of the 10000 in
        // NKMASTER. That cent is the rounding difference expected in the fourth grid. NR is built
        // from the house number so that the rows of two houses differ.
        exec(QStringLiteral("INSERT INTO NKDETAIL (NR, ONR, KBRUTTOANTEIL) VALUES (%2, %1, 6000)").arg(onr).arg(onr * 10 + 1));
        exec(QStringLiteral("INSERT INTO NKDETAIL (NR, ONR, KBRUTTOANTEIL) VALUES (%2, %1, 3999.99)").arg(onr).arg(onr * 10 + 2));
        // Credits of 400 and 100 for the two owners, together the 500 which the association owes
        // and which appears as a liability.
        exec(QStringLiteral("INSERT INTO NKGUTNA (ONR, KNR, GESERG) VALUES (%1, 200100, 400)").arg(onr));
        exec(QStringLiteral("INSERT INTO NKGUTNA (ONR, KNR, GESERG) VALUES (%1, 200300, 100)").arg(onr));
    }

    /// The fixture association: two positions (the first ticks "Zinsen", the second "ZASt"), three
    /// reserve bank accounts of which one stands at 0 at both ends, two units, the statement run of
    /// 2026, accounts of classes 24 and 27 and a bank posting across the year end.
    int weg()
    {
        const int onr = wegHaus();
        const int p1 = erstePosition(onr);
        const int p2 = position(onr, QStringLiteral("Instandhaltung Dach"), 0, 0, 0);
        // The end balance is set on purpose apart from the movements: 1000 + 500 - 200 + 10 - 3 is
        // 1307, but ENDSTAND is 1310. So the tests show whether a total is read from the stored
        // balance or added up from the rows.
        exec(QStringLiteral("UPDATE RUECKPOS SET POS1NAME='Zinsen', POS1CHECK='J', POS2NAME='ZASt', POS2CHECK='N', "
                            "POS3NAME='', POS3CHECK='J', USCHL=NULL, ANFSTAND=1000, ZUF=500, ENTN=-200, POS1=10, POS2=-3, "
                            "ENDSTAND=1310 WHERE NR=%1")
                 .arg(p1));
        // Ticks the opposite kind from the first position, which tells apart code that follows the
        // first position's ticks from code that follows each position's own.
        exec(QStringLiteral("UPDATE RUECKPOS SET POS1NAME='Zinsen', POS1CHECK='N', POS2NAME='ZASt', POS2CHECK='J', "
                            "USCHL=40, ANFSTAND=0, ZUF=2000, ENTN=0, POS1=4, POS2=-1, ENDSTAND=1999 WHERE NR=%1")
                 .arg(p2));
        const int b1 = bestandskonto(onr, p1, 1210, QStringLiteral("Tagesgeld"));
        const int b2 = bestandskonto(onr, p1, 1220, QStringLiteral("Festgeld"));
        const int b3 = bestandskonto(onr, p2, 1230, QStringLiteral("Bausparen"));
        // This bank account ends at 1307 while its position ends at 1310, so the total by bank and
        // the total by books cannot be mistaken for each other.
        exec(QStringLiteral("UPDATE RUECKBKT SET BEZ2='Sparkasse', ANFSTAND=1000, ZUF=500, ENTN=-200, POS1=10, POS2=-3, "
                            "ENDSTAND=1307 WHERE NR=%1")
                 .arg(b1));
        // Had 100 in and 100 out, yet starts and ends at 0. Movements alone do not bring an
        // account into the first grid.
        exec(QStringLiteral("UPDATE RUECKBKT SET ANFSTAND=0, ZUF=100, ENTN=-100, ENDSTAND=0 WHERE NR=%1").arg(b2));
        // Starts at 0 but ends at 2004, so it is listed: only 0 at both ends leaves an account
        // out.
        exec(QStringLiteral("UPDATE RUECKBKT SET ANFSTAND=0, ZUF=2000, POS1=4, ENDSTAND=2004 WHERE NR=%1").arg(b3));

        einheit(onr, 1, QStringLiteral("875"));
        einheit(onr, 3, QStringLiteral("125"));
        abrechnungslauf(onr);

        // A fresh bank number for this house, kept in s_bank because buchen() writes it into
        // postings on 1200. It has to be set before the first such posting; otherwise that posting
        // would carry the bank of an earlier house.
        s_bank = int(num(QStringLiteral("SELECT MAX(NR) + 1 FROM BANKEN")));
        exec(QStringLiteral("INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG) VALUES (%1, 0, 'Giro', 'Sparkasse')").arg(s_bank));
        // Removes the bank links that the house already has, so that account 1200 with the new
        // bank is its only one.
        exec(QStringLiteral("DELETE FROM OBJBANKEN WHERE ONR=%1").arg(onr));
        exec(QStringLiteral("INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (%1, %2, 1200)").arg(onr).arg(s_bank));
        exec(QStringLiteral("UPDATE KONTEN SET BANKNR=%2 WHERE ONR=%1 AND KNR=1200").arg(onr).arg(s_bank));
        // RLPOS ties an account to a reserve position. Accounts 1210, 1220 and 1230 are thereby
        // reserve accounts, whose postings are never accruals.
        exec(QStringLiteral("UPDATE KONTEN SET RLPOS=%2 WHERE ONR=%1 AND KNR IN (1210, 1220)").arg(onr).arg(p1));
        exec(QStringLiteral("UPDATE KONTEN SET RLPOS=%2 WHERE ONR=%1 AND KNR=1230").arg(onr).arg(p2));
        konto(onr, 4000, 1, QStringLiteral("Versicherung"));
        konto(onr, 1600, 24, QStringLiteral("Forderungen"));
        konto(onr, 1700, 27, QStringLiteral("Verbindlichkeiten"));
        konto(onr, 1710, 27, QStringLiteral("RL-Verbindlichkeit"));
        // Like 1700 a class-27 account, but tied to a position. The 70 posted to it below must
        // therefore not show up among the assets.
        exec(QStringLiteral("UPDATE KONTEN SET RLPOS=%2 WHERE ONR=%1 AND KNR=1710").arg(onr).arg(p1));
        mainConn().commitRetaining();

        // Together with the next posting this gives the bank balance: 5000 - 100 = 4900.
        buchen(onr, 1200, 200100, QStringLiteral("5000"), d(2026, 6, 1), d(2026, 6, 1), QStringLiteral("Hausgeld"));
        // The accrual: posted on 28.12.2026 and so already taken off the bank balance, but with a
        // value date in 2027. The reconciliation adds the 100 back as a claim.
        buchen(onr, 4000, 1200, QStringLiteral("100"), d(2026, 12, 28), d(2027, 1, 2), QStringLiteral("Versicherung 2027"));
        buchen(onr, 1600, 4000, QStringLiteral("300"), d(2026, 11, 1), d(2026, 11, 1), QStringLiteral("Erstattung"));
        buchen(onr, 4000, 1700, QStringLiteral("250"), d(2026, 11, 2), d(2026, 11, 2), QStringLiteral("Rechnung offen"));
        buchen(onr, 4000, 1710, QStringLiteral("70"), d(2026, 11, 3), d(2026, 11, 3), QStringLiteral("Reserve offen"));
        return onr;
    }
};

// Two whole numbers are shown without decimals or thousands separators. As soon as either number
// has a fraction, both get two decimals and German separators, as in 10,00/12,50. A total of 0 has
// to give a text as well.
TEST_F(WegAbstimmungTest, AnteilTexte)
{
    const struct
    {
        double anteil, gesamt;
        const char* text;
    } faelle[] = {
        {125, 1000, "125/1000stel"},
        {12.5, 100, "12,50/100,00stel"},
        {10, 12.5, "10,00/12,50stel"},
        {1234.5, 10000, "1.234,50/10.000,00stel"},
        {0, 0, "0/0stel"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(WegAnteilText(f.anteil, f.gesamt).toStdString(), f.text) << f.anteil << '/' << f.gesamt;
}

// The position has balances of 100 here, but without a statement run there is no period to
// reconcile, so the reserves stay out as well. The result label still has a text, the one for a
// credit.
TEST_F(WegAbstimmungTest, OhneAbrechnungslaufBleibtAllesLeer)
{
    const int onr = wegHaus();
    exec(QStringLiteral("UPDATE RUECKPOS SET ANFSTAND=100, ENDSTAND=100 WHERE ONR=%1").arg(onr));
    const WegAbstimmung a = WegAbstimmungBerechnen(mainConn(), *DM_2, onr);
    EXPECT_FALSE(a.hatAbrechnung);
    EXPECT_TRUE(a.grid1.isEmpty() && a.grid2.isEmpty() && a.grid3.isEmpty() && a.grid4.isEmpty());
    EXPECT_TRUE(a.verteilung.isEmpty());
    EXPECT_TRUE(a.druckZeilen().isEmpty());
    EXPECT_EQ(a.ergebnisLabel().toStdString(), "Guthaben aus Abrechnung");
}

TEST_F(WegAbstimmungTest, GruppenUndSummen)
{
    const int onr = weg();
    const WegAbstimmung a = WegAbstimmungBerechnen(mainConn(), *DM_2, onr);
    ASSERT_TRUE(a.hatAbrechnung);
    // The key date is the day after the period's end, not the end itself.
    EXPECT_EQ(a.stichtag, d(2027, 1, 1));

    // Only "Zinsen" is shown: the first position ticks it; "ZASt" is ticked only by the second and
    // kind 3 is ticked without a name. The account standing at 0 at both ends is left out.
    EXPECT_EQ(zeilen(a.grid1).toStdString(),
              "Kontostand am 01.01.2026=1.000,00 | Zuführung=500,00 | Entnahme=-200,00 | Zinsen=10,00 | "
              "Kontostand am 31.12.2026=1.307,00 | Kontostand am 01.01.2026=0,00 | Zuführung=2.000,00 | Zinsen=4,00 | "
              "Kontostand am 31.12.2026=2.004,00");
    // The title joins the account's name with its BEZ2, which only the first account has been
    // given here.
    EXPECT_EQ(a.grid1.first().groupTitel.toStdString(), "Tagesgeld Sparkasse");
    // Sub-groups number the accounts shown, not those stored: the omitted Festgeld uses no number,
    // so Bausparen is 2 and the position table goes on with 3.
    EXPECT_EQ(a.grid1.first().ugroup, 1);
    EXPECT_EQ(a.grid1.last().ugroup, 2);
    // 1307 + 2004, the stored end balances. The rows shown for Tagesgeld would add up to 1310,
    // because the -3 of "ZASt" has no row.
    EXPECT_EQ(a.ruecklagenBank, Money::fromCents(331100));
    for (const WegAbstZeile& z : a.grid1)
        EXPECT_EQ(z.betragFooter, a.ruecklagenBank);

    EXPECT_EQ(zeilen(a.grid2).toStdString(),
              "Stand Rücklagen 01.01.2026=1.000,00 | Zuführung=2.500,00 | Entnahme=-200,00 | Zinsen=14,00");
    // 1310 + 1999, again the stored end balances of the positions. The four rows above add up to
    // 3314.
    EXPECT_EQ(a.ruecklagenBuch, Money::fromCents(330900));
    EXPECT_EQ(a.grid2.first().ugroup, 3);

    // Bank: 5000 in, 100 out on 28.12. The class-27 account of a position is not an asset; the
    // other is listed with its sign reversed.
    EXPECT_EQ(zeilen(a.grid3).toStdString(),
              "Stand Tagesgeld=1.307,00 | Stand Bausparen=2.004,00 | Stand Sparkasse=4.900,00 | Stand Forderungen=300,00 | "
              "Stand Verbindlichkeiten=-250,00");
    EXPECT_EQ(zeilen(a.grid4).toStdString(),
              "Verbindlichkeit (Guthaben aus Abrechnung 2026)=-500,00 | Forderung (Versicherung 2027)=100,00 | "
              "Rundungsdifferenz aus Abrechnung=0,01");
    // Checked twice: against the rows, and below against the written-out figures, so that a row
    // missing from both the grid and the total is still noticed.
    EXPECT_EQ(a.vermoegen, summe(a.grid3) + summe(a.grid4));
    EXPECT_EQ(a.vermoegen, Money::fromCents(1307'00 + 2004'00 + 4900'00 + 300'00 - 250'00 - 500'00 + 100'00 + 1));
    // The third and fourth grid are one group on the printout and share one total. If their group
    // numbers or footers differed, the layout would split them.
    for (const WegAbstZeile& z : a.grid3 + a.grid4) {
        EXPECT_EQ(z.group, 3);
        EXPECT_EQ(z.ugroup, 4);
        EXPECT_EQ(z.betragFooter, a.vermoegen);
    }

    // Statement box: costs 10000 + (1200 - 100), prepayments 10500, a credit of 500.
    EXPECT_EQ(a.kosten, Money::fromCents(11100'00));
    EXPECT_EQ(a.vorauszahlungen, Money::fromCents(10500'00));
    EXPECT_EQ(a.ergebnisLabel().toStdString(), "Guthaben aus Abrechnung");
    const QList<WegAbstZeile> druck = a.druckZeilen();
    // The printed rows are the four grids one after the other, followed by two rows of the
    // statement box: costs and prepayments.
    ASSERT_EQ(druck.size(), a.grid1.size() + a.grid2.size() + a.grid3.size() + a.grid4.size() + 2);
    EXPECT_EQ(druck.last().text.toStdString(), "Vorauszahlungen der Eigentümer");
    EXPECT_EQ(druck.last().betrag, Money::fromCents(-10500'00));
    // The prepayments are printed with a minus, so the footer is 11100 - 10500 = 600.
    EXPECT_EQ(druck.last().betragFooter, Money::fromCents(600'00));
    EXPECT_EQ(druck.last().groupTitel.toStdString(), "Abrechnungszeitraum 01.01.2026 - 31.12.2026");

    // The dataset must get one row for each printed row, since the layout reads only the dataset.
    MemoryDataset ds;
    WegVermoegenFuellen(ds, a);
    EXPECT_EQ(ds.rowCount(), int(druck.size()));
}

// Neither position names an owners' key at first, one having NULL and the other 40, and both are
// distributed by key 52. The rows run position by position and within each by unit, so index 1 is
// unit 3 of the first position and index 3 unit 3 of the second.
TEST_F(WegAbstimmungTest, VerteilungNachSchluessel52)
{
    const int onr = weg();
    const WegAbstimmung a = WegAbstimmungBerechnen(mainConn(), *DM_2, onr);
    ASSERT_EQ(a.verteilung.size(), 4);
    QStringList whg;
    for (const WegVerteilungZeile& z : a.verteilung)
        whg << z.whg;
    EXPECT_EQ(whg.join(u'|').toStdString(), "WE 1 875/1000stel|WE 3 125/1000stel|WE 1 875/1000stel|WE 3 125/1000stel");
    const WegVerteilungZeile& z = a.verteilung[1];
    // A row carries the whole balance of the position next to the unit's share. The unit's part,
    // 1310 * 125 / 1000 = 163,75, is seen on the printout.
    EXPECT_EQ(z.rueckL, Money::fromCents(1310'00));
    EXPECT_EQ(z.gesMea, 1000);
    EXPECT_EQ(z.posName[0].toStdString(), "Zinsen");
    EXPECT_TRUE(z.posName[1].isEmpty()) << "ZASt is not ticked in the first position";
    // Here each position follows its own ticks, unlike the first grid, where "ZASt" is missing
    // although the second position ticks it.
    EXPECT_EQ(a.verteilung[3].posName[1].toStdString(), "ZASt");
    EXPECT_EQ(a.verteilung[3].pos[1], Money::fromCents(-100));
    EXPECT_TRUE(a.verteilung[3].posName[0].isEmpty());

    // A key of the owners is used as it stands, and a share of 12,5 shows with decimals.
    exec(QStringLiteral("UPDATE RUECKPOS SET USCHL=55 WHERE ONR=%1").arg(onr));
    // 12.5 + 87.5 gives a total of 100. That total is whole, but the fraction in one share is
    // enough to show both numbers with decimals.
    exec(QStringLiteral("UPDATE ANTEILE SET S55 = CASE WHEN KNR=200300 THEN 12.5 ELSE 87.5 END WHERE ONR=%1").arg(onr));
    const WegAbstimmung b = WegAbstimmungBerechnen(mainConn(), *DM_2, onr);
    ASSERT_FALSE(b.verteilung.isEmpty());
    EXPECT_EQ(b.verteilung[1].whg.toStdString(), "WE 3 12,50/100,00stel");

    MemoryDataset ds;
    WegVerteilungFuellen(ds, b);
    EXPECT_EQ(ds.rowCount(), 4);
}

// An accrual is a posting on the bank whose posting date and value date lie on different sides of
// the period's end, in either direction. The posting from weg() is the first of the two expected.
TEST_F(WegAbstimmungTest, Rechnungsabgrenzung)
{
    const int onr = weg();
    // Value date before the end, posting date after it, on the debit side of the bank: an income of
    // the next year booked in this one.
    buchen(onr, 1200, 200300, QStringLiteral("40"), d(2027, 1, 3), d(2026, 12, 30), QStringLiteral("Hausgeld Januar"));
    // On a reserve bank account: never an accrual.
    buchen(onr, 1210, 4000, QStringLiteral("9"), d(2026, 12, 30), d(2027, 1, 4), QStringLiteral("Zins Reserve"));
    // Both dates on one side: none.
    buchen(onr, 4000, 1200, QStringLiteral("11"), d(2026, 12, 1), d(2026, 12, 2), QStringLiteral("Dezember"));
    const QList<RapBuchung> rap = RapBuchungenLesen(mainConn(), onr, d(2026, 12, 31));
    ASSERT_EQ(rap.size(), 2);
    EXPECT_EQ(rap[0].text.toStdString(), "Versicherung 2027");
    EXPECT_EQ(rap[0].betrag, Money::fromCents(100'00));
    EXPECT_EQ(RapGegenkonto(rap[0]), 4000);
    // The amount is positive although this is money coming in. The direction follows from the side
    // on which the bank stands, not from the sign.
    EXPECT_EQ(rap[1].betrag, Money::fromCents(40'00));
    EXPECT_EQ(RapGegenkonto(rap[1]), 200300) << "the bank is on the debit side: the statement of the credit account";
}

// There is a statement run, but with costs of 0, no credits and no accrual. Rows of 0 must then be
// left out of the fourth grid instead of being listed with 0,00.
TEST_F(WegAbstimmungTest, LeereGruppe4)
{
    const int onr = wegHaus();
    exec(QStringLiteral("INSERT INTO NKMASTER (ONR, KNR, ABRVON, ABRBIS, HAUSGGES) VALUES (%1, 200100, '2026-01-01', "
                        "'2026-12-31', 0)")
             .arg(onr));
    const WegAbstimmung a = WegAbstimmungBerechnen(mainConn(), *DM_2, onr);
    EXPECT_TRUE(a.hatAbrechnung);
    EXPECT_TRUE(a.grid4.isEmpty()) << zeilen(a.grid4).toStdString();
    EXPECT_TRUE(a.grid1.isEmpty());
    EXPECT_EQ(a.ergebnisLabel().toStdString(), "Guthaben aus Abrechnung");
}

// A posting with a collector number opens the collective payment, any other opens itself. Giving
// the collector the same number as an ordinary posting shows whether the list mixes the two up,
// both when opening and when finding the current row again.
TEST_F(WegAbstimmungTest, SammlerteilOeffnetDenSammler)
{
    const int onr = weg();
    const int versicherung =
        int(num(QStringLiteral("SELECT BNR FROM BUCHUNG WHERE ONRSOLL=%1 AND TEXT='Versicherung 2027'").arg(onr)));
    // A part of a collective payment whose collector number happens to equal the other posting's number.
    buchen(onr, 4000, 1200, QStringLiteral("150"), d(2026, 12, 28), d(2027, 1, 3), QStringLiteral("Sammler Teil"), versicherung);
    TRAPListDlg rap;
    rap.Haus = onr;
    rap.Periodenende = d(2026, 12, 31);
    int bearbeitet = 0, sammler = 0;
    // The hooks stand in for the windows and note the number they are called with. The edit hook
    // also returns it.
    rap.EditBuchung = [&](int bnr) { return bearbeitet = bnr; };
    rap.SammlerZeigen = [&](int lbnr) { sammler = lbnr; };
    rap.Laden();
    ASSERT_EQ(rap.Buchungen().size(), 2);
    ASSERT_EQ(rap.Buchungen()[0].text.toStdString(), "Sammler Teil");
    // Loading alone does not count as a change; the owner of the list uses this flag to decide on
    // rebuilding.
    EXPECT_FALSE(rap.Geaendert);

    rap.SetAktuelleZeile(0);
    rap.AendernBtn->click();
    EXPECT_EQ(sammler, versicherung);
    EXPECT_EQ(bearbeitet, 0);
    // Opening the collector already counts as a change, as its hook returns nothing that could
    // tell whether something was altered.
    EXPECT_TRUE(rap.Geaendert);
    EXPECT_EQ(rap.AktuelleZeile(), 0) << "the collector stays current, not the posting of the same number";

    rap.SetAktuelleZeile(1);
    rap.AendernBtn->click();
    EXPECT_EQ(bearbeitet, versicherung);
    EXPECT_EQ(rap.AktuelleZeile(), 1);
}

// Counts group headings and the rows directly beneath them. A grid without headings has its rows
// at the top level, where they count the same way.
int zeilenIn(const QTreeWidget* g)
{
    int n = 0;
    for (int i = 0; i < g->topLevelItemCount(); ++i)
        n += 1 + g->topLevelItem(i)->childCount();
    return n;
}

// Without an owners' statement as the house's last run nothing is reconciled, and the window says
// which run took its place and which to repeat.
TEST_F(WegAbstimmungTest, FensterOhneAbrechnungslauf)
{
    const struct
    {
        const char* fall;
        // A ready list of values for KNR, ABRVON, ABRBIS and SPITZEAUSW, put into the INSERT as it
        // stands. Owner account 200100 with 'N' is reported as a budget, account 100100 as a
        // residents' statement.
        const char* nkmaster; ///< the last run's row, none when empty
        const char* meldung;
    } faelle[] = {
        {"kein Lauf", "", "Bitte zuerst die WEG-Abrechnung für alle Eigentümer durchführen"},
        {"Wirtschaftsplan", "200100, '2027-01-01', '2027-12-31', 'N'",
         "Zuletzt wurde für dieses Haus ein Wirtschaftsplan berechnet. Die Abstimmung liest die WEG-Abrechnung: Bitte erstellen Sie "
         "zuerst die WEG-Abrechnung für alle Eigentümer erneut (Schritt 1)."},
        {"Bewohner", "100100, '2026-01-01', '2026-12-31', NULL",
         "Zuletzt wurde für dieses Haus die Abrechnung der Bewohner erstellt. Die Abstimmung liest die WEG-Abrechnung"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        const int onr = wegHaus(2);
        if (*f.nkmaster)
            exec(QStringLiteral("INSERT INTO NKMASTER (ONR, KNR, ABRVON, ABRBIS, SPITZEAUSW) VALUES (%1, %2)")
                     .arg(onr)
                     .arg(QString::fromUtf8(f.nkmaster)));
        // Messages of the previous case would otherwise still be counted, and exactly one is
        // expected for each.
        messages->clear();
        TWEGAbstimmungDlg dlg;
        dlg.show();
        ASSERT_EQ(messages->texts().size(), 1);
        // Only the beginning is compared, because the text for the residents is given here in
        // part.
        EXPECT_TRUE(messages->texts()[0].startsWith(QString::fromUtf8(f.meldung))) << messages->texts()[0].toStdString();
        EXPECT_EQ(dlg.Grid1->topLevelItemCount() + dlg.Grid2->topLevelItemCount() + dlg.Grid3->topLevelItemCount() +
                      dlg.Grid4->topLevelItemCount(),
                  0);
        EXPECT_TRUE(dlg.VermoegenLabel->text().isEmpty());
        EXPECT_FALSE(dlg.DruckenBtn->isEnabled());
        EXPECT_FALSE(dlg.RapBtn->isEnabled());
        dlg.reject();
    }
}

TEST_F(WegAbstimmungTest, FensterZeigtUndDruckt)
{
    const int onr = weg();
    // Country and currency symbol are set before the window is created, as its labels, the
    // printouts and the accrual list are all expected to show sFr.
    Vars->Land = 3;
    Vars->GeldSymbol = QStringLiteral("sFr");
    TWEGAbstimmungDlg dlg;
    QStringList arten;
    std::vector<reports::BerichtKopf> koepfe;
    QStringList gedruckt;
    // Takes the place of real printing: notes the report type and its head, and renders the
    // matching shipped layout to text for the checks below.
    dlg.BerichtDrucken = [&](const QString& typ, const reports::BerichtKopf& kopf) {
        arten << typ;
        koepfe.push_back(kopf);
        gedruckt << drucken(typ == u"TWEGVermoegen" ? QStringLiteral("867.qr2") : QStringLiteral("868.qr2"), kopf);
    };
    dlg.resize(1024, 768);
    dlg.show();
    EXPECT_TRUE(messages->texts().isEmpty());
    EXPECT_EQ(dlg.windowTitle().toStdString(), "WEG Abstimmung Rücklagen / Vermögen lt. Abrechnung vom 01.01.2026 bis 31.12.2026");
    // Two account headings and nine rows; the omitted Festgeld has neither.
    EXPECT_EQ(zeilenIn(dlg.Grid1), 2 + 9);
    EXPECT_EQ(zeilenIn(dlg.Grid4), 3);
    EXPECT_EQ(dlg.Summe1Label->text().toStdString(), "3.311,00 sFr");
    EXPECT_EQ(dlg.VermoegenLabel->text().toStdString(), "7.861,01 sFr");
    EXPECT_EQ(dlg.ErgebnisLabel->text().toStdString(), "500,00 sFr");
    dlg.grab().save(bilderOrdner() + QStringLiteral("/weg_abstimmung_dlg.png"));

    // The button prints the reconciliation, its menu also the distribution over the units.
    ASSERT_TRUE(dlg.DruckenBtn->isEnabled());
    EXPECT_TRUE(dlg.DruckenBtn->toolTip().isEmpty());
    dlg.DruckenBtn->click();
    // The second menu entry is the distribution. The order of the menu matters here, since the
    // entry is taken by its index.
    dlg.DruckenBtn->menu()->actions().at(1)->trigger();
    ASSERT_EQ(arten, (QStringList{QStringLiteral("TWEGVermoegen"), QStringLiteral("TWEGVermoegenEig")}));
    EXPECT_EQ(koepfe[0].titel.toStdString(), "Abstimmung Rücklagen / Vermögen der WEG zum 31.12.2026");
    EXPECT_EQ(koepfe[1].titel.toStdString(), "Rücklagenverteilung auf Wohneinheiten zum 31.12.2026");
    EXPECT_TRUE(koepfe[0].haus.startsWith(QStringLiteral("WEG ")));
    // Refers into the list of printouts, so these checks must come before the accrual list appends
    // its own page.
    const QString& abstimmung = gedruckt[0];
    for (const auto& teile : std::vector<std::vector<const char*>>{
             {"Abstimmung Rücklagen / Vermögen der WEG zum 31.12.2026"},
             {"Alle Beträge in sFr"},
             {"Geldanlagen (Rücklagen)"},
             {"Tagesgeld Sparkasse"},
             {"Kontostand am 01.01.2026", "1.000,00"},
             {"Entnahme", "-200,00"},
             {"Kontostand am 31.12.2026", "2.004,00"},
             {"Stand 31.12.2026", "3.311,00"},
             {"Abstimmung der Rücklage"},
             {"Zuführung", "2.500,00"},
             {"Stand Rücklagen 31.12.2026", "3.309,00"},
             {"Vermögen der WEG"},
             {"Das o. g. Vermögen der WEG setzt sich aus folgenden Werten/Positionen zusammen:"},
             {"Stand Sparkasse", "4.900,00"},
             {"Stand Verbindlichkeiten", "-250,00"},
             {"Verbindlichkeit (Guthaben aus Abrechnung 2026)", "-500,00"},
             {"Forderung (Versicherung 2027)", "100,00"},
             {"Rundungsdifferenz aus Abrechnung", "0,01"},
             {"Abgestimmtes Vermögen", "7.861,01"},
             {"Abrechnungszeitraum 01.01.2026 - 31.12.2026"},
             {"Kosten im Abrechnungszeitraum", "11.100,00"},
             {"Vorauszahlungen der Eigentümer", "-10.500,00"},
             {"Guthaben aus Abrechnung", "600,00"},
             {"* evtl. Rundungsdifferenzen siehe Umlagekontroll-Liste"},
             {"Seite 1 von 1"}})
        EXPECT_TRUE(zeileMit(abstimmung, teile)) << teile.front() << "\n" << abstimmung.toStdString();
    EXPECT_FALSE(abstimmung.contains(QStringLiteral("Festgeld"))) << "the account at 0 at both ends is left out";
    EXPECT_EQ(abstimmung.count(QStringLiteral("Abstimmung der Rücklage")), 1) << "its one sub-group carries the group's title";

    // Each unit's part of a reserve and of its shown interest kinds, from its share of the total.
    const QString& verteilung = gedruckt[1];
    for (const auto& teile : std::vector<std::vector<const char*>>{
             {"Rücklagenverteilung auf Wohneinheiten zum 31.12.2026"},
             {"Rücklage: Rücklagen", "Stand: 1.310,00"},
             {"Wohneinheit / Anteil", "Rücklagenanteil", "Zinsen"},
             {"WE 1 875/1000stel", "1.146,25", "8,75"},
             {"WE 3 125/1000stel", "163,75", "1,25"},
             {"Summe", "1.310,00", "10,00"},
             {"Rücklage: Instandhaltung Dach", "Stand: 1.999,00"},
             {"Rücklagenanteil", "ZASt"},
             {"Summe", "1.999,00", "-1,00"}})
        EXPECT_TRUE(zeileMit(verteilung, teile)) << teile.front() << "\n" << verteilung.toStdString();

    // A posting corrected in the accrual list (its value date moved into the period) leaves the
    // accruals, and the reconciliation is built again on closing the list.
    TRAPListDlg& rap = dlg.RapListe();
    int geaendert = 0;
    // Plays the user's correction. With the value date on 29.12.2026 both dates lie before the
    // period's end and the posting is no accrual any more. The commit comes before the return, so
    // that the list and the window read the new date.
    rap.EditBuchung = [&](int bnr) {
        geaendert = bnr;
        exec(QStringLiteral("UPDATE BUCHUNG SET WDATUM='2026-12-29' WHERE BNR=%1").arg(bnr));
        mainConn().commitRetaining();
        return bnr;
    };
    int gotoAufrufe = 0;
    // This hook is shared by the whole program and refers to a local counter, so it is cleared
    // again as soon as the list is closed.
    RapListCallSites().ExecuteGotoCommand = [&] { ++gotoAufrufe; };
    // RapListeClick() does not return until the list is closed. The steps are queued beforehand
    // and run inside its event loop; accept() at their end lets the test go on.
    QTimer::singleShot(0, &rap, [&] {
        rap.resize(1024, 768);
        rap.grab().save(bilderOrdner() + QStringLiteral("/rap_list_dlg.png"));
        EXPECT_EQ(rap.StatusLabel->text().toStdString(), "Buchungen: 1");
        EXPECT_EQ(rap.SummeLabel->text().toStdString(), "Summe: 100,00 sFr");
        EXPECT_EQ(rap.findChild<QTableView*>()->model()->index(0, 3).data().toString().toStdString(), "4000 Versicherung");
        ASSERT_TRUE(rap.DruckenBtn->isEnabled());
        rap.BerichtDrucken = [&](const QString& typ, const reports::BerichtKopf& kopf) {
            arten << typ;
            gedruckt << drucken(QStringLiteral("869.qr2"), kopf);
        };
        rap.DruckenBtn->click();
        // The account statement has to come before the correction, which takes the only posting
        // out of the accruals; an empty list refuses it.
        rap.KontoauszugClick();
        rap.AendernBtn->click();
        rap.accept();
    });
    dlg.RapListeClick();
    RapListCallSites().ExecuteGotoCommand = {};
    ASSERT_EQ(arten.size(), 3);
    EXPECT_EQ(arten[2].toStdString(), "TWEGVermoegenRAP");
    const QString& liste = gedruckt[2];
    for (const auto& teile : std::vector<std::vector<const char*>>{
             {"Liste der Rechnungsabgrenzungsbuchungen"},
             {"Liste der Buchungen mit W-Datum > 31.12.2026"},
             {"Datum", "W-Datum", "Soll", "Haben", "Beleg", "Buchungstext", "MwSt", "Betrag"},
             {"28.12.2026", "02.01.2027", "4000 Versicherung", "1200 Bank", "Versicherung 2027", "100,00"},
             {"Buchungen: 1", "Summe:", "100,00"},
             {"'-' = Einnahmen im aktuellen Abrechnungszeitraum, die das nächste Wirtschaftsjahr betreffen"},
             {"'+' = Ausgaben im aktuellen Abrechnungszeitraum, die das nächste Wirtschaftsjahr betreffen"}})
        EXPECT_TRUE(zeileMit(liste, teile)) << teile.front() << "\n" << liste.toStdString();
    // The query behind the printout must be closed again once the report is done.
    EXPECT_FALSE(U1_DM->RAPIBQuery.isOpen());
    EXPECT_EQ(gotoAufrufe, 1);
    EXPECT_EQ(Vars->GotoBefehl, 2);
    // The bank 1200 is on the credit side, so the statement opened is that of the debit account.
    EXPECT_EQ(Vars->GotoKNR, 4000);
    EXPECT_GT(geaendert, 0);
    EXPECT_TRUE(rap.Geaendert);
    // The credit of 500 and the rounding cent remain.
    EXPECT_EQ(zeilenIn(dlg.Grid4), 2) << "built again without the accrual";
    // 7.861,01 less the 100,00 that no longer has to be added back.
    EXPECT_EQ(dlg.VermoegenLabel->text().toStdString(), "7.761,01 sFr");

    // The emptied list refuses both actions.
    rap.Laden();
    rap.AendernBtn->click();
    rap.KontoauszugClick();
    // One message for each refused action. As the messages were not cleared in this test, it also
    // shows that nothing else was reported along the way.
    EXPECT_EQ(messages->texts(), QStringList(2, QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.")));
    (void)onr;
    dlg.reject();
}

} // namespace
} // namespace kovaro::test
