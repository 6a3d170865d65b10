/*
 * Checks the services of dm2 that work out monthly payments, fill selection lists and book dunning
 * fees. The list functions share one pattern: they return the index of the selected line, may
 * correct the wanted number through a reference and can hand back the numbers behind the lines.
 * Results also depend on settings in Vars and on the kind of house in OBJEKTE.BSONST, so tests
 * change these between calls and fill the same lists again. The booking tests read the rows back
 * from the tables.
 */
#include "books_fixture.h"

#include "foundation/tvars.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

class DM2ServicesTest : public BooksTest
{
protected:
    // Runs after the fixture's own SetUp because it updates rows that are created there.
    void SetUp() override
    {
        BooksTest::SetUp();
        // House 1 is mixed: rent, operating and heating advances for residents, Hausgeld for owners.
        exec(QStringLiteral("UPDATE OBJEKTE SET BSONST = 2 WHERE ONR = 1"));
        // The payment kinds of a house come from VORAUSZ; a Z column without a matching kind is
        // left out of the amounts. The account given here is where the kind is credited.
        exec(QStringLiteral("INSERT INTO VORAUSZ (NR, ONR, BEZ, KKLASSE, KNR) VALUES (50, 1, 'Miete', 10, 60000)"));
        exec(QStringLiteral("INSERT INTO VORAUSZ (NR, ONR, BEZ, KKLASSE, KNR) VALUES (300, 1, 'Hausgeld', 20, 60100)"));
        // Z1 is set to 480 on purpose although graduated rent is switched on. No test expects 480,
        // so a result with that number would mean that the steps had been ignored.
        exec(QStringLiteral("UPDATE BEWOHNER SET Z1 = 480, Z2 = 100, Z3 = 50, STAFFEL = 'J', "
                            "MIETDATUM1 = '2020-01-01', MIETE1 = 500, MIETDATUM2 = '2021-07-01', MIETE2 = 520 "
                            "WHERE ONR = 1 AND KNR = 100100"));
        // Z8 holds an amount for a kind that owners do not have, to show that it is left out.
        exec(QStringLiteral("UPDATE EIGENTUEMER SET Z1 = 250, Z8 = 99 WHERE ONR = 1 AND KNR = 200100"));
        Vars->AlleObjekteZeigen = true;
        Vars->AktVerwalter = 1;
    }

    // Joins slots 1 to 8 into one string, so that a single comparison covers every kind and a
    // failure shows them all. Slot 0 is not used.
    static QString betraege(const std::array<Money, 9>& b)
    {
        QStringList t;
        for (int n = 1; n <= 8; ++n)
            t << b[size_t(n)].toString();
        return t.join(u' ');
    }
};

TEST_F(DM2ServicesTest, PaymentAmountsOfResidentFollowTheGraduatedRent)
{
    struct Fall
    {
        QDate datum;
        double faktor;
        const char* erwartet;
        const char* summe;
    };
    // A step counts from its own date on: 15 March 2021 still has 500, 1 July 2021 already has
    // 520. Before the first step the rent is 0 and does not fall back to Z1. With 1.19 the kinds
    // become 595 + 119 + 59.50 = 773.50.
    const Fall faelle[] = {
        {QDate(2021, 3, 15), 1.0, "500,00 100,00 50,00 0,00 0,00 0,00 0,00 0,00", "650,00"},
        {QDate(2021, 7, 1), 1.0, "520,00 100,00 50,00 0,00 0,00 0,00 0,00 0,00", "670,00"},
        {QDate(2019, 12, 31), 1.0, "0,00 100,00 50,00 0,00 0,00 0,00 0,00 0,00", "150,00"},
        // A gross factor (19 % VAT) applies to every kind.
        {QDate(2021, 3, 15), 1.19, "595,00 119,00 59,50 0,00 0,00 0,00 0,00 0,00", "773,50"},
    };
    for (const Fall& f : faelle) {
        std::array<Money, 9> b{};
        const Money summe = dm2().GetZahlungsarten(1, 100100, b, f.datum, f.faktor);
        EXPECT_EQ(betraege(b), QString::fromLatin1(f.erwartet)) << f.datum.toString().toStdString() << " " << f.faktor;
        EXPECT_EQ(summe.toString(), QString::fromLatin1(f.summe));
    }
}

TEST_F(DM2ServicesTest, GraduatedRentStepsNeedNotBeInDateOrder)
{
    // The same two steps in exchanged columns. The rent has to come from the latest step that has
    // begun by the given date; taking the last filled column would give 500 for 2022.
    exec(QStringLiteral("UPDATE BEWOHNER SET MIETDATUM1 = '2021-07-01', MIETE1 = 520, MIETDATUM2 = '2020-01-01', MIETE2 = 500 "
                        "WHERE ONR = 1 AND KNR = 100100"));
    std::array<Money, 9> b{};
    dm2().GetZahlungsarten(1, 100100, b, QDate(2021, 3, 15), 1.0);
    EXPECT_EQ(b[1].toString(), QStringLiteral("500,00"));
    dm2().GetZahlungsarten(1, 100100, b, QDate(2022, 1, 1), 1.0);
    EXPECT_EQ(b[1].toString(), QStringLiteral("520,00"));
}

TEST_F(DM2ServicesTest, PaymentAmountsOfOwnerAndOfUnknownAccount)
{
    std::array<Money, 9> b{};
    // 250 × 1.19 = 297.50. The 99 in Z8 would show up both in this total and in the eighth slot.
    EXPECT_EQ(dm2().GetZahlungsarten(1, 200100, b, QDate(2021, 3, 15), 1.19).toString(), QStringLiteral("297,50"));
    // Kind 8 is not in use for owners: its Z8 is not paid.
    EXPECT_EQ(betraege(b), QStringLiteral("297,50 0,00 0,00 0,00 0,00 0,00 0,00 0,00"));
    // The array still holds the owner's 297.50 from the call above. An account that does not exist
    // must set every slot to zero and not just return 0.
    EXPECT_EQ(dm2().GetZahlungsarten(1, 100900, b, QDate(2021, 3, 15), 1.0).toString(), QStringLiteral("0,00"));
    EXPECT_EQ(betraege(b), QStringLiteral("0,00 0,00 0,00 0,00 0,00 0,00 0,00 0,00"));
}

TEST_F(DM2ServicesTest, HouseListSelectsFirstHouseAndHonoursTheManager)
{
    QStringList liste;
    QList<int> nummern;
    // Stands for "no house chosen yet": the first line is selected and its number written back, so
    // haus becomes 1.
    int haus = 0;
    EXPECT_EQ(dm2().FillHausList(liste, haus, -1, &nummern), 0);
    EXPECT_EQ(haus, 1);
    EXPECT_EQ(liste, QStringList({QStringLiteral("001 Haus 1, Hauptstraße 1"), QStringLiteral("002 Haus 2, Hauptstraße 2")}));
    haus = 2;
    EXPECT_EQ(dm2().FillHausList(liste, haus, -1), 1);
    // Only house 1 is linked to the reserve bank.
    EXPECT_EQ(dm2().FillHausList(liste, haus, 2), 0);
    EXPECT_EQ(liste.size(), 1);

    // With the restriction on, just the current manager's houses are listed, and manager 7 has
    // none. The index is 0 here too, so a caller has to look at the list to know that it is empty;
    // haus stays 0.
    Vars->AlleObjekteZeigen = false;
    Vars->AktVerwalter = 7;
    haus = 0;
    EXPECT_EQ(dm2().FillHausList(liste, haus, -1), 0);
    EXPECT_TRUE(liste.isEmpty());
    EXPECT_EQ(haus, 0);
}

TEST_F(DM2ServicesTest, BankListPutsDirectDebitBanksFirst)
{
    exec(QStringLiteral("UPDATE BANKEN SET KONTO = '123456', BLZ = '10020030' WHERE NR = 1"));
    exec(QStringLiteral("INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG) VALUES (3, 0, 'Miete', 'Volksbank')"));
    exec(QStringLiteral("INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG) VALUES (4, 1, 'Kasse', 'Handkasse')"));
    // For a bank to be offered for a house, the test gives it three things: its own row, an
    // account in the house that names it and a link in OBJBANKEN.
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, BANKNR) VALUES (1, 1220, 'Mietkonto', 20, 3)"));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, BANKNR) VALUES (1, 1000, 'Kasse', 20, 4)"));
    exec(QStringLiteral("INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (1, 3, 1220)"));
    exec(QStringLiteral("INSERT INTO OBJBANKEN (ONR, BANKNR, KNR) VALUES (1, 4, 1000)"));
    // The two direct debit banks lead the list in this order, 3 and then 2. The others follow,
    // which puts bank 1 third despite its lower number.
    exec(QStringLiteral("UPDATE OBJEKTE SET LEVBANKNR = 3, LEVBANKNR2 = 2 WHERE ONR = 1"));

    QStringList liste;
    QList<int> nummern;
    QList<int> arten;
    int bank = -1;
    // The third argument selects the sort of bank: 3 takes both, 1 just those with ART 1 and 0
    // just those with ART 0. With bank at -1 nothing is wanted, so the first line is chosen and
    // bank becomes 3.
    EXPECT_EQ(dm2().FillBankList(liste, 1, 3, false, nummern, bank, &arten), 0);
    EXPECT_EQ(nummern, QList<int>({3, 2, 1, 4}));
    EXPECT_EQ(arten, QList<int>({0, 0, 0, 1}));
    EXPECT_EQ(bank, 3);
    EXPECT_EQ(liste[2], QStringLiteral("Giro -> Kto. 123456, BLZ 10020030, Sparkasse"));
    EXPECT_EQ(liste[3], QStringLiteral("Kasse -> Handkasse"));

    bank = 1;
    EXPECT_EQ(dm2().FillBankList(liste, 1, 1, false, nummern, bank), 0);
    EXPECT_EQ(nummern, QList<int>({4}));
    EXPECT_EQ(bank, 4) << "an account not listed becomes the first line's";

    // Every house: each asset account once.
    bank = 2;
    // House -1 stands for all houses. Bank 2 is on the second line, so the index is 1; the cash
    // box, bank 4, is missing because of its ART.
    const int idx = dm2().FillBankList(liste, -1, 0, true, nummern, bank);
    EXPECT_EQ(idx, 1);
    EXPECT_EQ(nummern, QList<int>({1, 2, 3}));
}

TEST_F(DM2ServicesTest, AccountListsFilterAndHideTheOtherSide)
{
    // KBEW decides which side an account belongs to: N marks it as the owners' and J as the
    // residents'. Account 4100 has neither mark and therefore stays visible in every kind of
    // house.
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KBEW) VALUES (1, 4200, 'Verwaltung', 1, 'N')"));
    QStringList liste;
    QList<int> knrs;
    // Account 4100 is the wanted one and stands on the second line, hence 1.
    EXPECT_EQ(dm2().FillKontenListByFilter(3, 4100, 1, liste, &knrs), 1);
    EXPECT_EQ(liste.first(), QStringLiteral("04000    Hausmeister"));
    EXPECT_EQ(knrs, QList<int>({4000, 4100, 4200})) << "a mixed house keeps both sides";

    // BSONST is switched between 0 for a rental house, 1 for an owners' association and 2 for a
    // mixed house, with the same filter used each time.
    exec(QStringLiteral("UPDATE OBJEKTE SET BSONST = 0 WHERE ONR = 1"));
    dm2().FillKontenListByFilter(3, 4100, 1, liste, &knrs);
    EXPECT_EQ(knrs, QList<int>({4000, 4100})) << "a rental house hides the owners' accounts";

    exec(QStringLiteral("UPDATE KONTEN SET KBEW = 'J' WHERE ONR = 1 AND KNR = 4000"));
    exec(QStringLiteral("UPDATE OBJEKTE SET BSONST = 1 WHERE ONR = 1"));
    dm2().FillKontenListByFilter(3, 0, 1, liste, &knrs);
    EXPECT_EQ(knrs, QList<int>({4100, 4200})) << "an owners' association hides the residents' accounts";

    exec(QStringLiteral("UPDATE OBJEKTE SET BSONST = 2 WHERE ONR = 1"));
    EXPECT_EQ(dm2().FillKontenListByFilter(0, 100200, 1, liste, &knrs), 1);
    EXPECT_EQ(knrs, QList<int>({100100, 100200}));

    // Filter 8: the house's and the global accounts.
    dm2().FillKontenListByFilter(8, 0, 1, liste, &knrs);
    EXPECT_TRUE(knrs.contains(98000));
    EXPECT_TRUE(knrs.contains(1200));
    // An ordinary class filter leaves the global accounts out, in contrast to filter 8 above.
    dm2().FillKontenListByFilter(5, 0, 1, liste, &knrs);
    EXPECT_FALSE(knrs.contains(98000));
}

TEST_F(DM2ServicesTest, ClassFilterComboEntries)
{
    // The position in the combo is not the code. In the first list the codes 4 and 5 are missing,
    // so entry 4 is code 6 and entry 6 is code 8.
    EXPECT_EQ(TDM_2::KlassenFilterCodes(0), QList<int>({0, 1, 2, 3, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(TDM_2::KlassenFilterCodes(1), QList<int>({0, 1, 2, 3, 8, 9, 10, 11}));
    EXPECT_EQ(TDM_2::KlassenFilterCodes(2).size(), 12);
    // A code past the last one gives an empty condition, which means no restriction by class.
    EXPECT_EQ(TDM_2::KlassenFilterFragment(12), QString());

    QStringList liste;
    QList<int> knrs;
    // Residents' entry 6 is code 8: the asset accounts.
    dm2().FillKontenCombo(liste, 6, 0, 1, 0, &knrs);
    EXPECT_TRUE(knrs.contains(1200) && knrs.contains(1210) && knrs.contains(1800));
    EXPECT_FALSE(knrs.contains(4000) || knrs.contains(98000));
    // The entry after the last lists everything, the global accounts included.
    dm2().FillKontenCombo(liste, 10, 0, 1, 0, &knrs);
    EXPECT_TRUE(knrs.contains(98000));
    EXPECT_TRUE(knrs.contains(4000));
}

TEST_F(DM2ServicesTest, DunningFeeByPaymentKindsGoesToTheOperatingCostKind)
{
    // The fee is chosen by the dunning level: level 2 takes MahnGeb2, the others their own
    // variable.
    Vars->MahnGeb2 = 5;
    dm2().BookMahngebuehr(1, 2, 100100, -1, 0, true, false, true, kHeute, QStringLiteral("2. Mahnung"));
    // Comparing with a list of one element also checks that no second row was written. Rows that
    // belong to a split are left out of the query.
    EXPECT_EQ(column(QStringLiteral("SELECT KHABEN || ' ' || BETRAG || ' ' || TEXT FROM BUCHUNG WHERE KSOLL = 100100 AND SPLITNR IS NULL")),
              QStringList({QStringLiteral("60010 5.00 Mahngebühr 2. Mahnung")}));
}

TEST_F(DM2ServicesTest, DunningFeeWithoutOperatingCostKindGoesToHeatingAndFixedCharge)
{
    // Takes away the operating cost kind, so the fee has to move on to the heating account 60020
    // instead of 60010.
    exec(QStringLiteral("DELETE FROM VORAUSZ WHERE NR = 101"));
    Vars->MahnGeb1 = 2.5;
    // Here the fee is also added to fixed charge 3: the 2.50 appears in S3 of the resident's row
    // and in GA3, the total of the house.
    dm2().BookMahngebuehr(1, 1, 100100, 0, 3, true, true, true, kHeute, QStringLiteral("1. Mahnung"));
    EXPECT_EQ(column(QStringLiteral("SELECT KHABEN || ' ' || BETRAG FROM BUCHUNG WHERE KSOLL = 100100 AND SPLITNR IS NULL")),
              QStringList({QStringLiteral("60020 2.50")}));
    EXPECT_EQ(amount(QStringLiteral("SELECT S3 FROM ANTEILE WHERE ONR = 1 AND KNR = 100100")), QStringLiteral("2.5000"));
    EXPECT_EQ(amount(QStringLiteral("SELECT GA3 FROM OBJEKTE WHERE ONR = 1")), QStringLiteral("2.5000"));

    // A fixed-charge number outside 1..99 reaches no column.
    dm2().BookMahngebuehr(1, 1, 100100, 0, 100, false, true, false, kHeute, QString());
    EXPECT_EQ(amount(QStringLiteral("SELECT GA3 FROM OBJEKTE WHERE ONR = 1")), QStringLiteral("2.5000"));
}

TEST_F(DM2ServicesTest, DunningFeeOfOwnerAsOneRow)
{
    Vars->MahnGeb3 = 10;
    dm2().BookMahngebuehr(1, 3, 200100, -1, 0, true, false, false, kHeute, QStringLiteral("3. Mahnung"));
    // The query does not filter on SPLITNR, so the single result means that the owner's fee was
    // written as one row, credited to 60190.
    EXPECT_EQ(column(QStringLiteral("SELECT KHABEN || ' ' || BETRAG FROM BUCHUNG WHERE KSOLL = 200100")),
              QStringList({QStringLiteral("60190 10.00")}));
}

} // namespace
} // namespace kovaro::test
