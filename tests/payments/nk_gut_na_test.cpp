// The credits and back payments of a statement run: their totals, their posting as target postings
// and transfer orders with the posting store checked after each, the settlement of earlier owner
// items and of open prepayments, the questions before posting again, a failure in the second pass
// leaving nothing posted, and the delete menus.

#include "nk_gut_na_fixture.h"

#include "foundation/messages.h"
#include "support/sql_helpers.h"

#include <stdexcept>

namespace kovaro::test {
namespace {

using Bereich = NKGutNaSollstellung::Bereich;
using Auswahl = NKGutNaSollstellung::Auswahl;

TEST_F(NKGutNaTest, TotalsAndPeriodOfAHouse)
{
    const NKGutNaSollstellung::Summen s = kern->LeseSummen(1);
    EXPECT_EQ(s.nachzahlungen, m("150,00"));
    EXPECT_EQ(s.guthaben, m("135,00"));
    EXPECT_EQ(s.gesamt, m("-15,00")) << "the back payments prevail";
    EXPECT_EQ(s.anzahlNachzahlungen, 2);
    EXPECT_EQ(s.anzahlGuthaben, 2);
    EXPECT_EQ(NKGutNaSollstellung::ZeitraumText(s.von, s.bis), QStringLiteral("Abrechnung vom 01.01.2024 bis 31.12.2024"));

    // House 2 has no rows in NKGUTNA, so both counts are zero and the period text is empty instead
    // of showing half a sentence.
    const NKGutNaSollstellung::Summen leer = kern->LeseSummen(2);
    EXPECT_EQ(leer.anzahlNachzahlungen + leer.anzahlGuthaben, 0);
    EXPECT_EQ(NKGutNaSollstellung::ZeitraumText(leer.von, leer.bis), QString());
}

// Follows one run from the confirmation to the postings. Both debtors are posted, but only the
// owner has an earlier item that the new result already contains and that must not stay open
// beside it.
TEST_F(NKGutNaTest, BackPaymentsBecomeTargetPostingsAndEarlierOwnerItemsAreCancelled)
{
    // An earlier owner item of 0.40 on the owners' collective account, taken into the result.
    const int alt = gn(1, 200100, "0,40");
    mainConn().commitRetaining();
    // One answer is enough here, as no row has been posted before and only the usual confirmation
    // appears.
    messages->answer(mrYes);
    EXPECT_EQ(kern->NachzahlungenSollstellen(1, Bereich::NichtSollgestellte, std::nullopt, vorgaben()), 2);
    EXPECT_EQ(messages->texts(),
              (QStringList{bestaetigung("Nachzahlungen"),
                           QStringLiteral("Es wurden 2 Nachzahlungen sollgestellt. Für die Teilnehmer am Lastschrift-Einzugsverfahren können "
                                          "Sie jetzt im Register Buchhaltung - Lastschriften Lastschriften erstellen. Mit \"Buchen - "
                                          "Sollstellungen buchen\" werden die Nachzahlungen nach Zahlungseingang verbucht.")}));
    // The fourth value separates the two debtors: 0 for Mustermann, whose direct debit is still to
    // be created, and -1 for Weber, who does not take part. Residents are credited to 60090 and
    // owners to 60190.
    EXPECT_EQ(neue(), (QStringList{"100100 60090 120.00 0 Nachz. aus Abr. Mustermann Max", "200100 60190 30.00 -1 Nachz. aus Abr. Weber Tom"}));
    // Status 1 marks the back payment that goes on to direct debit and 2 the one posted without
    // it. The credits keep 0 because this run takes only back payments.
    EXPECT_EQ(status(), (QStringList{"100100:1", "100200:0", "200100:2", "200200:0"}));

    // The earlier item is cancelled by a copy of its open amount, dated on the posting date.
    EXPECT_EQ(op(alt), QStringLiteral("0.00"));
    // The copy carries the item's number in OPNR, so the condition on BNR leaves out the item
    // itself. The amounts 0.40 and -0.40 cancel out, and the open amount is 0.00 on both.
    EXPECT_EQ(column(QStringLiteral("SELECT BETRAG || ' ' || OPBETRAG || ' ' || OPNR || ' ' || DATUM || ' ' || TRIM(TEXT) FROM BUCHUNG "
                                    "WHERE OPNR = %1 AND BNR <> %1")
                         .arg(alt)),
              QStringList{QStringLiteral("-0.40 0.00 %1 2025-02-01 Verr. mit neuer Abr. G/N Abrechnung 2023").arg(alt)});
    EXPECT_BOOKS_RIGHT();
}

// Covers the credit side, where posting also creates transfer orders. That makes a repeat costly,
// so the second half checks that posted credits are not paid again without an explicit yes.
TEST_F(NKGutNaTest, CreditsBecomeNegativeTargetPostingsAndTransferOrders)
{
    messages->answer(mrYes);
    EXPECT_EQ(kern->GuthabenSollstellen(1, Bereich::NichtSollgestellte, vorgaben("Guth. aus Abr.")), 2);
    EXPECT_EQ(neue(), (QStringList{"100200 60090 -55.00 -1 Guth. aus Abr. Schmidt Eva", "200200 60190 -80.00 -1 Guth. aus Abr. Berger Ulla"}));
    // Berger's transfer order is stored against his target posting; Schmidt has no bank data.
    EXPECT_EQ(column(QStringLiteral("SELECT KNR || ' ' || BETRAG || ' ' || TRIM(VZWECK1) || ' ' || (SELECT KSOLL FROM BUCHUNG WHERE BNR = OP) "
                                    "FROM AUFTRAG")),
              QStringList{QStringLiteral("200200 80.00 Guth.Abr. 01.01.24-31.12.24 200200")});
    // For credits, status 1 goes with a stored transfer order, and 2 marks Schmidt's credit, which
    // was posted without one.
    EXPECT_EQ(status(), (QStringList{"100100:0", "100200:2", "200100:0", "200200:1"}));
    EXPECT_EQ(messages->texts().last(),
              QStringLiteral("Die Überweisungen können Sie jetzt im Register \"Buchen - Überweisungen\" ausdrucken oder auf DTA-Disk "
                             "erstellen. Die Guthaben wurden sollgestellt. Mit \"Buchen - Sollstellungen buchen\" werden die Guthaben "
                             "nach erfolgter Auszahlung verbucht."));
    EXPECT_BOOKS_RIGHT();

    // Posting credits again asks first: "Nein" ends, "Ja" pays them out a second time.
    const QString frage = QStringLiteral("Warnung. Die Guthaben wurden bereits in die Sollstellung übernommen. Wollen Sie die Guthaben "
                                         "wirklich erneut in die Sollstellung übernehmen?");
    // Both ranges include credits already posted, so each has to ask the question.
    for (Bereich b : {Bereich::Sollgestellte, Bereich::Alle}) {
        messages->clear();
        // No answer is queued, which counts as "Nein"; the return value -1 separates this from a
        // run that posted nothing.
        EXPECT_EQ(kern->GuthabenSollstellen(1, b, vorgaben("Guth. aus Abr.")), -1);
        EXPECT_EQ(messages->texts(), QStringList{frage});
    }
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM AUFTRAG")), 1);
    messages->clear();
    // Two answers are needed now, one for the question about posting again and one for the usual
    // confirmation.
    messages->answer(mrYes);
    messages->answer(mrYes);
    EXPECT_EQ(kern->GuthabenSollstellen(1, Bereich::Sollgestellte, vorgaben("Guth. aus Abr.")), 2);
    EXPECT_EQ(messages->texts().first(), frage);
    // Only one order is added, as Schmidt still has no bank data, whereas the target postings
    // double from two to four.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM AUFTRAG")), 2);
    EXPECT_EQ(neue().size(), 4);
    EXPECT_BOOKS_RIGHT();
}

// Checks that the rows are looked at again after the last question, because their status may have
// changed while it was on the screen.
TEST_F(NKGutNaTest, ACreditAnotherWorkstationPostedMeanwhileIsLeftOutAndNamed)
{
    // While this workstation's user reads the last question, another one posts Berger's credit.
    auto andere = database().connectAgain();
    // The hook runs while the question is being shown, which places the other change between the
    // reading of the list and the posting. Matching the end of the text picks the confirmation and
    // no other message.
    messages->onMessage = [&andere](const MessageRequest& m) {
        if (m.text.endsWith(QStringLiteral("Guthaben jetzt sollstellen?"))) {
            execSql(*andere, QStringLiteral("UPDATE NKGUTNA SET STATUS = 1 WHERE ONR = 1 AND KNR = 200200"));
            // The change has to be committed, since the first connection cannot see uncommitted
            // work of another one.
            andere->commit();
        }
    };
    messages->answer(mrYes);
    EXPECT_EQ(kern->GuthabenSollstellen(1, Bereich::NichtSollgestellte, vorgaben("Guth. aus Abr.")), 1);
    // The hook holds a reference to the local connection, so it is removed before that goes out of
    // scope.
    messages->onMessage = nullptr;
    EXPECT_EQ(neue(), QStringList{"100200 60090 -55.00 -1 Guth. aus Abr. Schmidt Eva"});
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM AUFTRAG")), 0) << "no second transfer order for Berger";
    // Berger's 1 comes from the other connection; this run set only Schmidt's 2.
    EXPECT_EQ(status(), (QStringList{"100100:0", "100200:2", "200100:0", "200200:1"}));
    EXPECT_TRUE(messages->texts().last().endsWith(QStringLiteral(
        "Der Eintrag für Konto 200200 Berger Ulla wurde inzwischen an einem anderen Arbeitsplatz sollgestellt und ist hier ausgelassen.")))
        << messages->texts().last().toStdString();
    EXPECT_BOOKS_RIGHT();
}

// A single posted back payment is enough for the repeat question. Declining it ends the run with
// -1 before the usual confirmation is reached.
TEST_F(NKGutNaTest, PostingAgainAsksWhenTheSelectedBackPaymentWasPosted)
{
    exec(QStringLiteral("UPDATE NKGUTNA SET STATUS = 1 WHERE KNR = 100100"));
    mainConn().commitRetaining();
    EXPECT_EQ(kern->NachzahlungenSollstellen(1, Bereich::Alle, 1, vorgaben()), -1);
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("Warnung. Die Nachzahlungen wurden bereits in die Sollstellung übernommen. Wollen Sie die "
                                         "Nachzahlungen wirklich erneut in die Sollstellung übernehmen?")});
    // Only the posted rows on "Sollgestellte".
    messages->clear();
    messages->answer(mrYes);
    messages->answer(mrYes);
    // Weber's row still has status 0, so this range leaves it out and only Mustermann is posted.
    EXPECT_EQ(kern->NachzahlungenSollstellen(1, Bereich::Sollgestellte, 1, vorgaben()), 1);
    EXPECT_EQ(neue(), QStringList{QStringLiteral("100100 60090 120.00 0 Nachz. aus Abr. Mustermann Max")});
    EXPECT_BOOKS_RIGHT();
}

// The work is done in two passes, with earlier owner items cancelled before the new postings are
// written. An error late in the second pass therefore has to undo the first one as well.
TEST_F(NKGutNaTest, AFailureInTheSecondPassLeavesNothingPosted)
{
    const int alt = gn(1, 200100, "0,40");
    mainConn().commitRetaining();
    // The count is taken after the earlier item was written, so that item belongs to the expected
    // number.
    const int vorher = int(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG")));
    // The hook fails at account 200100, after 100100 in account order, so the failure comes when
    // part of the work has already been done.
    kern->vorKonto = [](int knr) {
        if (knr == 200100)
            throw std::runtime_error("Verbindung unterbrochen");
    };
    messages->answer(mrYes);
    // The error has to reach the caller after the rollback; swallowing it would look like a
    // finished run.
    EXPECT_THROW(kern->NachzahlungenSollstellen(1, Bereich::NichtSollgestellte, std::nullopt, vorgaben()), std::runtime_error);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG")), vorher);
    EXPECT_EQ(op(alt), QStringLiteral("0.40")) << "the first pass is rolled back too";
    EXPECT_EQ(status(), (QStringList{"100100:0", "100200:0", "200100:0", "200200:0"}));
    EXPECT_BOOKS_RIGHT();
}

// Settlement depends on two tests, the class of the cost and the date of the item. Rows with
// status -1 count as not yet posted, so the usual range picks them up.
TEST_F(NKGutNaTest, OpenPrepaymentsOfTheStatementPeriodAreSettledByClass)
{
    // Mustermann: a split target posting of rent, operating and heating costs, and an operating-cost
    // item of the year before; Weber: a house-money item. The statement counted only paid prepayments.
    exec(QStringLiteral("UPDATE NKGUTNA SET STATUS = -1 WHERE KNR IN (100100, 200100)"));
    // Open parts of 500.00 rent, 100.00 operating and 60.00 heating costs, 660.00 in all.
    const int split1 = split(1, 100100, {"500,00", "100,00", "60,00"});
    TBuchungDaten b;
    b.Onr = 1;
    b.KSoll = 100100;
    b.KlasseSoll = 60;
    b.KHaben = 60010;
    b.KlasseHaben = 11;
    // One month before the period starts on 1 January 2024. The item is on 60010 like the
    // operating costs that get settled, so only its date keeps it open.
    b.Datum = b.WDatum = QDate(2023, 12, 1);
    b.Mwst = 0;
    b.Betrag = m("90,00");
    b.Text = QStringLiteral("BK Dezember");
    b.Art = 7;
    int opVorjahr = -1;
    (void)dm2().WriteBuchung(b, opVorjahr);
    // The same structure is filled again for Weber; Mwst and Art are not set anew.
    b.KSoll = 200100;
    b.KlasseSoll = 62;
    b.KHaben = 60100;
    b.KlasseHaben = 15;
    b.Datum = b.WDatum = QDate(2024, 5, 1);
    b.Betrag = m("250,00");
    b.Text = QStringLiteral("Hausgeld Mai");
    int hausgeld = -1;
    (void)dm2().WriteBuchung(b, hausgeld);
    mainConn().commitRetaining();

    // With "Betriebskosten" (BKHK 2) only the operating costs of the resident are settled.
    messages->answer(mrYes);
    // The second yes is for the note about open prepayments, which appears because istVZVerrechnen
    // is set.
    messages->answer(mrYes);
    EXPECT_EQ(kern->NachzahlungenSollstellen(1, Bereich::NichtSollgestellte, std::nullopt, vorgaben("Nachz. aus Abr.", true, 2)), 2);
    EXPECT_TRUE(messages->texts().at(1).startsWith(QStringLiteral("Hinweis: Sie haben \"Abrechnung IST-VZ: OP für Nebenkosten/Hausgeld")));
    EXPECT_EQ(teile(split1), (QStringList{"60000:500.00", "60010:0.00", "60020:60.00"}));
    // Only the operating part is closed: 660.00 - 100.00 = 560.00.
    EXPECT_EQ(splitOp(split1), QStringLiteral("560.00"));
    // The payment is stored against the part, not against the whole split posting, so the part's
    // own number is looked up by SPLITNR and credit account.
    const QString teil = QString::number(num(QStringLiteral("SELECT BNR FROM BUCHUNG WHERE SPLITNR = %1 AND KHABEN = 60010").arg(split1)));
    // The settlement is dated on the last day of the statement period, not on the posting date in
    // 2025.
    EXPECT_EQ(column(QStringLiteral("SELECT Z.KNR || ':' || Z.BETRAG || ':' || Z.ARTOP || ' ' || B.DATUM || ' ' || TRIM(B.TEXT) FROM BUCHZAHL Z "
                                    "JOIN BUCHUNG B ON B.BNR = Z.BNR WHERE Z.OPNR = %1")
                         .arg(teil)),
              QStringList{QStringLiteral("60010:-100.00:11 2024-12-31 Verr. BK 05.03.24 mit Nachz. aus Abr.")});
    EXPECT_EQ(op(opVorjahr), QStringLiteral("90.00")) << "outside the statement period";
    // The owner's house money always.
    EXPECT_EQ(op(hausgeld), QStringLiteral("0.00"));
    EXPECT_EQ(zahlungen(hausgeld), QStringList{QStringLiteral("6--250.00 Verr. Hausg. 01.05.24 mit Nachz. aus Abr.")});
    EXPECT_BOOKS_RIGHT();
}

// Each case deletes from the same five rows and lists those that have to remain. The side and the
// selection act together: the owners' case on the back payment side removes Weber but keeps
// Berger's credit.
TEST_F(NKGutNaTest, TheDeleteMenusTakeTheirRowsOfThePage)
{
    exec(QStringLiteral("UPDATE NKGUTNA SET STATUS = 2 WHERE KNR = 100100"));
    // Status 4 belongs to neither group: the row survives the deletion of the posted as well as of
    // the not posted back payments.
    zeile(100101, "-10.00", "0", "Alt Anna", 4);
    mainConn().commitRetaining();
    struct Fall
    {
        const char* name;
        bool guthaben;
        Auswahl auswahl;
        QString frage;
        QStringList bleiben;
    } faelle[] = {
        {"not posted back payments", false, Auswahl::NichtSollgestellte,
         QStringLiteral("Möchten Sie wirklich alle nicht sollgestellten Nachzahlungen aus dieser Liste löschen?"),
         {"100100:2", "100101:4", "100200:0", "200200:0"}},
        {"posted back payments", false, Auswahl::Sollgestellte,
         QStringLiteral("Möchten Sie wirklich alle sollgestellten Nachzahlungen aus dieser Liste löschen?"),
         {"100101:4", "100200:0", "200100:0", "200200:0"}},
        {"residents' credits", true, Auswahl::Bewohner,
         QStringLiteral("Möchten Sie wirklich alle Einträge für Bewohner aus dieser Liste löschen?"),
         {"100100:2", "100101:4", "200100:0", "200200:0"}},
        {"owners' back payments", false, Auswahl::Eigentuemer,
         QStringLiteral("Möchten Sie wirklich alle Einträge für Eigentümer aus dieser Liste löschen?"),
         {"100100:2", "100101:4", "100200:0", "200200:0"}},
        {"every credit", true, Auswahl::Alle, QStringLiteral("Möchten Sie wirklich alle Guthaben aus dieser Liste löschen?"),
         {"100100:2", "100101:4", "200100:0"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const QStringList vorher = status();
        messages->clear();
        // Without a queued answer the question counts as declined, so each case first proves that
        // the rows stay.
        EXPECT_FALSE(kern->Loeschen(1, f.guthaben, f.auswahl, std::nullopt)) << "\"Nein\" deletes nothing";
        EXPECT_EQ(status(), vorher);
        messages->answer(mrYes);
        EXPECT_TRUE(kern->Loeschen(1, f.guthaben, f.auswahl, std::nullopt));
        EXPECT_EQ(messages->texts().last(), f.frage);
        EXPECT_EQ(status(), f.bleiben);
        // Back to the fixture's rows for the next case.
        mainConn().rollback();
        // Clearing the table and inserting the rows anew gives the same start whether or not the
        // deletion had been committed.
        exec(QStringLiteral("DELETE FROM NKGUTNA"));
        // Keeps status 2, as set at the start of the test, so that the case for posted back
        // payments finds a row.
        zeile(100100, "-120.00", "0", "Mustermann Max", 2);
        zeile(100101, "-10.00", "0", "Alt Anna", 4);
        zeile(100200, "55.00", "0", "Schmidt Eva");
        zeile(200100, "-30.00", "0.40", "Weber Tom");
        zeile(200200, "80.00", "0", "Berger Ulla");
        mainConn().commitRetaining();
    }
}

// The list in NKGUTNA and the postings are separate: removing a row from the list does not take
// back the target posting made from it.
TEST_F(NKGutNaTest, TheMarkedRowGoesWhateverItsStatusAndItsPostingStays)
{
    messages->answer(mrYes);
    ASSERT_EQ(kern->NachzahlungenSollstellen(1, Bereich::NichtSollgestellte, std::nullopt, vorgaben()), 2);
    messages->clear();
    messages->answer(mrYes);
    // Account and name are passed together, and the name appears in the question shown to the
    // user.
    EXPECT_TRUE(kern->Loeschen(1, false, Auswahl::Markierte, std::pair{100100, QStringLiteral("Mustermann Max")}));
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Nachzahlung für \"Mustermann Max\" aus dieser Liste wirklich löschen?")});
    EXPECT_EQ(status(), (QStringList{"100200:0", "200100:2", "200200:0"}));
    EXPECT_EQ(neue().size(), 2) << "the target posting stays";
    EXPECT_BOOKS_RIGHT();
}

// With no rows for house 2 each call reports the empty list and ends without asking, so no answers
// are queued. This holds for the marked row too, even though nothing is marked.
TEST_F(NKGutNaTest, AnEmptyListSaysSo)
{
    EXPECT_EQ(kern->NachzahlungenSollstellen(2, Bereich::Alle, std::nullopt, vorgaben()), -1);
    EXPECT_EQ(kern->GuthabenSollstellen(2, Bereich::Alle, vorgaben()), -1);
    EXPECT_FALSE(kern->Loeschen(2, true, Auswahl::Markierte, std::nullopt));
    EXPECT_EQ(messages->texts(), (QStringList{QStringLiteral("Die Liste der Nachzahlungen ist leer."),
                                              QStringLiteral("Die Liste der Guthaben ist leer."),
                                              QStringLiteral("Die Liste der Guthaben ist leer.")}));
}

// The statement stores a percentage while the settings hold a table of rates, so the rate has to
// be found by its value. The 10 stored for Weber matches the third entry; Mustermann has no
// NKMASTER row and is posted with 0.00.
TEST_F(NKGutNaTest, InAustriaTheStatementsVatRatePicksTheRate)
{
    exec(QStringLiteral("INSERT INTO NKMASTER (ONR, KNR, MWSTAUS) VALUES (1, 200100, 10)"));
    mainConn().commitRetaining();
    // The country is set in the global settings as well as in the values handed to the call.
    Vars->Land = 2;
    Vars->MwstSatz = {0, 0.20, 0.10, 0.13, 0, 0, 0, 0, 0};
    NKGutNaVorgaben v = vorgaben();
    v.land = 2;
    // The same rates in the same order as in Vars->MwstSatz, but in percent: 10 here stands at the
    // position of 0.10 there.
    v.mwstProzent = {0, 20, 10, 13, 0, 0, 0, 0, 0};
    messages->answer(mrYes);
    EXPECT_EQ(kern->NachzahlungenSollstellen(1, Bereich::NichtSollgestellte, std::nullopt, v), 2);
    // Vars is global and outlives the test, so the country is set back before the results are
    // compared.
    Vars->Land = 1;
    EXPECT_EQ(column(QStringLiteral("SELECT KSOLL || ' ' || MWST FROM BUCHUNG WHERE ONRSOLL = 1 AND DATUM = '2025-02-01' ORDER BY KSOLL")),
              (QStringList{"100100 0.00", "200100 10.00"}))
        << "without a rate of the statement no rate is passed";
}

} // namespace
} // namespace kovaro::test
