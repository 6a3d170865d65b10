// Who takes part in a statement run: the recipient lines, the gaps in a unit's occupancy with their
// two repairs, and the accounts chosen for the engine.
#include "statement_fixture.h"

#include "foundation/db/db_error.h"
#include "statements/abr_empfaenger.h"
#include "statements/leerstand.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// The helpers write occupancy straight into the tables. They mostly update rows, so a test has to
// call haus() first; without the row an UPDATE changes nothing and reports no error.
class RecipientsTest : public StatementTest
{
protected:
    /// The resident of account `knr` (a former one's account and row are made first) living there
    /// `von`..`bis` (an invalid `bis`: no move-out).
    static void bewohner(int onr, int knr, const QDate& von, const QDate& bis, const QString& name = QStringLiteral("Mieter"))
    {
        // The last two digits tell the current account (00) from former ones. The unit lies in the
        // digits before them: 100201 % 100000 is 201, and 201 / 100 gives unit 2.
        if (knr % 100 != 0) {
            ehemalig(onr, knr, QStringLiteral("J"));
            exec(QStringLiteral("INSERT INTO BEWOHNER (ONR, KNR, ENR, ID) VALUES (%1, %2, %3, GEN_ID(BEW_EIG_ID_GEN, 1))")
                     .arg(onr)
                     .arg(knr)
                     .arg((knr % 100000) / 100));
        }
        // The start date is quoted in the statement, but the end brings its own quotes, so that an
        // open end can be written as a bare NULL.
        exec(QStringLiteral("UPDATE BEWOHNER SET VBEGINN = '%3', VENDE = %4 WHERE ONR = %1 AND KNR = %2")
                 .arg(onr)
                 .arg(knr)
                 .arg(von.toString(Qt::ISODate), bis.isValid() ? u'\'' + bis.toString(Qt::ISODate) + u'\'' : QStringLiteral("NULL")));
        exec(QStringLiteral("UPDATE KONTEN SET KBEZ = '%3' WHERE ONR = %1 AND KNR = %2").arg(onr).arg(knr).arg(name));
    }
    /// The owner of account `knr` from `von` with address book entry `eignr`.
    static void eigentuemer(int onr, int knr, int eignr, const QDate& von, const QString& name)
    {
        // The address entry comes first because the owner's row then refers to its number. The
        // first name is the same for each owner; the recipient lines show the account's KBEZ,
        // which is set below.
        adresse(eignr, name, QStringLiteral("Eva"));
        exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = %3, EZBEGINN = '%4', EZENDE = NULL WHERE ONR = %1 AND KNR = %2")
                 .arg(onr)
                 .arg(knr)
                 .arg(eignr)
                 .arg(von.toString(Qt::ISODate)));
        exec(QStringLiteral("UPDATE KONTEN SET KBEZ = '%3' WHERE ONR = %1 AND KNR = %2").arg(onr).arg(knr).arg(name));
    }
    // A plain INSERT, so the tests give each address a number of its own.
    static void adresse(int eignr, const QString& name, const QString& vname)
    {
        exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME) VALUES (%1, '%2', '%3')").arg(eignr).arg(name, vname));
    }
    // The request covers the year 2010. Members not set here keep their defaults, and tests that
    // need another period or a sending choice change the returned copy.
    static EmpfaengerAnfrage anfrage(int onr, int modus, int hausArt)
    {
        EmpfaengerAnfrage a;
        a.onr = onr;
        a.modus = modus;
        a.hausArt = hausArt;
        a.abrVon = d(2010, 1, 1);
        a.abrBis = d(2010, 12, 31);
        return a;
    }
    static QStringList zeilen(const std::vector<Luecke>& probleme)
    {
        QStringList z;
        for (const Luecke& l : probleme)
            z << l.zeile;
        return z;
    }
};

// Each unit covers one case. Unit 1 starts late: January 31, February 28 and March 14 days make
// 73. Unit 2 is empty for the 31 days of July. In unit 3 the next resident follows on the next
// day, so there is no gap. Unit 4 has an open end and is occupied throughout.
TEST_F(RecipientsTest, GapsOfAUnitAreFoundAtItsStartBetweenOccupantsAndAtItsEnd)
{
    const int onr = 790;
    haus(onr, 0, 4);
    bewohner(onr, 100100, d(2010, 3, 15), {}, QStringLiteral("Spät"));       // moved in late, no move-out
    bewohner(onr, 100200, d(2010, 1, 1), d(2010, 6, 30), QStringLiteral("Erst"));
    bewohner(onr, 100201, d(2010, 8, 1), {}, QStringLiteral("Dann"));        // a month between them
    bewohner(onr, 100300, d(2009, 1, 1), d(2010, 6, 30), QStringLiteral("Alt"));
    bewohner(onr, 100301, d(2010, 7, 1), {}, QStringLiteral("Neu"));         // one day apart
    bewohner(onr, 100400, d(2005, 1, 1), {}, QStringLiteral("Offen"));       // an open end counts to the period end
    const EmpfaengerListe l = FillEmpfaenger(mainConn(), anfrage(onr, 1, 0));

    EXPECT_EQ(l.abrSeite, 7);
    EXPECT_EQ(l.quelle.size(), 6);
    EXPECT_TRUE(l.problemeAngeboten);
    // A gap between two occupants is reported twice, once beside each neighbour, so that either
    // one's dates can be corrected. The gap at the start of unit 1 has just one neighbour and
    // gives one line.
    EXPECT_EQ(zeilen(l.probleme),
              (QStringList{QStringLiteral("01.01.2010 - 14.03.2010 Lücke: 073 Tag(e). 15.03.2010 - 31.12.2010 B.001.00 Spät"),
                           QStringLiteral("01.07.2010 - 31.07.2010 Lücke: 031 Tag(e). 01.01.2010 - 30.06.2010 B.002.00 Erst"),
                           QStringLiteral("01.07.2010 - 31.07.2010 Lücke: 031 Tag(e). 01.08.2010 - 31.12.2010 B.002.01 Dann")}));
    EXPECT_EQ(l.probleme[1].konto, QStringLiteral("B.002.00 Erst"));
    // Filling the list also writes to KONTEN: the six accounts found are marked with 1.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM KONTEN WHERE ONR = %1 AND KABRECHNEN = 1").arg(onr)), 6);
    // The stored period is the occupancy cut to the statement period. The start of 2009-01-01
    // becomes 2010-01-01, while the end on 30.06.2010 lies inside and stays.
    EXPECT_EQ(text(QStringLiteral("SELECT IHRABRVON || ' ' || IHRABRBIS FROM KONTEN WHERE ONR = %1 AND KNR = 100300").arg(onr)),
              QStringLiteral("2010-01-01 2010-06-30"));
}

TEST_F(RecipientsTest, OverlappingOccupanciesAndOneCoveringTheOtherLeaveNoGap)
{
    // B lies wholly within A's year. Measuring from the end of the latest arrival would report a
    // gap from 01.05.2010, though A is there until 31.12.2010. The latest end so far has to count.
    const std::vector<Belegung> einheit{{1, 100100, QStringLiteral("B.001.00 A"), d(2010, 1, 1), d(2010, 12, 31)},
                                        {1, 100101, QStringLiteral("B.001.01 B"), d(2010, 3, 1), d(2010, 4, 30)}};
    EXPECT_TRUE(FindLuecken(einheit, d(2010, 1, 1), d(2010, 12, 31)).empty());
}

// The choice names the channels in order of preference. The first one the contact can be reached
// by wins, and printing remains when none fits.
TEST_F(RecipientsTest, TheAddressPartFollowsSendenAn)
{
    const Kontaktdaten beides{true, true, QStringLiteral("a@b.de"), QStringLiteral("089 1")};
    const Kontaktdaten nurMail{true, false, QStringLiteral("a@b.de"), QString()};
    // An address is on file, but the flag for mail is off, so it must not be used.
    const Kontaktdaten mailAus{false, false, QStringLiteral("a@b.de"), QString()};
    // One case: the choice and the contact go in, the text added to the line and the kind of
    // output read back from it are expected.
    struct Fall
    {
        SendenAn senden;
        Kontaktdaten k;
        QString teil;
        AusgabeArt art;
    } const faelle[] = {
        {SendenAn::Drucker, beides, QString(), AusgabeArt::Drucken},
        {SendenAn::EMailDrucker, beides, QStringLiteral(" <a@b.de>"), AusgabeArt::EMail},
        {SendenAn::FaxDrucker, beides, QStringLiteral(" <Fax: 089 1>"), AusgabeArt::Fax},
        {SendenAn::FaxDrucker, nurMail, QString(), AusgabeArt::Drucken},
        {SendenAn::EMailFaxDrucker, beides, QStringLiteral(" <a@b.de>"), AusgabeArt::EMail},
        {SendenAn::FaxEMailDrucker, beides, QStringLiteral(" <Fax: 089 1>"), AusgabeArt::Fax},
        {SendenAn::FaxEMailDrucker, nurMail, QStringLiteral("<a@b.de>"), AusgabeArt::EMail}, // no blank before "<"
        {SendenAn::FaxEMailDrucker, mailAus, QString(), AusgabeArt::Drucken},
    };
    for (const Fall& f : faelle) {
        // AusgabeArtDerZeile sees just the finished line, not the choice or the contact. The text
        // is what carries the decision onwards, so the writer and the reader of the "<...>" part
        // have to agree, also where no blank stands before it.
        const QString zeile = QStringLiteral("B.001.00 Mieter") + AdressTeil(f.senden, f.k);
        EXPECT_EQ(AdressTeil(f.senden, f.k), f.teil) << int(f.senden);
        EXPECT_EQ(AusgabeArtDerZeile(zeile), f.art) << zeile.toStdString();
    }
    // The four lines split into one fax, one mail and two prints. The second line has no blank
    // before "<" and still counts as mail.
    const EmpfaengerZaehler z = ZaehleEmpfaenger({QStringLiteral("B.001.00 A <Fax: 1>"), QStringLiteral("B.002.00 B<x@y.de>"),
                                                  QStringLiteral("B.003.00 C"), QStringLiteral("B.004.00 D")});
    EXPECT_EQ(z.fax, 1);
    EXPECT_EQ(z.email, 1);
    EXPECT_EQ(z.drucken, 2);
}

TEST_F(RecipientsTest, AnOwnerWithTwoFurtherAddressesIsListedThreeTimesAndChosenOnce)
{
    const int onr = 791;
    haus(onr, 1, 2);
    eigentuemer(onr, 200100, 79101, d(2000, 1, 1), QStringLiteral("Huber"));
    eigentuemer(onr, 200200, 79102, d(2000, 1, 1), QStringLiteral("Maier"));
    adresse(79103, QStringLiteral("Huber"), QStringLiteral("Hans"));
    adresse(79104, QStringLiteral("Huber"), QStringLiteral("Lisa"));
    // EIGNR2 and EIGNR4 are set and EIGNR3 is passed over, so the search for further addresses
    // must not stop at the first slot without one.
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR2 = 79103, EIGNR4 = 79104 WHERE ONR = %1 AND KNR = 200100").arg(onr));
    // Mail is switched on for one of the addresses, so a single line carries a mail part, although
    // the request asks for mail throughout.
    exec(QStringLiteral("UPDATE EIGADR SET EMAIL_JA = 'J', EEMAIL = 'lisa@huber.de' WHERE EIGNR = 79104"));
    EmpfaengerAnfrage a = anfrage(onr, 3, 1);
    a.senden = SendenAn::EMailDrucker;
    const EmpfaengerListe l = FillEmpfaenger(mainConn(), a);

    EXPECT_EQ(l.abrSeite, 8);
    // Lines for further addresses end in two tabs and the address number. This tells apart lines
    // that belong to the same account; the owner's main line has no such ending.
    EXPECT_EQ(l.quelle, (QStringList{QStringLiteral("E.001.00 Huber"), QStringLiteral("E.001.00 Huber, Hans\t\t79103"),
                                     QStringLiteral("E.001.00 Huber, Lisa <lisa@huber.de>\t\t79104"),
                                     QStringLiteral("E.002.00 Maier")}));
    // All three chosen lines lead to account 200100, which is marked with 2 once. The owner of
    // unit 2 was not chosen and is not marked.
    SetzeAbrechnen(mainConn(), onr, 3, l.abrSeite, l.quelle.mid(0, 3));
    EXPECT_EQ(text(QStringLiteral("SELECT LIST(KNR) FROM KONTEN WHERE ONR = %1 AND KABRECHNEN = 2").arg(onr)),
              QStringLiteral("200100"));
}

// In this mode the list shows owners, but choosing one also marks the residents' accounts of that
// unit.
TEST_F(RecipientsTest, OwnersOfAMixedHouseTakeTheResidentsOfTheirUnitsAlong)
{
    const int onr = 792;
    haus(onr, 2, 2);
    eigentuemer(onr, 200100, 79201, d(2000, 1, 1), QStringLiteral("Huber"));
    eigentuemer(onr, 200200, 79202, d(2000, 1, 1), QStringLiteral("Maier"));
    bewohner(onr, 100100, d(2000, 1, 1), {});
    bewohner(onr, 100200, d(2000, 1, 1), {});
    const EmpfaengerListe l = FillEmpfaenger(mainConn(), anfrage(onr, 2, 2));
    EXPECT_EQ(l.abrSeite, 9);
    EXPECT_EQ(l.quelle.size(), 2) << "the residents are scanned, not listed";
    // Unit 2 also holds an account without residents' costs and one set aside: neither joins.
    ehemalig(onr, 100201, QStringLiteral("N"));
    ehemalig(onr, 100202, QStringLiteral("J"));
    // The states are written after FillEmpfaenger, which sets KABRECHNEN itself, and before
    // SetzeAbrechnen, which reads them. Account 100201 stays out despite its 1, because it was
    // made with "N"; 100202 has "J" and stays out because of its 3.
    exec(QStringLiteral("UPDATE KONTEN SET KABRECHNEN = 1 WHERE ONR = %1 AND KNR = 100201").arg(onr));
    exec(QStringLiteral("UPDATE KONTEN SET KABRECHNEN = 3 WHERE ONR = %1 AND KNR = 100202").arg(onr));
    SetzeAbrechnen(mainConn(), onr, 2, 9, {l.quelle.at(1)});
    // LIST promises no order of its own, so the rows are sorted in the inner query to keep the
    // expected text stable.
    EXPECT_EQ(text(QStringLiteral("SELECT LIST(KNR, ' ') FROM (SELECT KNR FROM KONTEN WHERE ONR = %1 AND KABRECHNEN = 2 ORDER BY KNR)")
                       .arg(onr)),
              QStringLiteral("100200 200200"));
}

// The plan is for 2011 and the old period is 2010. Ownership of unit 1 changed on 01.04.2010, so
// both owners fall within the old period, but just the new one may receive the plan.
TEST_F(RecipientsTest, ABudgetPlanSetsFormerOwnersAsideAndGivesTheOthersTheWholeYear)
{
    const int onr = 793;
    haus(onr, 1, 2);
    eigentuemer(onr, 200100, 79301, d(2010, 4, 1), QStringLiteral("Neu"));
    ehemalig(onr, 200101, QStringLiteral("N"));
    adresse(79303, QStringLiteral("Alt"), QStringLiteral("A"));
    exec(QStringLiteral("INSERT INTO EIGENTUEMER (ONR, KNR, ENR, ID, EIGNR, EZBEGINN, EZENDE) VALUES (%1, 200101, 1, "
                        "GEN_ID(BEW_EIG_ID_GEN, 1), 79303, '2000-01-01', '2010-03-31')")
             .arg(onr));
    eigentuemer(onr, 200200, 79302, d(2000, 1, 1), QStringLiteral("Maier"));
    EmpfaengerAnfrage a = anfrage(onr, 4, 1);
    a.abrVon = d(2011, 1, 1);
    a.abrBis = d(2011, 12, 31);
    a.wiplAltVon = d(2010, 1, 1);
    a.wiplAltBis = d(2010, 12, 31);
    const EmpfaengerListe l = FillEmpfaenger(mainConn(), a);

    EXPECT_EQ(l.quelle, (QStringList{QStringLiteral("E.001.00 Neu"), QStringLiteral("E.002.00 Maier")}));
    EXPECT_FALSE(l.problemeAngeboten);
    // The former owner is missing from the list and is marked with 3, which keeps the account
    // apart from those marked 1 that can be chosen.
    EXPECT_EQ(num(QStringLiteral("SELECT KABRECHNEN FROM KONTEN WHERE ONR = %1 AND KNR = 200101").arg(onr)), 3);
    // The whole of 2011 is stored, and not a part of it, although this owner started in the middle
    // of the old period.
    EXPECT_EQ(text(QStringLiteral("SELECT IHRABRVON || ' ' || IHRABRBIS FROM KONTEN WHERE ONR = %1 AND KNR = 200100").arg(onr)),
              QStringLiteral("2011-01-01 2011-12-31"));
    // Only unit 2 chosen: the set-aside former owner of unit 1 goes back to 1.
    SetzeAbrechnen(mainConn(), onr, 4, 8, {l.quelle.at(1)});
    EXPECT_EQ(num(QStringLiteral("SELECT KABRECHNEN FROM KONTEN WHERE ONR = %1 AND KNR = 200101").arg(onr)), 1);
}

// The resident moves in on 01.01.2012, after the period has ended. A unit with no occupant at all
// in the period gives no gap line either, since a gap is reported beside an occupant.
TEST_F(RecipientsTest, NobodyInThePeriodGivesAnEmptyList)
{
    const int onr = 794;
    haus(onr, 0, 1);
    bewohner(onr, 100100, d(2012, 1, 1), {});
    const EmpfaengerListe l = FillEmpfaenger(mainConn(), anfrage(onr, 1, 0));
    EXPECT_TRUE(l.quelle.isEmpty());
    EXPECT_TRUE(l.probleme.empty());
}

TEST_F(RecipientsTest, ACorrectedPeriodWritesOnlyTheChangedDateAndKeepsAnOpenEnd)
{
    const int onr = 795;
    haus(onr, 0, 1);
    bewohner(onr, 100100, d(2010, 3, 15), {});
    const EmpfaengerListe vorher = FillEmpfaenger(mainConn(), anfrage(onr, 1, 0));
    ASSERT_EQ(vorher.probleme.size(), 1u);
    // KontoDerZeile turns the account text of the gap back into the account number that the
    // database functions take.
    const EigenerZeitraum gezeigt = LeseEigenenZeitraum(mainConn(), onr, KontoDerZeile(vorher.probleme[0].konto));
    // The open end is shown as the last day of the statement period. It is a display value, not a
    // move-out date, and the steps below depend on that difference.
    EXPECT_EQ(gezeigt.bis, d(2010, 12, 31));

    // The end of 30.11.2010 lies before the start of 01.12.2010, so the change is refused.
    EXPECT_EQ(ZeitraumAendern(mainConn(), onr, 100100, gezeigt, {d(2010, 12, 1), d(2010, 11, 30)}),
              ZeitraumAenderung::EndeVorBeginn);
    // The end is handed back exactly as shown, so it counts as unchanged and is not written.
    // Storing it would turn an open tenancy into one that ended on 31.12.2010.
    EXPECT_EQ(ZeitraumAendern(mainConn(), onr, 100100, gezeigt, {d(2010, 1, 1), gezeigt.bis}), ZeitraumAenderung::Gespeichert);
    // COALESCE is needed because a NULL end would make the whole joined text NULL.
    EXPECT_EQ(text(QStringLiteral("SELECT VBEGINN || '/' || COALESCE(VENDE, 'offen') FROM BEWOHNER WHERE ONR = %1 AND KNR = 100100")
                       .arg(onr)),
              QStringLiteral("2010-01-01/offen"));
    EXPECT_TRUE(FillEmpfaenger(mainConn(), anfrage(onr, 1, 0)).probleme.empty());
}

// The account number decides the table: 200100 is corrected in EIGENTUEMER. The resident of the
// same unit has to keep the old start, which the last check confirms.
TEST_F(RecipientsTest, AnOwnersPeriodIsCorrectedInTheOwnersRow)
{
    const int onr = 796;
    haus(onr, 1, 1);
    eigentuemer(onr, 200100, 79601, d(2010, 2, 1), QStringLiteral("Huber"));
    bewohner(onr, 100100, d(2001, 1, 1), {});
    // The shown and the new period differ in the start alone, so the open end of the owner's row
    // survives here too.
    EXPECT_EQ(ZeitraumAendern(mainConn(), onr, 200100, {d(2010, 2, 1), d(2010, 12, 31)}, {d(2010, 1, 1), d(2010, 12, 31)}),
              ZeitraumAenderung::Gespeichert);
    EXPECT_EQ(text(QStringLiteral("SELECT EZBEGINN || '/' || COALESCE(EZENDE, 'offen') FROM EIGENTUEMER WHERE ONR = %1 AND KNR = 200100")
                       .arg(onr)),
              QStringLiteral("2010-01-01/offen"));
    // Joining an empty text turns the date into text for the comparison.
    EXPECT_EQ(text(QStringLiteral("SELECT VBEGINN || '' FROM BEWOHNER WHERE ONR = %1 AND KNR = 100100").arg(onr)),
              QStringLiteral("2001-01-01"));
}

TEST_F(RecipientsTest, AForgottenChangeBecomesAVacancyUnlessACurrentPersonEndsEarly)
{
    const int onr = 797;
    haus(onr, 0, 1);
    // Sub-account numbers do not follow time: the current resident has 00 and came later, the
    // former one has 01 and left on 31.05.2010. The unit is empty from 01.06. to 31.07.2010, and
    // this gap is reported beside both.
    bewohner(onr, 100100, d(2010, 8, 1), {}, QStringLiteral("Neu"));
    bewohner(onr, 100101, d(2009, 1, 1), d(2010, 5, 31), QStringLiteral("Alt"));
    const EmpfaengerListe l = FillEmpfaenger(mainConn(), anfrage(onr, 1, 0));
    ASSERT_EQ(l.probleme.size(), 2u);
    // The answer is true just when a current account (ending in 00) ends before the period does. A
    // former account gives false, and so does a current one that lasts to the last day.
    EXPECT_FALSE(WechselNurInStammdaten(100101, d(2010, 5, 31), d(2010, 12, 31))) << "a former resident";
    EXPECT_TRUE(WechselNurInStammdaten(100100, d(2010, 5, 31), d(2010, 12, 31))) << "the current one ends early";
    EXPECT_FALSE(WechselNurInStammdaten(100100, d(2010, 12, 31), d(2010, 12, 31)));

    // Both entries describe the same gap, so one repair settles the two of them.
    const Luecke& p = l.probleme[0];
    // 00 and 01 are taken in unit 1, so the vacancy gets the next number, 02. It covers the days
    // of the gap, and the list filled again afterwards finds none left.
    EXPECT_EQ(InsertLeerstandKonto(mainConn(), onr, KontoDerZeile(p.konto), p.von, p.bis), QStringLiteral("B.001.02"));
    EXPECT_TRUE(FillEmpfaenger(mainConn(), anfrage(onr, 1, 0)).probleme.empty());
}

} // namespace
} // namespace kovaro::test
