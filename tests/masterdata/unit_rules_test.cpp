// The unit rules without a window: house totals per house kind and after the meter carry, meter
// shares, share texts, payment totals and the VAT split, the save checks, graduated-rent checks and
// the unit picker's list.
#include "unit_fixture.h"

#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "masterdata/einheit_stammdaten.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Runs the unit rules against houses whose shares and readings are chosen so that each total can
// be worked out by hand. The tests call the data layer or the data module's hook and read the
// result back from OBJEKTE.
class UnitRulesTest : public UnitTest
{
protected:
    /// House `onr` of kind `art` with units 1 and 2, the key 1 (share), key 3 (fixed amount),
    /// key 5 (meters 1 and 3), key 2 (person days) and the owners' keys 50 (share) and 52 (meters 1).
    void hausMitAnteilen(int onr, int art)
    {
        haus(onr, art);
        einheit(onr, 1, QStringLiteral("EG links"));
        einheit(onr, 2, QStringLiteral("EG rechts"));
        schluessel(onr, 1, 1, QStringLiteral("Wohnfläche"));
        schluessel(onr, 2, 2, QStringLiteral("Personen"));
        schluessel(onr, 3, 3, QStringLiteral("Festbetrag"));
        // The last argument is a bit mask with bit n-1 for meter n, so 1 | 4 means meters 1 and 3.
        schluessel(onr, 5, 4, QStringLiteral("Wasser"), 1 | 4);
        schluessel(onr, 50, 1, QStringLiteral("MEA"));
        schluessel(onr, 52, 4, QStringLiteral("Strom"), 1);
        // Key 1 adds up to 60.5 + 39.5 = 100 over the main accounts. Key 3 gives 10 + 20 = 30, and
        // the former resident below raises it to 35.
        exec(QStringLiteral("UPDATE ANTEILE SET S1 = 60.5, S2 = 3, S3 = 10 WHERE ONR = %1 AND KNR = 100100").arg(onr));
        exec(QStringLiteral("UPDATE ANTEILE SET S1 = 39.5, S2 = 2, S3 = 20 WHERE ONR = %1 AND KNR = 100200").arg(onr));
        // The owners' shares add up to 400 + 600 = 1000 for key 50.
        exec(QStringLiteral("UPDATE ANTEILE SET S50 = 400 WHERE ONR = %1 AND KNR = 200100").arg(onr));
        exec(QStringLiteral("UPDATE ANTEILE SET S50 = 600 WHERE ONR = %1 AND KNR = 200200").arg(onr));
        // Meter 1 of unit 1: 10 -> 25, meter 3: 5 -> 7; unit 2's meter 1 is not read yet (end 0).
        exec(QStringLiteral("UPDATE WZAEHLER SET ZANF1 = 10, ZENDE1 = 25, ZANF3 = 5, ZENDE3 = 7 WHERE ONR = %1 AND KNR = 100100").arg(onr));
        exec(QStringLiteral("UPDATE WZAEHLER SET ZANF1 = 40, ZENDE1 = 0 WHERE ONR = %1 AND KNR = 100200").arg(onr));
        exec(QStringLiteral("UPDATE WZAEHLER SET ZANF1 = 100, ZENDE1 = 130 WHERE ONR = %1 AND KNR = 200100").arg(onr));
        // A former resident of unit 1 still has a share of the share key, which a main-account sum leaves out.
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, ENR, KKLASSE, KBEZ, KBEW) VALUES (%1, 100101, 1, 60, 'Alt', 'J')").arg(onr));
        exec(QStringLiteral("INSERT INTO BEWOHNER (ONR, KNR, ENR, ID) VALUES (%1, 100101, 1, GEN_ID(BEW_EIG_ID_GEN, 1))").arg(onr));
        exec(QStringLiteral("UPDATE ANTEILE SET S1 = 99, S3 = 5 WHERE ONR = %1 AND KNR = 100101").arg(onr));
        // 77 marks totals that were not recomputed: a key that is still 77 afterwards was left
        // alone, while 0 or a sum shows that the recalculation wrote it. The other totals are not
        // seeded, so 0 says less for them.
        exec(QStringLiteral("UPDATE OBJEKTE SET GA1 = 77, GA2 = 77, GA50 = 77 WHERE ONR = %1").arg(onr));
    }
};

TEST_F(UnitRulesTest, HouseTotalsThroughTheHookForEveryHouseKind)
{
    struct Fall
    {
        const char* name;
        int art;
        double ga1, ga2, ga3, ga5, ga50, ga52;
    };
    // Key 1 counts main accounts only, key 3 every account, key 2 (person days) stays 0, a meter
    // counts only a positive difference, and a side the house does not have keeps its totals.
    const Fall faelle[] = {
        {"rental house", 0, 100, 0, 35, 17, 77, 0},
        {"owners' association", 1, 77, 77, 0, 0, 1000, 30},
        {"mixed house", 2, 100, 0, 35, 17, 1000, 30},
    };
    int onr = 10;
    // Each kind gets a house number of its own (10, 11, 12), so the rows of one case cannot enter
    // the totals of the next. GA5 is 15 + 2 = 17 from unit 1, because unit 2's 40 -> 0 counts
    // nothing; GA52 is 130 - 100 = 30.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        hausMitAnteilen(onr, f.art);
        mainConn().commitRetaining();
        dm().RecalcGesamtAnteile(onr);
        EXPECT_DOUBLE_EQ(ga(onr, 1), f.ga1);
        EXPECT_DOUBLE_EQ(ga(onr, 2), f.ga2);
        EXPECT_DOUBLE_EQ(ga(onr, 3), f.ga3);
        EXPECT_DOUBLE_EQ(ga(onr, 5), f.ga5);
        EXPECT_DOUBLE_EQ(ga(onr, 50), f.ga50);
        EXPECT_DOUBLE_EQ(ga(onr, 52), f.ga52);
        ++onr;
    }
}

TEST_F(UnitRulesTest, RecalculationRemovesDuplicateKeysAndAddsMissingShareRows)
{
    hausMitAnteilen(20, 0);
    // The second row for key 1 draws a later LFDNR from the generator. The check on BEZ below
    // shows that the earlier row, 'Wohnfläche', is the one that survives.
    exec(QStringLiteral("INSERT INTO BUSCHLU (LFDNR, NR, ONR, BEZ, ART) VALUES (GEN_ID(BUSCHLU_LFDNR_GEN, 1), 1, 20, 'Doppelt', 1)"));
    exec(QStringLiteral("DELETE FROM ANTEILE WHERE ONR = 20 AND KNR = 100200"));
    mainConn().commitRetaining();
    dm().RecalcGesamtAnteile(20);
    EXPECT_EQ(column(QStringLiteral("SELECT BEZ FROM BUSCHLU WHERE ONR = 20 AND NR = 1")), QStringList{QStringLiteral("Wohnfläche")});
    // The count covers two things at once: the share row of account 100200 was created again
    // exactly once, and it received an ID.
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ANTEILE WHERE ONR = 20 AND KNR = 100200 AND ID IS NOT NULL")), 1);
    EXPECT_DOUBLE_EQ(ga(20, 1), 60.5) << "the new row has no share yet";
}

TEST_F(UnitRulesTest, CarryingTheReadingsRecomputesTheMeterTotals)
{
    hausMitAnteilen(21, 0);
    mainConn().commitRetaining();
    aktuell(21, 0);
    dm().RecalcGesamtAnteile(21);
    // The starting total is asserted first, because the 0 expected at the end would prove nothing
    // if the total had been 0 all along.
    ASSERT_DOUBLE_EQ(ga(21, 5), 17);
    // No house number is passed here; house 21 was made current above. Meter 1 goes from 10/25 to
    // 25/0, and the test does not call the hook again, so the new total has to come from the carry
    // itself.
    dm().CarryZaehlerstaende();
    EXPECT_EQ(text(QStringLiteral("SELECT ZANF1 || '/' || ZENDE1 FROM WZAEHLER WHERE ONR = 21 AND KNR = 100100")),
              QStringLiteral("25.0000/0.0000"));
    EXPECT_DOUBLE_EQ(ga(21, 5), 0) << "a new period has no consumption yet";
}

TEST_F(UnitRulesTest, MeterConsumptionCountsOnlyPositiveDifferences)
{
    haus(22, 0);
    einheit(22, 1, QStringLiteral("A"));
    // Differences are limited to 0 meter by meter, not on the sum. In the second case meter 1
    // gives 0 instead of -10 and meter 3 gives 2, so the result is 2. In the last case meter 2
    // would add 1000, but the mask 1 | 4 leaves it out.
    struct Fall
    {
        const char* werte;
        double erwartet;
    } const faelle[] = {
        {"ZANF1 = 10, ZENDE1 = 25, ZANF3 = 5, ZENDE3 = 7", 17},
        {"ZANF1 = 10, ZENDE1 = 0, ZANF3 = 5, ZENDE3 = 7", 2},
        {"ZANF1 = 10, ZENDE1 = 0, ZANF3 = 5, ZENDE3 = 0", 0},
        {"ZANF1 = 10, ZENDE1 = 25, ZANF2 = 0, ZENDE2 = 1000, ZANF3 = 5, ZENDE3 = 5", 15},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.werte);
        // The cases rewrite the same row one after another, and a column that a case does not name
        // keeps its earlier value. A new case must therefore set each meter its mask covers.
        exec(QStringLiteral("UPDATE WZAEHLER SET %1 WHERE ONR = 22 AND KNR = 100100").arg(QString::fromLatin1(f.werte)));
        EXPECT_DOUBLE_EQ(ZaehlerVerbrauch(mainConn(), 22, 100100, 1 | 4), f.erwartet);
    }
    EXPECT_DOUBLE_EQ(ZaehlerVerbrauch(mainConn(), 22, 100199, 1), 0) << "no meter row";
}

TEST(UnitTexts, SharesPaymentsAndVat)
{
    // The text is padded on the left to 11 characters with four decimals and a comma: 12.5 takes
    // four blanks in front, while 123456.78901 fills the width exactly.
    EXPECT_EQ(AnteilText(12.5), QStringLiteral("    12,5000"));
    EXPECT_EQ(AnteilText(0), QStringLiteral("     0,0000"));
    EXPECT_EQ(AnteilText(123456.78901), QStringLiteral("123456,7890"));
    EXPECT_EQ(AnteilLesen(QStringLiteral("12,5")), 12.5);
    // Blank input reads as 0, whereas text that is no number yields no value at all. Callers have
    // to tell these two results apart.
    EXPECT_EQ(AnteilLesen(QStringLiteral("  ")), 0.0);
    EXPECT_FALSE(AnteilLesen(QStringLiteral("12x")));
    EXPECT_EQ(KeineGueltigeZahl(QStringLiteral("12x")),
              QStringLiteral("12x ist keine gültige Zahl. Bitte Zahl in der Form \"123,45\" eingeben."));

    // The interval codes do not follow the frequency: code 5 stands for six payments a year and
    // comes after code 4 with one. An unknown interval 0 gives an empty text.
    EXPECT_EQ(QStringList({ZahlIntervallText(1), ZahlIntervallText(2), ZahlIntervallText(3), ZahlIntervallText(4), ZahlIntervallText(5),
                           ZahlIntervallText(0)}),
              QStringList({"12x", "4x", "2x", "1x", "6x", ""}));
    std::array<Money, 9> z{};
    z[1] = Money::fromCents(50000);
    z[2] = Money::fromCents(12000);
    z[3] = Money::fromCents(9999);
    // Each entry is the interval code of the payment at the same index, and index 0 stays unused.
    // Payments 1 and 3 have code 1 (12x) and add up to 50000 + 9999 = 59999 cents; payment 2 has
    // code 2 (4x).
    const std::array<int, 9> soll{0, 1, 2, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(Monatssumme(z, soll), Money::fromCents(59999)) << "the quarterly payment does not count";

    // The amount passed in includes the tax: 11900 / 1.19 = 10000 net, which leaves 1900 VAT.
    const MwstTeile t = MwstAufteilen(Money::fromCents(11900), 0.19);
    EXPECT_EQ(t.netto, Money::fromCents(10000));
    EXPECT_EQ(t.mwst, Money::fromCents(1900));
}

TEST(UnitTexts, AccountNames)
{
    // The comma appears only between two name parts, and an account without any name is shown as
    // "Unbelegt" followed by the designation.
    EXPECT_EQ(KontoNameText(QStringLiteral("Meier"), QStringLiteral("Eva"), QStringLiteral("EG")), QStringLiteral("Meier, Eva EG"));
    EXPECT_EQ(KontoNameText(QStringLiteral("Meier"), QString(), QStringLiteral("EG")), QStringLiteral("Meier EG"));
    EXPECT_EQ(KontoNameText(QString(), QString(), QStringLiteral("EG")), QStringLiteral("Unbelegt EG"));
}

TEST(UnitChecks, TheFirstFailingCheckInOrder)
{
    // The base input passes all checks, so each case below fails only through what it changes.
    // Owner -1 is the placeholder and is accepted; an empty optional stands for NULL and is
    // refused.
    EinheitEingaben gut;
    gut.hausArt = 2;
    gut.ebez = QStringLiteral("EG");
    gut.eignr = -1;
    using F = EinheitPruefFehler::Fokus;
    struct Fall
    {
        const char* name;
        std::function<void(EinheitEingaben&)> aendern;
        const char* anfang; // empty: passes
        F fokus;
        int innereSeite;
    };
    const Fall faelle[] = {
        {"all fine, placeholder owner", [](EinheitEingaben&) {}, "", F::Bezeichnung, 0},
        {"empty designation beats everything",
         [](EinheitEingaben& e) {
             // Three faults are set together, and blanks alone count as an empty designation. Only
             // the first fault in check order may be reported.
             e.ebez = QStringLiteral("  ");
             e.emailErlaubt = true;
             e.eignr.reset();
         },
         "Bitte das Feld \"Bezeichnung\"", F::Bezeichnung, 0},
        {"fax without number",
         [](EinheitEingaben& e) { e.faxErlaubt = true; },
         "Fax senden erlaubt.", F::Fax, 0},
        {"e-mail without @",
         [](EinheitEingaben& e) {
             e.emailErlaubt = true;
             e.email = QStringLiteral("meier.de");
         },
         "E-Mail senden erlaubt. Geben Sie bitte eine gültige E-Mail", F::EMail, 0},
        {"e-mail not allowed, empty address", [](EinheitEingaben& e) { e.email.clear(); }, "", F::Bezeichnung, 0},
        {"owner NULL", [](EinheitEingaben& e) { e.eignr.reset(); }, "Bitte den Eigentümer der Einheit auswählen.", F::Auswaehlen, 0},
        {"placeholder owner with direct debit",
         [](EinheitEingaben& e) { e.eLastschrift = true; },
         "Sie haben \"Lastschriftermächtigung\" für den Eigentümer angeklickt, aber keinen", F::Eigentuemer, 1},
        {"chosen owner with direct debit and incomplete bank",
         [](EinheitEingaben& e) {
             e.eLastschrift = true;
             e.eignr = 5;
             e.eigentuemerBankVollstaendig = false;
         },
         "Sie haben \"Lastschriftermächtigung\" für den Eigentümer angeklickt, aber die Bankverbindung", F::Eigentuemer, 1},
        {"chosen owner with complete bank",
         [](EinheitEingaben& e) {
             // The bank flag is not touched here, so the case relies on the default of
             // eigentuemerBankVollstaendig.
             e.eLastschrift = true;
             e.eignr = 5;
         },
         "", F::Bezeichnung, 0},
        {"resident direct debit without sort code",
         [](EinheitEingaben& e) {
             // Bank and account are filled in, which leaves the sort code as the missing part and
             // puts the focus there.
             e.bLastschrift = true;
             e.bbank = QStringLiteral("Sparkasse");
             e.bkonto = QStringLiteral("4711");
         },
         "Sie haben \"Lastschriftermächtigung\" für diesen Bewohner", F::Blz, 2},
        {"occupant count not entered",
         [](EinheitEingaben& e) {
             // The unit is also commercial without VAT, which fails by itself in the next case.
             // Expecting the "Anteile" message fixes the order: the occupant count is checked
             // before the VAT.
             e.personenzahlErinnerung = true;
             e.gewerblich = true;
         },
         "Sie haben im Register \"Anteile\"", F::Personenzahl, 6},
        {"commercial unit without VAT", [](EinheitEingaben& e) { e.gewerblich = true; }, "Gewerbliche Einheit wurde angeklickt.", F::Mwst, 1},
        {"commercial unit in Austria",
         [](EinheitEingaben& e) {
             // Same input as the case before except for land, so the country alone lifts the VAT
             // requirement.
             e.gewerblich = true;
             e.land = 2;
         },
         "", F::Bezeichnung, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EinheitEingaben e = gut;
        f.aendern(e);
        const auto fehler = PruefeEinheit(e);
        // An empty anfang marks a case that must pass; its fokus and innereSeite are fillers and
        // are not compared.
        if (!*f.anfang) {
            EXPECT_FALSE(fehler) << (fehler ? fehler->meldungen.value(0).toStdString() : "");
            continue;
        }
        ASSERT_TRUE(fehler);
        // Only the start of the first message is compared, so the rest of the wording may change
        // without breaking the test.
        EXPECT_TRUE(fehler->meldungen.value(0).startsWith(QString::fromUtf8(f.anfang))) << fehler->meldungen.value(0).toStdString();
        EXPECT_EQ(fehler->fokus, f.fokus);
        EXPECT_EQ(fehler->innereSeite, f.innereSeite);
    }
    EinheitEingaben miete = gut;
    miete.hausArt = 0;
    miete.eignr.reset();
    EXPECT_FALSE(PruefeEinheit(miete)) << "a rental house has no owner to check";
}

TEST(GraduatedRent, Checks)
{
    struct Fall
    {
        const char* name;
        // Each entry is {step number, date, amount}. Steps not listed keep an empty date and
        // amount 0, which counts as unused and not as incomplete.
        std::vector<std::tuple<int, const char*, double>> staffeln;
        const char* meldung; // empty: valid
    };
    const Fall faelle[] = {
        {"all empty", {}, ""},
        {"out of order with a gap", {{1, "01.07.2026", 700}, {4, "01.01.2026", 650}}, ""},
        {"date without amount", {{1, "01.01.2026", 650}, {2, "01.07.2026", 0}}, "Bitte Staffel 2 komplett eingeben."},
        {"amount without date", {{3, "", 700}}, "Bitte Staffel 3 komplett eingeben."},
        {"negative amount", {{1, "01.01.2026", -5}}, "Bitte Staffel 1 komplett eingeben."},
        {"equal dates",
         {{1, "01.01.2026", 650}, {2, "01.07.2026", 700}, {5, "01.01.2026", 800}},
         "Das Datum 01.01.2026 von mindestens zwei Staffeln ist gleich. Bitte Datum ändern."},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The array has 11 places so that step n sits at index n; index 0 stays empty. In the case
        // of equal dates, steps 1 and 5 clash with step 2 between them, so comparing neighbours
        // would not be enough.
        std::array<StaffelEingabe, 11> s{};
        for (const auto& [n, datum, betrag] : f.staffeln)
            s[size_t(n)] = {QString::fromLatin1(datum), betrag};
        const auto fehler = PruefeStaffeln(s);
        if (!*f.meldung)
            EXPECT_FALSE(fehler);
        else
            EXPECT_EQ(fehler ? fehler->meldung : QString(), QString::fromUtf8(f.meldung));
    }
}

TEST_F(UnitRulesTest, PickerListsCurrentOrFormerPersonsAndSearchesLiterally)
{
    haus(30, 2);
    einheit(30, 1, QStringLiteral("EG"));
    einheit(30, 2, QStringLiteral("OG"));
    exec(QStringLiteral("UPDATE BEWOHNER SET BNAME = 'O''Brien', BVNAME = 'Sean' WHERE ONR = 30 AND KNR = 100100"));
    exec(QStringLiteral("UPDATE BEWOHNER SET BNAME = '100% Meier', BVNAME = 'Eva' WHERE ONR = 30 AND KNR = 100200"));
    // Account 100101 belongs to unit 1 next to 100100 and serves as the former resident. The
    // underscore in the name is there for the search cases.
    exec(QStringLiteral("INSERT INTO BEWOHNER (ONR, KNR, ENR, ID, BNAME, BVNAME) VALUES (30, 100101, 1, GEN_ID(BEW_EIG_ID_GEN, 1), "
                        "'Alt_Mieter', 'Udo')"));
    exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME) VALUES (901, 'Schmidt', 'Karl')"));
    // Only unit 1 gets a real owner address. Unit 2 keeps the one it was made with, and its
    // account 200200 must still be listed.
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = 901 WHERE ONR = 30 AND KNR = 200100"));

    // Reduces the rows to account numbers in list order, so the comparison below also checks the
    // sorting.
    auto konten = [](const QList<BewEigZeile>& zeilen) {
        QList<int> k;
        for (const BewEigZeile& z : zeilen)
            k << z.knr;
        return k;
    };
    // konto selects the kind of list and not one person: 100100 returns all current residents,
    // 100101 the former ones and 200100 or 200200 the owners. such is matched anywhere in the
    // name, ignoring case, as "T_M" finds "Alt_Mieter".
    struct Fall
    {
        const char* name;
        int konto;
        const char* such;
        QList<int> erwartet;
    };
    const Fall faelle[] = {
        {"current residents", 100100, "", {100100, 100200}},
        {"former residents", 100101, "", {100101}},
        {"current owners, the placeholder address too", 200200, "", {200100, 200200}},
        {"quote in the name", 100100, "o'bri", {100100}},
        {"percent is a plain character", 100100, "100%", {100200}},
        {"percent alone matches no one without it", 100100, "%", {100200}},
        {"underscore is a plain character", 100101, "T_M", {100101}},
        {"underscore does not stand for any character", 100100, "O_B", {}},
        {"first name", 100100, "EVA", {100200}},
        {"owner surname", 200100, "schm", {200100}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(konten(BewEigListe(mainConn(), 30, f.konto, QString::fromUtf8(f.such))), f.erwartet);
    }
}

} // namespace
} // namespace kovaro::test
