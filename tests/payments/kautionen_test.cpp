// Tenant deposits: the two figures of a deposit account, the refund by transfer order, and the
// deposit list of the procedure KAUTIONSLIST with its filters.
#include "books_fixture.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/ini_file.h"
#include "payments/kautionen.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kovaro::test {

/// Resident 1/100100 (Mustermann) with an agreed deposit of 1,600.00 and complete bank data; resident
/// 1/100200 (Schmidt) without an agreed deposit; resident 2/100100, a vacancy row with 500.00 agreed,
/// settled on 31.12.2023.
class KautionTest : public BooksTest
{
protected:
    // Lays three cases over the common books: a deposit that can be paid back, a resident who must
    // not show up in the list, and a settled vacancy that tells the filters apart. The start dates
    // are set so that the period filter has something to compare with.
    void SetUp() override
    {
        BooksTest::SetUp();
        exec(QStringLiteral("UPDATE BEWOHNER SET KAUT_VEREINBART = 1600, BKONTOINH = 'Max Mustermann', BBANK = 'Sparkasse', "
                            "BBLZ = '37040044', BKONTO = '4711', VBEGINN = '2020-01-01' WHERE ONR = 1 AND KNR = 100100"));
        exec(QStringLiteral("UPDATE BEWOHNER SET VBEGINN = '2020-01-01' WHERE ONR = 1 AND KNR = 100200"));
        exec(QStringLiteral("UPDATE BEWOHNER SET KAUT_VEREINBART = 500, BEWSTATUS = 1, BNAME = 'Leerstand', "
                            "KAUT_ABGERECHNET = '2023-12-31', VBEGINN = '2020-01-01', VENDE = '2023-06-30' WHERE ONR = 2 AND KNR = 100100"));
        exec(QStringLiteral("UPDATE BANKEN SET INHABER = 'Hausverwaltung', KONTO = '123', BLZ = '50010517' WHERE NR = 1"));
    }
    void TearDown() override
    {
        // SetUp does not commit its updates. The rollback removes them, as far as nothing has
        // committed them since, before the base class cleans up.
        mainConn().rollback();
        BooksTest::TearDown();
    }

    // Books one entry dated 15.01.2024 and returns what the ledger hands back. Callers need that
    // copy: its number is what Loeschen() and Aendern() work with. The amount is given in German
    // notation, with a minus for a deduction.
    KautionEintrag neu(Kautionskonto& k, const char* text, const char* betrag, bool einzahlung = false)
    {
        KautionEintrag e;
        e.datum = QDate(2024, 1, 15);
        e.text = QString::fromUtf8(text);
        e.betrag = m(betrag);
        e.einzahlung = einzahlung;
        return k.Neu(e);
    }
    // The common ledger: 1500.00 + 12.40 - 3.10 - 0.17 = 1509.13. The first entry alone is marked
    // as a deposit payment, so the paid-in figure stays at 1500.00 while the balance includes
    // interest and taxes.
    void vierEintraege(Kautionskonto& k)
    {
        neu(k, "Einzahlung", "1500,00", true);
        neu(k, "Zinsen", "12,40");
        neu(k, "ZaSt.", "-3,10");
        neu(k, "Soli", "-0,17");
    }

    /// The list rows as "ONR KNR VEREINBART ERHALTEN OFFEN STAND".
    static QStringList liste(const KautionslistenFilter& f)
    {
        // The builder returns the SQL together with the values for its parameters. They are bound
        // by name, so a parameter renamed in the SQL has to be renamed here too.
        const KautionslistenAbfrage a = BaueKautionsliste(f);
        db::Query q(mainConn(), a.sql);
        q.bind("IONRVON", a.onrVon).bind("IONRBIS", a.onrBis).bind("IABGERECHNET", a.abgerechnet);
        q.bind("DTVON", a.von).bind("DTBIS", a.bis).bind("BEWSTATUS", a.bewStatus);
        QStringList out;
        for (q.exec(); q.next();)
            out << QStringList{q.asString(QStringLiteral("ONR")), q.asString(QStringLiteral("KNR")),
                               q.asString(QStringLiteral("VEREINBART")), q.asString(QStringLiteral("ERHALTEN")),
                               q.asString(QStringLiteral("OFFEN")), q.asString(QStringLiteral("STAND"))}
                       .join(u' ');
        return out;
    }
};

// The refund is made over the balance of 1509.13, interest included, and not over the 1500.00 paid
// in.
TEST_F(KautionTest, FiguresAndTheRefundOfTheBalance)
{
    Kautionskonto k(mainConn(), 1, 100100);
    vierEintraege(k);
    const KautionsStand s = BerechneKautionsStand(k.Eintraege());
    EXPECT_EQ(s.eingezahlt, m("1500,00"));
    EXPECT_EQ(s.stand, m("1509,13"));

    EXPECT_EQ(k.UeberweisungErstellen(s.stand, QStringLiteral("€")), Kautionskonto::Rueckzahlung::Erstellt);
    // COALESCE shows a missing OP as 0, and TRIM removes padding from the purpose, so the row can
    // be compared as one string. Comparing the full list also proves that a single order was
    // written.
    EXPECT_EQ(column(QStringLiteral("SELECT BETRAG || ' ' || TRIM(VZWECK1) || ' ' || COALESCE(OP, 0) || ' ' || EMPF FROM AUFTRAG")),
              QStringList{QStringLiteral("1509.13 Rueckzahlung Kaution 0 Max Mustermann")});
    EXPECT_EQ(Kautionskonto::RueckzahlungText(Kautionskonto::Rueckzahlung::Erstellt, s.stand, QStringLiteral("€")),
              QStringLiteral("Die Überweisung über 1.509,13 € wurde erstellt und in die Überweisungsliste aufgenommen (in "
                             "Register Buchhaltung-Überweisungen)."));
}

// Provokes the two refusals one after the other, each with the other condition met, and then makes
// sure that neither left a transfer order behind.
TEST_F(KautionTest, ANegativeBalanceOrMissingBankDataRefuseTheRefund)
{
    Kautionskonto k(mainConn(), 1, 100100);
    vierEintraege(k);
    // The deduction turns the balance negative: 1509.13 - 1600.00 = -90.87. At this point the bank
    // data are still complete, so the balance is the reason for the refusal.
    const KautionEintrag einbehalt = neu(k, "Einbehalt Renovierung", "-1600,00");
    KautionsStand s = BerechneKautionsStand(k.Eintraege());
    EXPECT_EQ(s.stand, m("-90,87"));
    EXPECT_EQ(k.UeberweisungErstellen(s.stand, QStringLiteral("€")), Kautionskonto::Rueckzahlung::NichtPositiv);

    // Without the deduction the balance is positive again. The next refusal can therefore come
    // from the missing account number alone.
    k.Loeschen(einbehalt.nr);
    EXPECT_EQ(k.Eintraege().size(), 4);
    exec(QStringLiteral("UPDATE BEWOHNER SET BKONTO = NULL WHERE ONR = 1 AND KNR = 100100"));
    s = BerechneKautionsStand(k.Eintraege());
    EXPECT_EQ(k.UeberweisungErstellen(s.stand, QStringLiteral("€")), Kautionskonto::Rueckzahlung::KeineBankverbindung);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM AUFTRAG")), 0);
}

TEST_F(KautionTest, EntriesAreEditedAndDeletedWithTheirQuestion)
{
    Kautionskonto k(mainConn(), 1, 100100);
    KautionEintrag e = neu(k, "Zinsen", "12,40");
    e.text = QStringLiteral("Zinsen 2024");
    e.betrag = m("13,00");
    // Marking the interest as a payment is what moves it into the paid-in figure. Without the flag
    // that figure would stay at 0 even though the amount is 13.00.
    e.einzahlung = true;
    k.Aendern(e);
    const QList<KautionEintrag> r = k.Eintraege();
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].text, QStringLiteral("Zinsen 2024"));
    EXPECT_EQ(BerechneKautionsStand(r).eingezahlt, m("13,00"));
    EXPECT_EQ(Kautionskonto::LoeschFrage(r[0]), QStringLiteral("Eintrag \"Zinsen 2024\" wirklich löschen?"));
    // Another account's ledger is not touched.
    EXPECT_TRUE(Kautionskonto(mainConn(), 1, 100200).Eintraege().isEmpty());
}

TEST_F(KautionTest, DepositListFilters)
{
    Kautionskonto k(mainConn(), 1, 100100);
    vierEintraege(k);
    // A fresh filter restricts nothing: all houses, all residents, settled or not, vacancies
    // included. The steps below change one setting at a time and put it back before the next.
    KautionslistenFilter f;
    // Only agreed deposits, whatever else the account holds.
    EXPECT_EQ(liste(f), (QStringList{QStringLiteral("1 100100 1600.00 1500.00 -100.00 1509.13"),
                                     QStringLiteral("2 100100 500.00 0.00 -500.00 0.00")}));
    // Settled is decided by the date in KAUT_ABGERECHNET, which the vacancy row of house 2 alone
    // carries.
    f.abgerechnet = KautionslistenFilter::Abgerechnet;
    EXPECT_EQ(liste(f), QStringList{QStringLiteral("2 100100 500.00 0.00 -500.00 0.00")});
    f.abgerechnet = KautionslistenFilter::NichtAbgerechnet;
    EXPECT_EQ(liste(f), QStringList{QStringLiteral("1 100100 1600.00 1500.00 -100.00 1509.13")});
    f.abgerechnet = KautionslistenFilter::Alle;
    // The vacancy is recognised by its status and drops out; Mustermann remains.
    f.leerstandAusblenden = true;
    EXPECT_EQ(liste(f).size(), 1);
    f.leerstandAusblenden = false;
    // The period now counts. The vacancy row ended on 30.06.2023 and lies outside 2024, while
    // Mustermann has no end date and stays in.
    f.alleBewohner = false;
    f.von = QDate(2024, 1, 1);
    f.bis = QDate(2024, 12, 31);
    EXPECT_EQ(liste(f).size(), 1);
    f.alleBewohner = true;
    f.alleHaeuser = false;
    f.haus = 2;
    EXPECT_EQ(liste(f).size(), 1);

    // "Offen": the deposit paid in full drops out.
    f.alleHaeuser = true;
    f.abgerechnet = KautionslistenFilter::Offen;
    // The payment brings the received sum to 1500 + 100 = 1600, exactly the agreed deposit, so
    // nothing is open any more. The row of house 2 stays although it is settled: this filter looks
    // at the missing amount and not at the settlement date.
    neu(k, "Einzahlung", "100,00", true);
    EXPECT_EQ(liste(f), QStringList{QStringLiteral("2 100100 500.00 0.00 -500.00 0.00")});
}

// Needs no database, just an INI file in a temporary folder. The first read finds no file and has
// to give the defaults.
TEST(KautionslistenEinstellung, StoredChoicesAndTheirDefaults)
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("KOVA.INI")));
    KautionslistenFilter f = LeseKautionslistenFilter(ini);
    EXPECT_TRUE(f.alleHaeuser);
    EXPECT_EQ(f.abgerechnet, KautionslistenFilter::Alle);
    f.alleHaeuser = false;
    f.abgerechnet = KautionslistenFilter::Offen;
    SchreibeKautionslistenFilter(ini, f);
    // Reads through a second IniFile on the same path, so the values come from what was stored and
    // not from the filter in memory.
    const KautionslistenFilter r = LeseKautionslistenFilter(IniFile(ini.fileName()));
    EXPECT_FALSE(r.alleHaeuser);
    EXPECT_EQ(r.abgerechnet, KautionslistenFilter::Offen);
}

} // namespace kovaro::test
