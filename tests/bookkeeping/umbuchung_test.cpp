// Re-posting an expense or income account onto up to five accounts: the checks in their order, the
// reserve refusals, the postings with their sides, rates, value dates and voucher numbers.

#include "books_fixture.h"

#include "bookkeeping/umbuchung.h"
#include "bookkeeping/ui/aus_umbu_dlg.h"
#include "foundation/messages.h"
#include "foundation/ui/number_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

class UmbuchungTest : public BooksTest
{
protected:
    // Adds two expense accounts and a reserve whose deposits run over 4020 and withdrawals over
    // 840. The refusal tests rely on these two numbers, while 4010 is an ordinary target.
    void SetUp() override
    {
        BooksTest::SetUp();
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (1, 4010, 'Gartenpflege', 1)"));
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE) VALUES (1, 4020, 'Zuführung Rücklage', 1)"));
        exec(QStringLiteral("INSERT INTO RUECKPOS (NR, ONR, NAME, KZUF, KENTN) VALUES (901, 1, 'Instandhaltung', 4020, 840)"));
    }
    /// The dialog commits its postings: everything goes again so that the next test starts empty.
    void TearDown() override
    {
        // Drops what a failed test left open before the deletes. Postings and the reserve go
        // before the accounts and banks they name.
        mainConn().rollback();
        for (const char* sql : {"DELETE FROM BUCHUNG", "DELETE FROM RUECKPOS", "DELETE FROM OBJBANKEN", "DELETE FROM OBJEKTE WHERE ONR > 0",
                                "DELETE FROM VERWALTER", "DELETE FROM LIEFERAN", "DELETE FROM KONTEN", "DELETE FROM BANKEN"})
            exec(QString::fromLatin1(sql));
        mainConn().commit();
        BooksTest::TearDown();
    }

    // Builds a valid re-posting from account 4000 of house 1, one ticked row for each pair, which
    // the tests then alter in single points. The list must not be longer than the rows a
    // re-posting has, since the index is not checked here.
    static Umbuchung ausgabe(std::initializer_list<std::pair<int, const char*>> zeilen)
    {
        Umbuchung u;
        u.Onr = 1;
        u.VonKnr = 4000;
        u.Datum = kHeute;
        int i = 0;
        for (const auto& [knr, betrag] : zeilen) {
            UmbuchungsZeile& z = u.Zeilen[size_t(i++)];
            z.Aktiv = true;
            z.Knr = knr;
            z.Betrag = m(betrag);
            z.Mwst = 19;
            z.Text = QStringLiteral("Umbuchung");
            // i has already been raised, so the first row is dated one day after kHeute and the
            // second two days: 2024-03-16 and 2024-03-17. Different dates show that each posting
            // takes the value date of its own row.
            z.WDatum = kHeute.addDays(i);
        }
        return u;
    }
    // Writes each posting as debit, credit, amount, rate, value date and voucher number, in the
    // order of writing. A missing voucher number appears as "-", because a NULL would blank the
    // whole line.
    static QStringList buchungen()
    {
        return column(QStringLiteral("SELECT ONRSOLL || '/' || KSOLL || ' an ' || ONRHABEN || '/' || KHABEN || ' ' || BETRAG || ' ' || "
                                     "MWST || ' ' || WDATUM || ' ' || COALESCE(BELEGNR, '-') FROM BUCHUNG ORDER BY BNR"));
    }
};

TEST_F(UmbuchungTest, ExpenseOntoTwoAccountsDebitsTheTargets)
{
    Umbuchung u = ausgabe({{4010, "30"}, {4100, "20"}});
    u.Zeilen[1].Mwst = -1; // no rate chosen
    BelegZaehler beleg(8);
    Money summe;
    ASSERT_EQ(PruefeUmbuchung(mainConn(), u, summe), QString());
    EXPECT_EQ(summe, m("50"));
    int gefragt = 0;
    // Counts the questions and answers like a cancelled input. One question for two rows shows
    // that not every target account asks for a quantity, and both postings must be written all the
    // same.
    u.FrageBrennstoffmenge = [&](const QString&, const QString&) -> std::optional<double> {
        ++gefragt;
        return std::nullopt; // cancelled: the re-posting is written with 0
    };
    EXPECT_EQ(SchreibeUmbuchung(dm2(), mainConn(), u, beleg).size(), 2);
    EXPECT_EQ(gefragt, 1);
    // The targets stand on the debit side and the source 4000 on the credit side. The rate -1 is
    // stored as 0.00, and the vouchers run 8 and 9, which leaves the counter at 10.
    EXPECT_EQ(buchungen(), (QStringList{QStringLiteral("1/4010 an 1/4000 30.00 19.00 2024-03-16 8"),
                                        QStringLiteral("1/4100 an 1/4000 20.00 0.00 2024-03-17 9")}));
    EXPECT_EQ(beleg.wert(), 10);
    EXPECT_BALANCES_RIGHT();
}

TEST_F(UmbuchungTest, IncomeCreditsTheTargetsAndTheClearingAccountIsGlobal)
{
    Umbuchung u = ausgabe({{99990, "12,50"}});
    // For income the sides turn round: the source 8000 is debited and the target credited. The
    // target 99990 is booked under house 0, although the re-posting belongs to house 1.
    u.VonKnr = 8000;
    u.Einnahme = true;
    Money summe;
    ASSERT_EQ(PruefeUmbuchung(mainConn(), u, summe), QString());
    // A counter without a start value gives no voucher number, so the posting's BELEGNR stays
    // NULL.
    BelegZaehler ohne;
    SchreibeUmbuchung(dm2(), mainConn(), u, ohne);
    EXPECT_EQ(buchungen(), QStringList{QStringLiteral("1/8000 an 0/99990 12.50 19.00 2024-03-16 -")});
    EXPECT_BALANCES_RIGHT();
}

TEST_F(UmbuchungTest, RefusalsInTheirOrder)
{
    struct Fall
    {
        const char* name;
        std::function<void(Umbuchung&)> aendern;
        QString meldung;
    };
    // Each case spoils one point of an otherwise valid re-posting, so the message can only come
    // from that point.
    const Fall faelle[] = {
        {"nothing ticked", [](Umbuchung& u) { u.Zeilen[0].Aktiv = false; },
         QStringLiteral("Es muss mindestens 1 Umbuchungs-Konto angegeben werden. Ändern Sie bitte Ihre Angaben.")},
        {"ticked without account", [](Umbuchung& u) { u.Zeilen[0].Knr = -1; },
         QStringLiteral("Sie haben \"Auf Konto\" angeklickt aber kein Konto ausgewählt. Ändern Sie bitte Ihre Angaben.")},
        {"same account", [](Umbuchung& u) { u.Zeilen[0].Knr = 4000; },
         QStringLiteral("Die Konten \"Von Konto\" und \"Auf Konto\" sind gleich, bitte ändern Sie Ihre Angaben.")},
        {"no date", [](Umbuchung& u) { u.Datum = QDate(); }, QStringLiteral("Bitte geben Sie ein gültiges Umbuchungs-Datum ein.")},
        {"reserve target", [](Umbuchung& u) { u.Zeilen[0].Knr = 4020; }, RuecklagenUmbuchungText(4020)},
        {"zero total", [](Umbuchung& u) { u.Zeilen[0].Betrag = Money(); }, QStringLiteral("Bitte geben Sie einen Umbuchungs-Betrag ein.")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Built anew in each round, so that no case inherits the change of the one before.
        Umbuchung u = ausgabe({{4010, "30"}});
        f.aendern(u);
        Money summe;
        EXPECT_EQ(PruefeUmbuchung(mainConn(), u, summe), f.meldung);
    }
    // Income may be re-posted onto the withdrawal account of a reserve; only the expense direction
    // is refused there.
    Umbuchung einnahme = ausgabe({{840, "30"}});
    einnahme.VonKnr = 8000;
    einnahme.Einnahme = true;
    Money summe;
    EXPECT_EQ(PruefeUmbuchung(mainConn(), einnahme, summe), QString());
}

TEST_F(UmbuchungTest, TheDialogRefusesAReserveSourceBeforeShowing)
{
    TAusUmbuDlg d;
    d.Haus = 1;
    d.VonKnr = 4020;
    // Execute has to return by itself here. If the check came only after showing, the modal dialog
    // would hold up the test.
    EXPECT_FALSE(d.Execute());
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_TRUE(messages->texts()[0].contains(
        QStringLiteral("Konten für Zuführungen- oder Entnahmen aus Rücklagen können nicht umgebucht werden. Konto: 4020")));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG")), 0);
}

TEST_F(UmbuchungTest, TheDialogPresetsItsRowsAndWritesTheTickedOnes)
{
    TAusUmbuDlg d;
    d.Haus = 1;
    d.VonKnr = 4000;
    d.VonText = QStringLiteral("04000 Hausmeister");
    d.Mwst = 7;
    d.Text = QStringLiteral("Rechnung März");
    d.Datum = kHeute;
    // Reads the fields set above, so they have to be filled first.
    d.Vorbereiten();
    EXPECT_TRUE(d.AufKontoCheck[0]->isChecked());
    EXPECT_FALSE(d.AufKontoCheck[1]->isChecked());
    // Rate and text are preset in rows that are not ticked as well, here the third and the fifth;
    // the account is left for the user to choose.
    EXPECT_EQ(d.MwstCBox[2]->currentText(), QStringLiteral("7,00"));
    EXPECT_EQ(d.TextEdit[4]->text(), QStringLiteral("Rechnung März"));
    EXPECT_EQ(d.KontoCBox[0]->currentIndex(), -1);
    // Every listed account is an expense account of the house.
    for (int i = 0; i < d.KontoCBox[0]->count(); ++i)
        EXPECT_FALSE(d.KontoCBox[0]->itemText(i).startsWith(QStringLiteral("08000")));

    // Setting the text from code does not count as the user leaving the field, so the handler is
    // called directly. It must carry the new date into the value date of the rows, here checked on
    // the fourth.
    d.DatumEdit->setText(QStringLiteral("01.04.2024"));
    d.DatumGeaendert();
    EXPECT_EQ(d.WDatum[3], QDate(2024, 4, 1));

    // The entries begin with the account number padded to five digits. findText gives -1 when
    // there is none, and the ASSERT stops the test before that would clear the selection.
    const int gartenpflege = d.KontoCBox[0]->findText(QStringLiteral("04010"), Qt::MatchStartsWith);
    ASSERT_GE(gartenpflege, 0);
    d.KontoCBox[0]->setCurrentIndex(gartenpflege);
    d.BetragEdit[0]->SetValue(45.5);
    d.UmbuchenClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Summe, m("45,50"));
    // Only the ticked first row is written, with the preset rate of 7 and the changed date; no
    // voucher number was given, hence "-".
    EXPECT_EQ(buchungen(), QStringList{QStringLiteral("1/4010 an 1/4000 45.50 7.00 2024-04-01 -")});
}

} // namespace
} // namespace kovaro::test
