// The posting run of the payment scheduler on a fixture book: single and split payments as
// postings and open items, the household-services shares and transfer orders they get, reserve
// transfers, rows passed over, and runs that end early, each payment committed on its own.

#include "zt_plan_fixture.h"

#include "payments/zt_buchen.h"

#include <stdexcept>

namespace kovaro::test {
namespace {

// Runs the posting engine against the fixture database and reads the resulting tables back as
// strings. Each test creates its payments, commits them with commitRetaining and then calls
// buchen(), which wires the two callbacks into a fresh run and rolls back afterwards. Because of
// that rollback, fixture rows must be committed before the call, and the later queries see just
// what the run itself committed. The callbacks are members of the fixture, so a test sets them
// before buchen() and they stay set for later calls in the same test.
class ZTBuchenTest : public ZTPlanTest
{
protected:
    ZTLaufErgebnis buchen(const QList<int>& markiert)
    {
        ZTBuchungslauf lauf(dm(), dm2());
        lauf.FrageBrennstoffmenge = frage;
        lauf.VorCommit = vorCommit;
        lauf.GeldSymbol = QStringLiteral("€");
        const ZTLaufErgebnis r = lauf.Buchen(markiert);
        EXPECT_EQ(dm2().SplitModus, 0) << "split mode is off after every run";
        // Whatever was not committed by the run is gone now.
        mainConn().rollback();
        return r;
    }
    /// The postings of house 1 (and the supplier's under house 0) as "debit>credit amount open split".
    static QStringList buchungen()
    {
        // BNR order is the order of posting, so the list can be compared position by position.
        // COALESCE is needed because a NULL operand would turn the whole concatenated string into
        // NULL.
        return column(QStringLiteral("SELECT KSOLL || '>' || KHABEN || ' ' || BETRAG || ' ' || COALESCE(OPBETRAG, 0) || ' ' || "
                                     "IIF(SPLITNR IS NULL, '-', 'S') FROM BUCHUNG ORDER BY BNR"));
    }

    // Left empty unless a test expects the fuel question. A returned value answers the question,
    // an empty optional stands for cancelling it.
    BrennstoffmengeFrage frage;
    // Called by the run with a payment's number. An exception thrown here must end the run and
    // leave that payment unposted.
    std::function<void(int)> vorCommit;
};

TEST_F(ZTBuchenTest, ASinglePaymentOpensAnItemGetsItsSharesMarkedAndATransfer)
{
    const int z = termin({.text = "Hausmeister Mai", .betrag = "238,00", .faellig = QDate(2026, 5, 15), .ueb = true,
                          .vzweck1 = "Rechnung 17", .vzweck2 = "Kunde 4"});
    hd(z, "100,00");
    // Makes the payment and its share permanent, otherwise the rollback in buchen() could take the
    // fixture rows away together with uncommitted work.
    mainConn().commitRetaining();
    const ZTLaufErgebnis r = buchen({z});
    EXPECT_EQ(r.Ende, ZTLaufEnde::Fertig);
    EXPECT_EQ(r.Gebucht, QList<int>{z});
    EXPECT_EQ(ZTAbschlussMeldung(r), QStringLiteral("Offene Posten/Überweisungen wurden erstellt."));

    // The test posts one payment, so the highest number is its posting. The share's BNR and the
    // order's OP below must both carry it.
    const int bnr = int(num(QStringLiteral("SELECT MAX(BNR) FROM BUCHUNG")));
    // The open amount equals the full 238.00 because nothing has been paid yet. The posting takes
    // the due date 2026-05-15 as its date, while the posted mark and the transfer order take
    // today's.
    EXPECT_EQ(text(QStringLiteral("SELECT ONRSOLL || ' ' || KSOLL || ' ' || ONRHABEN || ' ' || KHABEN || ' ' || BETRAG || ' ' || "
                                  "OPBETRAG || ' ' || MWST || ' ' || DATUM || ' ' || LASTBANK || ' ' || TEXT FROM BUCHUNG")),
              QStringLiteral("1 4000 0 70001 238.00 238.00 19.00 2026-05-15 1 Hausmeister Mai"));
    EXPECT_EQ(erzeugt(z), heute().toString(Qt::ISODate));
    EXPECT_EQ(num(QStringLiteral("SELECT BNR FROM HDBUCH WHERE ZTNR = %1").arg(z)), bnr);
    EXPECT_EQ(text(QStringLiteral("SELECT AART || '|' || AGEBER || '|' || AGEBERKONTO || '|' || AGEBERBLZ || '|' || AGEBERBANK || '|' || "
                                  "EMPF || '|' || EMPFKONTO || '|' || EMPFBLZ || '|' || EMPFBANK || '|' || BETRAG || '|' || VZWECK1 || "
                                  "'|' || VZWECK2 || '|' || BANKNR || '|' || ONR || '|' || KNR || '|' || OP || '|' || WSYMBOL || '|' || "
                                  "DRUCKEN || '|' || DATUM FROM AUFTRAG")),
              QStringLiteral("1|Hausverwaltung Berg|4711|370 400 44|Sparkasse|Meier GmbH|123456|500 105 17|Volksbank|238.00|"
                             "Rechnung 17|Kunde 4|1|1|4000|%1|EUR|J|%2")
                  .arg(bnr)
                  .arg(heute().toString(Qt::ISODate)));
    ASSERT_EQ(r.Auftraege.size(), 1);
    EXPECT_EQ(r.Auftraege[0].Empf, QStringLiteral("Meier GmbH"));
    EXPECT_BOOKS_RIGHT();
}

TEST_F(ZTBuchenTest, SplitPaymentsShareOneItemAndEachKeepsItsOwnPostingNumber)
{
    // The first amount belongs to the head on 4000 and the list adds the parts: A is 100 + 50 + 25
    // = 175, B is 10 + 20 = 30.
    const int a = splitGruppe({.text = "Split A", .betrag = "100,00", .ueb = true}, {{4100, "50,00"}, {4000, "25,00"}});
    const int b = splitGruppe({.text = "Split B", .betrag = "10,00", .ueb = true}, {{4100, "20,00"}});
    hd(a, "30,00");
    hd(b, "5,00");
    mainConn().commitRetaining();
    const ZTLaufErgebnis r = buchen({a, b});
    ASSERT_EQ(r.Ende, ZTLaufEnde::Fertig);
    // Three postings of A under one split head of 175,00, then two of B under one of 30,00.
    EXPECT_EQ(buchungen(), (QStringList{"4000>70001 100.00 100.00 S", "4100>70001 50.00 50.00 S", "4000>70001 25.00 25.00 S",
                                        "4000>70001 10.00 10.00 S", "4100>70001 20.00 20.00 S"}));
    EXPECT_EQ(column(QStringLiteral("SELECT BETRAG || ':' || OPBETRAG FROM SPLITBUCH ORDER BY BNR")),
              (QStringList{"175.00:175.00", "30.00:30.00"}));
    // The lowest posting number of each split is its first posting. A is posted before B, so after
    // sorting entry 0 belongs to A and entry 1 to B. Both the shares and the transfer orders must
    // refer to these numbers, not to those of the later parts.
    const QStringList ersteTeile = column(QStringLiteral("SELECT MIN(BNR) FROM BUCHUNG GROUP BY SPLITNR ORDER BY 1"));
    ASSERT_EQ(ersteTeile.size(), 2);
    EXPECT_EQ(column(QStringLiteral("SELECT BNR FROM HDBUCH ORDER BY ZTNR")), ersteTeile);
    EXPECT_EQ(column(QStringLiteral("SELECT BETRAG || ':' || OP FROM AUFTRAG ORDER BY ANR")),
              (QStringList{"175.00:" + ersteTeile[0], "30.00:" + ersteTeile[1]}));
    EXPECT_EQ(erzeugt(a), heute().toString(Qt::ISODate));
    // All rows of a group carry the head's number in SPLITNR, so excluding ZTNR = head leaves the
    // two parts of A, and both must still be without a mark.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ZTERMIN WHERE ERZEUGT IS NULL AND SPLITNR = %1 AND ZTNR <> %1").arg(a)), 2)
        << "only the head carries the posted mark";
    EXPECT_BOOKS_RIGHT();
}

TEST_F(ZTBuchenTest, CreditClassAndKindFollowThePayeeKind)
{
    // Gives the account holder bank data, which the transfer order of the first case must show as
    // its payee.
    exec(QStringLiteral("UPDATE BEWOHNER SET BKONTOINH = 'Max Mustermann', BKONTO = '555', BBLZ = '1', BBANK = 'B' WHERE ONR = 1 AND KNR = 100100"));
    struct Fall
    {
        int uart;
        int liefNr;
        const char* buchung;
        const char* empfaenger;
    };
    // UART 3 credits 100100 and leaves -100.00 open, a negative sign unlike the supplier postings.
    // UART 4 credits 840 and leaves nothing open.
    const Fall faelle[] = {
        {3, 100100, "4000>100100 100.00 -100.00 -", "Max Mustermann|555"},
        {4, 840, "4000>840 100.00 0.00 -", "Hausverwaltung|99887766"},
    };
    for (const Fall& f : faelle) {
        // Both cases carry rlaKnr 1850, but it may reach the order's KNR just for UART 4. The
        // other order keeps the debit account 4000, which shows that the choice depends on UART
        // and not on the field being filled.
        const int z = termin({.text = "Zahlung", .liefNr = f.liefNr, .uart = f.uart, .ueb = true, .rlaKnr = 1850});
        mainConn().commitRetaining();
        const ZTLaufErgebnis r = buchen({z});
        EXPECT_EQ(buchungen().value(0), QString::fromLatin1(f.buchung)) << f.uart;
        EXPECT_EQ(text(QStringLiteral("SELECT EMPF || '|' || EMPFKONTO FROM AUFTRAG")), QString::fromLatin1(f.empfaenger)) << f.uart;
        EXPECT_EQ(text(QStringLiteral("SELECT KNR FROM AUFTRAG")), f.uart == 4 ? QStringLiteral("1850") : QStringLiteral("4000"));
        EXPECT_EQ(ZTAbschlussMeldung(r), f.uart == 4 ? QStringLiteral("Offene Posten/Überweisungen wurden erstellt. Rücklagekonto gebucht.")
                                                     : QStringLiteral("Offene Posten/Überweisungen wurden erstellt."));
        EXPECT_BOOKS_RIGHT();
        // The queries in this loop have no WHERE clause, so each case needs empty tables. The
        // account balances go back to zero together with the postings they were built from, or the
        // next books check would compare them with postings that no longer exist.
        for (const char* sql : {"DELETE FROM BUCHZAHL", "DELETE FROM SPLITBUCH", "DELETE FROM BUCHUNG", "DELETE FROM AUFTRAG",
                                "DELETE FROM ZTERMIN", "UPDATE KONTEN SET KBRUTTO = 0, KBRUTTOWJ = 0, OPBETRAG = 0"})
            exec(QString::fromLatin1(sql));
        mainConn().commitRetaining();
    }
}

TEST_F(ZTBuchenTest, RowsPostedBeforeAndRowsWithoutTransferOrBankAccount)
{
    const int vorher = termin({.text = "Vorher", .erzeugt = heute().addDays(-3)});
    const int ohneUeb = termin({.text = "Ohne Überweisung"});
    // Bank account 2 has no account number. That stops the transfer but not the posting, which is
    // why two postings and no order are expected below.
    const int ohneKonto = termin({.text = "Bank ohne Konto", .ueb = true, .gkonto = 2});
    mainConn().commitRetaining();
    // The grid passes over the row it shows as posted (-1); the run passes over one posted meanwhile.
    const ZTLaufErgebnis r = buchen({ohneUeb, ohneKonto, -1, vorher});
    EXPECT_EQ(r.Gebucht, (QList<int>{ohneUeb, ohneKonto}));
    // The payment posted earlier is reported in Vergeben, whereas -1 turns up in neither list.
    EXPECT_EQ(r.Vergeben, QList<int>{vorher});
    // The last marked row was passed over, so the flag is false although two payments were posted.
    // The closing sentence of the message depends on it.
    EXPECT_FALSE(r.LetzterGebucht);
    // The old mark must survive, a run may not overwrite it with today's date.
    EXPECT_EQ(erzeugt(vorher), heute().addDays(-3).toString(Qt::ISODate));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM AUFTRAG")), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG")), 2);
    // Without the closing sentence (the last marked row was not posted) but naming the payment
    // that went without its transfer.
    EXPECT_EQ(ZTAbschlussMeldung(r),
              QStringLiteral("Ohne Überweisung gebucht (die zahlende Bank hat keine Kontonummer):\nBank ohne Konto"));
    EXPECT_BOOKS_RIGHT();
}

TEST_F(ZTBuchenTest, ACancelledFuelQuestionOrAnErrorEndsTheRunAfterCommittingWhatWentBefore)
{
    for (const bool fehler : {false, true}) {
        SCOPED_TRACE(fehler ? "error" : "fuel question cancelled");
        const int erste = termin({.text = "Erste", .ueb = true});
        // The part on 4100 brings up the fuel question. The payment before it uses 4000 alone and
        // is posted first, so there is something committed when the run stops.
        const int zweite = splitGruppe({.text = "Zweite", .ueb = true}, {{4100, "20,00"}});
        hd(zweite, "10,00");
        const int dritte = termin({.text = "Dritte", .ueb = true});
        mainConn().commitRetaining();
        frage = [](const QString&, const QString&) { return std::optional<double>(); };
        // Captures the loop's variables by reference, so it has to be assigned anew in each round
        // before buchen() uses it.
        vorCommit = [&](int ztnr) {
            if (fehler && ztnr == zweite)
                throw std::runtime_error("Platte voll");
        };
        // In the error round the question gets an answer, so the run goes past it and reaches the
        // exception at the second payment.
        if (fehler)
            frage = [](const QString&, const QString&) { return std::optional<double>(500); };
        const ZTLaufErgebnis r = buchen({erste, zweite, dritte});
        EXPECT_EQ(r.Ende, fehler ? ZTLaufEnde::Fehler : ZTLaufEnde::Abgebrochen);
        EXPECT_EQ(r.Gebucht, QList<int>{erste});
        EXPECT_EQ(r.Auftraege.size(), 1);
        EXPECT_EQ(erzeugt(erste), heute().toString(Qt::ISODate));
        // The whole split must be undone, including work done on it before the stop. The third
        // payment is never reached.
        EXPECT_EQ(erzeugt(zweite), QStringLiteral("offen"));
        EXPECT_EQ(erzeugt(dritte), QStringLiteral("offen"));
        EXPECT_EQ(buchungen(), QStringList{"4000>70001 100.00 100.00 -"});
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM AUFTRAG")), 1);
        // The share of the second payment exists but must not keep a posting number from the part
        // that was rolled back.
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM HDBUCH WHERE BNR IS NOT NULL")), 0);
        if (fehler) {
            EXPECT_EQ(ZTFehlerMeldung(r.FehlerTermin, r.FehlerText),
                      QStringLiteral("Zahlungstermin \"Zweite\" kann nicht sollgestellt werden.\n\nPlatte voll"));
        }
        EXPECT_BOOKS_RIGHT();
        for (const char* sql : {"DELETE FROM BUCHZAHL", "DELETE FROM SPLITBUCH", "DELETE FROM BUCHUNG", "DELETE FROM AUFTRAG",
                                "DELETE FROM HDBUCH", "DELETE FROM ZTERMIN",
                                "UPDATE KONTEN SET KBRUTTO = 0, KBRUTTOWJ = 0, OPBETRAG = 0"})
            exec(QString::fromLatin1(sql));
        mainConn().commitRetaining();
    }
}

} // namespace
} // namespace kovaro::test
