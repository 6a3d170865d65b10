// The special levy: the rows of the current owners, the distribution by an owners' key with its
// rounding, and the posting run with direct debits or refund transfers, the posting store checked
// after it; a second run asking, and a failure half-way through leaving nothing posted.

#include "sonderumlage_fixture.h"

#include "foundation/messages.h"

#include <stdexcept>

namespace kovaro::test {
namespace {

// Runs the special levy against the test database and compares the SONUML rows and BUCHUNG
// postings as joined strings. The order of calls is FillSonUml() to make the owners' rows,
// BerechneSonUml() to write shares and amounts into them, and Sollstellen() to post them. The rows
// of one computation are found again by its number Nr(). A refused run returns -1 with a message,
// and for a missing date or amount Fokus() names the field to correct.
TEST_F(SonderumlageTest, OnlyTheKeysOfSharesAndFixedAmountsAreOffered)
{
    QStringList eintraege;
    // Of the fixture's three keys, 50 has ART 1 and 52 has ART 3; key 51 with ART 4 is dropped.
    for (const SonUmlSchluessel& s : Sonderumlage::Schluessel(mainConn(), 3))
        eintraege << s.eintrag();
    EXPECT_EQ(eintraege, (QStringList{"50 - MEA (MEA) ", "52 - Pauschal (Whg) "}));
}

TEST_F(SonderumlageTest, TheCurrentOwnersAreSharedByTheKeyAndEachShareRounded)
{
    ASSERT_EQ(umlage->FillSonUml(3), 2) << "the former owner gets no row";
    EXPECT_GT(umlage->Nr(), 0);
    struct Fall
    {
        const char* name;
        const char* gesamt;
        // runden is the step in whole euros to which a share is rounded up; 0 means rounding to
        // the cent.
        int schluessel, runden;
        QStringList zeilen;
    } faelle[] = {
        {"not rounded", "10000", 50, 0, {"1 Berger Ulla 125.50 1255.00 60", "2 Krause Ulla 874.50 8745.00 61"}},
        {"rounded up to 10: the sum exceeds the levy", "10000", 50, 10, {"1 Berger Ulla 125.50 1260.00 60", "2 Krause Ulla 874.50 8750.00 61"}},
        {"rounded up to 5", "333,33", 50, 5, {"1 Berger Ulla 125.50 45.00 60", "2 Krause Ulla 874.50 295.00 61"}},
        {"each share rounded to the cent", "2", 50, 0, {"1 Berger Ulla 125.50 0.25 60", "2 Krause Ulla 874.50 1.75 61"}},
        {"a key total of 0 gives 0 for everyone", "10000", 52, 10, {"1 Berger Ulla 1.00 0.00 60", "2 Krause Ulla 1.00 0.00 61"}},
        {"a refund rounds towards plus", "-500", 50, 10, {"1 Berger Ulla 125.50 -60.00 60", "2 Krause Ulla 874.50 -430.00 61"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Recomputes the same two rows in each round, so a case has to overwrite the amounts of
        // the one before. 333.33 gives 41.83 and 291.50, rounded up to 45 and 295; -500 gives
        // -62.75 and -437.25, rounded up to -60 and -430.
        umlage->BerechneSonUml(3, m(f.gesamt), f.schluessel, f.runden);
        EXPECT_EQ(zeilen(), f.zeilen);
    }
    // The return value is the key's total, here GA50 = 1000, not the sum distributed.
    EXPECT_DOUBLE_EQ(umlage->BerechneSonUml(3, m("10000"), 50, 0), 1000.0);
}

TEST_F(SonderumlageTest, ALevyIsPostedPerOwnerAndCollectedByDirectDebitWhereTheOwnerPaysSo)
{
    ASSERT_EQ(umlage->FillSonUml(3), 2);
    umlage->BerechneSonUml(3, m("10000"), 50, 0);
    messages->clear();
    EXPECT_EQ(umlage->Sollstellen(3, m("10000"), QDate(2028, 6, 1), QStringLiteral("Dach"), QStringLiteral("€")), 2);
    // The fourth value is LASTERZEUGT: 0 for Berger, who pays by direct debit, and -1, which the
    // query puts for a null, for Krause.
    EXPECT_EQ(sollstellungen(), (QStringList{"200100 60100 1255.00 0 Sonderuml. Dach, Berger Ulla",
                                             "200200 60100 8745.00 -1 Sonderuml. Dach, Krause Ulla"}));
    // Posting replaces the status 60 by 2 for Berger, whose share can now be collected, and 61 by
    // 1 for Krause, who is posted without a direct debit.
    EXPECT_EQ(zeilen(), (QStringList{"1 Berger Ulla 125.50 1255.00 2", "2 Krause Ulla 874.50 8745.00 1"}));
    // A levy stores no transfer orders; the direct debits are created later from the postings.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM AUFTRAG")), 0);
    EXPECT_EQ(messages->texts().last(),
              QStringLiteral("Sonderumlage sollgestellt. Für die Teilnehmer am Lastschrift-Einzugsverfahren können Sie jetzt im Register "
                             "\"Buchhaltung - Lastschriften\" Lastschriften erstellen. Mit \"Buchhaltung - Sollstellungen buchen\" werden "
                             "die Sonderumlagen nach Zahlungseingang verbucht."));
    EXPECT_BOOKS_RIGHT();

    // A second run asks first; "Nein" writes nothing, "Ja" writes further target postings.
    messages->clear();
    // No answer has been set, so the question counts as declined and the run returns -1.
    EXPECT_EQ(umlage->Sollstellen(3, m("10000"), QDate(2028, 6, 1), QStringLiteral("Dach"), QStringLiteral("€")), -1);
    EXPECT_EQ(messages->texts(),
              QStringList{QStringLiteral("Die Sonderumlage wurde bereits in die Sollstellung übernommen. Wollen Sie die Sonderumlage "
                                         "wirklich erneut in die Sollstellung übernehmen?")});
    EXPECT_EQ(sollstellungen().size(), 2);
    messages->answer(mrYes);
    EXPECT_EQ(umlage->Sollstellen(3, m("10000"), QDate(2028, 6, 1), QStringLiteral("Dach"), QStringLiteral("€")), 2);
    // The repeat adds two postings beside the first two and replaces nothing.
    EXPECT_EQ(sollstellungen().size(), 4);
    EXPECT_EQ(zeilen(), (QStringList{"1 Berger Ulla 125.50 1255.00 2", "2 Krause Ulla 874.50 8745.00 1"})) << "posted rows keep their status";
    EXPECT_BOOKS_RIGHT();
}

TEST_F(SonderumlageTest, ARefundIsPaidOutByTransferOrdersWhereTheBankDataAreComplete)
{
    ASSERT_EQ(umlage->FillSonUml(3), 2);
    umlage->BerechneSonUml(3, m("-500"), 50, 0);
    EXPECT_EQ(umlage->Sollstellen(3, m("-500"), QDate(2028, 6, 1), QStringLiteral("Rückerstattung"), QStringLiteral("€")), 2);
    // The transfer order checked next carries the amount without its sign, 62.75 for -62.75. Its
    // OP equals the BNR of Berger's first levy posting, hence the difference 0 at the end of the
    // expected string.
    EXPECT_EQ(sollstellungen(), (QStringList{"200100 60100 -62.75 0 Sonderuml. Rückerstattung, Berger Ulla",
                                             "200200 60100 -437.25 -1 Sonderuml. Rückerstattung, Krause Ulla"}));
    // Berger's order is stored (status 2); Krause has no bank data (status 1).
    EXPECT_EQ(column(QStringLiteral("SELECT KNR || ' ' || BETRAG || ' ' || TRIM(VZWECK1) || ' ' || (OP - (SELECT MIN(BNR) FROM BUCHUNG "
                                    "WHERE ONRSOLL = 3 AND KSOLL = AUFTRAG.KNR AND TEXT STARTING WITH 'Sonderuml.')) FROM AUFTRAG")),
              QStringList{QStringLiteral("200100 62.75 Sonderuml. Rückerstattung 0")});
    EXPECT_EQ(zeilen(), (QStringList{"1 Berger Ulla 125.50 -62.75 2", "2 Krause Ulla 874.50 -437.25 1"}));
    EXPECT_EQ(messages->texts().last(),
              QStringLiteral("Sonderumlage und Überweisungen erstellt. Im Register \"Buchhaltung - Überweisungen\" können Sie die "
                             "Überweisungen erstellen. Mit \"Buchhaltung - Sollstellungen buchen\" können die Gutschriften nach "
                             "Überweisung verbucht werden."));
    EXPECT_BOOKS_RIGHT();
}

TEST_F(SonderumlageTest, ThePostingRunRefusesWithoutRowsDateOrAmount)
{
    const QDate tag(2028, 6, 1);
    // Each call in this test lacks just one thing: first the rows, then the date, then the amount.
    EXPECT_EQ(umlage->Sollstellen(3, m("100"), tag, QString(), QStringLiteral("€")), -1) << "no computation yet";
    ASSERT_EQ(umlage->FillSonUml(3), 2);
    EXPECT_EQ(umlage->Sollstellen(3, m("100"), QDate(), QString(), QStringLiteral("€")), -1);
    EXPECT_EQ(umlage->Fokus(), Sonderumlage::Feld::Datum);
    EXPECT_EQ(umlage->Sollstellen(3, Money(), tag, QString(), QStringLiteral("€")), -1);
    EXPECT_EQ(umlage->Fokus(), Sonderumlage::Feld::Betrag);
    // The messages are not cleared between the calls, so the three texts stand in the order of the
    // refusals.
    EXPECT_EQ(messages->texts(), (QStringList{QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."),
                                              QStringLiteral("Bitte geben Sie ein gültiges Datum ein."),
                                              QStringLiteral("Bitte zuerst einen Betrag eingeben.")}));
    EXPECT_EQ(sollstellungen(), QStringList());
}

TEST_F(SonderumlageTest, AFailureHalfWayThroughLeavesNothingPosted)
{
    ASSERT_EQ(umlage->FillSonUml(3), 2);
    // A refund writes to both BUCHUNG and AUFTRAG, so the failure has to undo both together.
    umlage->BerechneSonUml(3, m("-500"), 50, 0);
    // The hook receives the unit number during the run. Throwing at unit 2 lets unit 1, which is
    // posted first, go through before the failure.
    umlage->vorZeile = [](int enr) {
        if (enr == 2)
            throw std::runtime_error("Verbindung unterbrochen");
    };
    EXPECT_THROW(umlage->Sollstellen(3, m("-500"), QDate(2028, 6, 1), QStringLiteral("Dach"), QStringLiteral("€")), std::runtime_error);
    EXPECT_EQ(sollstellungen(), QStringList());
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM AUFTRAG")), 0);
    // The computation itself survives: the amounts remain and the status values are 60 and 61 as
    // before the run.
    EXPECT_EQ(zeilen(), (QStringList{"1 Berger Ulla 125.50 -62.75 60", "2 Krause Ulla 874.50 -437.25 61"}));
    EXPECT_BOOKS_RIGHT();
}

TEST_F(SonderumlageTest, ClosingDeletesOnlyTheOwnComputation)
{
    ASSERT_EQ(umlage->FillSonUml(3), 2);
    // A second computation on the same connection and house, so the rows of the two differ by NR.
    Sonderumlage andere(mainConn(), dm2(), u1());
    ASSERT_EQ(andere.FillSonUml(3), 2);
    EXPECT_NE(andere.Nr(), umlage->Nr());
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SONUML")), 4) << "opening deletes nothing of another computation";
    andere.Loeschen();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM SONUML")), 2);
    // zeilen() selects by umlage's number, which shows that the two rows left are its own.
    EXPECT_EQ(zeilen().size(), 2);
}

} // namespace
} // namespace kovaro::test
