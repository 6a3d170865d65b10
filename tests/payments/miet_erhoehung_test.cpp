// Increases of agreed payments: rounding, new amounts, months, and the run on a house.

#include "erhoehung_fixture.h"

#include "payments/miet_erhoehung.h"

namespace kovaro::test {
namespace {

// RundeErhoehung takes the rounding kind first, then the amount. Kind 3 goes up to a step even
// when the one below is nearer: 101.20 gives 105, while 100.00 already lies on a step and stays.
// Kind 4 must not go up from every amount above a step, since 100.40 gives 100 and not 110. Kinds
// 1 and 2 round to the nearest step, and an exact half goes towards plus infinity: 12.50 gives 13,
// but -12.50 gives -12 and not -13.
TEST(MietErhoehungRechnung, RundeErhoehungOverItsKinds)
{
    struct Fall
    {
        const char* name;
        int art;
        double x;
        double erwartet;
    };
    const Fall faelle[] = {
        {"1 Volle 5 off the step goes up", 3, 101.20, 105},
        {"2 Volle 5 on the step stays", 3, 100.00, 100},
        {"3 0,10", 1, 12.34, 12.30},
        {"4 0,10 exact half goes up", 1, 12.35, 12.40},
        {"5 Ganze half goes up", 2, 12.50, 13},
        {"6 Ganze below half", 2, 12.49, 12},
        {"7 Volle 10", 4, 95.00, 100},
        {"8 Volle 10 just above a step", 4, 100.40, 100},
        {"9 cent rounding", 0, 12.345, 12.35},
        {"10 negative half goes up", 2, -12.50, -12},
        {"11 negative off the step goes to the next above", 3, -101.20, -95},
    };
    for (const Fall& f : faelle)
        EXPECT_DOUBLE_EQ(MietErhoehung::RundeErhoehung(f.art, f.x), f.erwartet) << f.name;
}

TEST(MietErhoehungRechnung, NewAmountsByMode)
{
    struct Fall
    {
        const char* name;
        int modus, rundung;
        double wert, anteil, alt, erwartet;
    };
    const Fall faelle[] = {
        {"0 old plus per key", 0, 2, 0.25, 72, 480, 498},
        {"1 per key", 1, 0, 18.50, 72, 480, 1332},
        {"2 percent", 2, 2, 10, 0, 480, 528},
        {"2 negative percent lowers", 2, 0, -10, 0, 480, 432},
        {"3 fixed amount not rounded", 3, 4, 18.04, 0, 400, 418.04},
        {"4 new fixed amount", 4, 4, 880, 0, 480, 880},
    };
    // The products are computed in binary floating point, so the comparison allows 1e-9, far below
    // a cent.
    for (const Fall& f : faelle)
        EXPECT_NEAR(MietErhoehung::NeuerBetrag(f.modus, f.rundung, f.wert, f.anteil, f.alt), f.erwartet, 1e-9) << f.name;
}

TEST(MietErhoehungRechnung, RetroactiveMonthsAndTexts)
{
    // Both end months count, so 01/25 to 03/25 is three months and 11/24 to 02/25 is four across
    // the turn of the year. An end before the start gives nullopt and not zero or a negative
    // count, so a caller has to check the result before using it.
    EXPECT_EQ(MietErhoehung::RueckwirkendeMonate(1, 25, 3, 25), 3);
    EXPECT_EQ(MietErhoehung::RueckwirkendeMonate(11, 24, 2, 25), 4);
    EXPECT_EQ(MietErhoehung::RueckwirkendeMonate(12, 99, 1, 0), 2) << "99 is 1999, 00 is 2000";
    EXPECT_EQ(MietErhoehung::RueckwirkendeMonate(3, 25, 1, 25), std::nullopt);

    // The index into the lists is the mode or rounding number itself, so entry 3 of RundungsTexte
    // has to describe rounding kind 3. Reordering either list would put the wrong text beside a
    // stored number.
    EXPECT_EQ(MietErhoehung::ModusTexte(QStringLiteral("€"))[0], QStringLiteral("Neuer Betrag = Alte Miete ± € pro Schlüssel"));
    EXPECT_EQ(MietErhoehung::ModusBeispiel(3, QStringLiteral("€")), QStringLiteral("Beispiel: Alten Betrag um € 120 erhöhen"));
    EXPECT_EQ(MietErhoehung::ModusBeispiel(4, QStringLiteral("CHF")), QStringLiteral("Beispiel: Neuer Betrag beträgt 880,- CHF"));
    EXPECT_EQ(MietErhoehung::RundungsTexte(QStringLiteral("€"))[3], QStringLiteral("Volle 5 €"));
    // The key arrives in the form that Schluessel() lists, with its number in front, and the
    // display drops the " 1 - " part. Modes 2 and 4 use no key and get an empty text here.
    EXPECT_EQ(MietErhoehung::ArtAnzeige(0, QStringLiteral("0,25"), QStringLiteral("€"), QStringLiteral(" 1 - Wohnfläche (m²)")),
              QStringLiteral("Erhöhung um: Alter Betrag ± 0,25 €  pro Wohnfläche (m²)"));
    EXPECT_EQ(MietErhoehung::ArtAnzeige(2, QStringLiteral("3"), QStringLiteral("€"), QString()), QStringLiteral("Erhöhung um: 3 %"));
    EXPECT_EQ(MietErhoehung::ArtAnzeige(4, QStringLiteral("880"), QStringLiteral("€"), QString()),
              QStringLiteral("Neuer Betrag = 880 €"));
}

class MietErhoehungLauf : public ErhoehungTest
{
protected:
    void SetUp() override
    {
        ErhoehungTest::SetUp();
        kern = std::make_unique<MietErhoehung>(mainConn(), dm2(), *U1_DM);
    }
    void TearDown() override
    {
        // The object under test goes first, so nothing of it is left when the base fixture takes
        // down its own state.
        kern.reset();
        ErhoehungTest::TearDown();
    }
    // Builds a complete order that is not retroactive: house 1, position 1, rounding to whole
    // amounts, and a fixed "today" so that posting dates can be compared. Tests change single
    // fields afterwards.
    static ErhoehungsAuftrag auftrag(int modus, double wert, QList<int> einheiten)
    {
        ErhoehungsAuftrag a;
        a.onr = 1;
        a.position = 1;
        a.positionText = QStringLiteral("Miete");
        a.modus = modus;
        a.rundung = 2;
        a.wert = wert;
        a.schluessel = 1;
        a.gueltigAb = QDate(2024, 4, 1);
        a.einheiten = std::move(einheiten);
        a.heute = QDate(2024, 3, 15);
        return a;
    }
    std::unique_ptr<MietErhoehung> kern;
};

TEST_F(MietErhoehungLauf, ListsPositionsKeysAndPersonsOfOneSide)
{
    // The second argument picks the side of the house: false lists the rent positions, true lists
    // the Hausgeld. The two lists must not mix.
    EXPECT_EQ(kern->Positionen(1, false), (QStringList{"Miete", "Betriebskosten", "Heizkosten"}));
    EXPECT_EQ(kern->Positionen(1, true), QStringList{"Hausgeld"});
    const auto keys = kern->Schluessel(1, false);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].text, QStringLiteral(" 1 - Wohnfläche (m²)"));
    EXPECT_EQ(keys[1].nr, 3);

    // The first position leaves the graduated rent out, the others list it.
    const auto namen = [&](int position) {
        // Joins unit, name, amount and date into one text for each person. An invalid QDate prints
        // as an empty string, which is why some expected entries end in a blank.
        QStringList out;
        for (const ErhoehungsPerson& p : kern->Personen(1, false, position))
            out << QStringLiteral("%1 %2 %3 %4").arg(p.enr).arg(p.name, p.betrag.toString(), p.gueltigAb.toString(Qt::ISODate));
        return out;
    };
    EXPECT_EQ(namen(1), (QStringList{"1 Mustermann 480,00 ", "2 Schmidt 400,00 2023-01-01"}));
    EXPECT_EQ(namen(2), (QStringList{"1 Mustermann 100,00 ", "2 Schmidt 0,00 ", "3 Graf 0,00 "}));
}

TEST_F(MietErhoehungLauf, ModeZeroRaisesByTheShareAndKeepsTheOldAmountBeside)
{
    ASSERT_TRUE(kern->Erhoehen(auftrag(0, 0.25, {1, 2})));
    // 480 + 0.25 · 72 = 498; 400 + 0.25 · 60 = 415; an empty ZDATUM1 leaves ZADATUM1 at 01.01.1990.
    EXPECT_EQ(person(1, 100100, "Z1 ZA1 ZDATUM1 ZADATUM1 DRUCKWAS"), QStringLiteral("498.00 480.00 2024-04-01 1990-01-01 1"));
    // Here ZDATUM1 was already filled, so the old date 2023-01-01 moves to ZADATUM1 together with
    // the old amount.
    EXPECT_EQ(person(1, 100200, "Z1 ZA1 ZDATUM1 ZADATUM1 DRUCKWAS"), QStringLiteral("415.00 400.00 2024-04-01 2023-01-01 1"));
    EXPECT_EQ(person(1, 100300, "Z1 DRUCKWAS"), QStringLiteral("500.00 0")) << "the others of the house are reset";
    EXPECT_EQ(person(1, 100100, "Z2"), QStringLiteral("100.00"));
    // The order is not retroactive, so the raise alone must not create a target posting.
    EXPECT_TRUE(soll(1, 100100).isEmpty());
}

TEST_F(MietErhoehungLauf, RetroactiveDifferencesArePostedFromTheThresholdOn)
{
    struct Fall
    {
        const char* name;
        int enr;
        double wert;
        const char* schwelle;
        QStringList erwartet;
    };
    // Three months at 18.00 more give 54.00.
    const Fall faelle[] = {
        {"threshold met exactly", 2, 18, "54", {"54.00 Nachzahlung aus Erhöhung 01/25 - 03/25"}},
        {"threshold above the difference", 1, 18, "55", {}},
        {"a decrease is a negative item", 3, -20, "50", {"-60.00 Nachzahlung aus Erhöhung 01/25 - 03/25"}},
    };
    for (const Fall& f : faelle) {
        ErhoehungsAuftrag a = auftrag(3, f.wert, {f.enr});
        a.rueckwirkend = true;
        // The dereference is valid because January lies before March. The amount comes from this
        // count, while zeitraum ends up in the posting text.
        a.monate = *MietErhoehung::RueckwirkendeMonate(1, 25, 3, 25);
        a.zeitraum = QStringLiteral("01/25 - 03/25");
        a.schwelle = Money::parse(QString::fromLatin1(f.schwelle));
        a.text = QStringLiteral("Nachzahlung aus Erhöhung");
        ASSERT_TRUE(kern->Erhoehen(a)) << f.name;
        // Person accounts follow from the unit number: unit 2 gives 100000 + 100 · 2 = 100200.
        const int knr = 100000 + 100 * f.enr;
        EXPECT_EQ(soll(1, knr), f.erwartet) << f.name;
        // On the raised kind's account, dated today.
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE KSOLL = %1 AND KHABEN = 60000 AND DATUM = '2024-03-15'").arg(knr)),
                  f.erwartet.size())
            << f.name;
    }
    EXPECT_BOOKS_RIGHT();
}

TEST_F(MietErhoehungLauf, AnInvalidDateOrAFailureLeavesEverythingAsItWas)
{
    // Unit 3 is not part of the orders below, but a run also resets the print flag of the other
    // persons of the house, so its flag belongs in the snapshot.
    const QString vorher = person(1, 100100, "Z1 ZA1 DRUCKWAS") + u'|' + person(1, 100200, "Z1 ZA1 DRUCKWAS") + u'|' +
                           person(1, 100300, "DRUCKWAS");

    ErhoehungsAuftrag a = auftrag(2, 10, {1, 2});
    a.gueltigAb = QDate();
    EXPECT_FALSE(kern->Erhoehen(a));
    // The rollback discards whatever is still uncommitted, so the comparison sees what the call
    // has made permanent.
    mainConn().rollback();
    EXPECT_EQ(person(1, 100100, "Z1 ZA1 DRUCKWAS") + u'|' + person(1, 100200, "Z1 ZA1 DRUCKWAS") + u'|' + person(1, 100300, "DRUCKWAS"),
              vorher);

    // A failure on the second row takes back the first row and the reset of the flags.
    kern->vorZeile = [](int knr) {
        if (knr == 100200)
            throw std::runtime_error("forced");
    };
    a = auftrag(2, 10, {1, 2});
    a.rueckwirkend = true;
    a.monate = 2;
    // The threshold has to be low enough for the first row to post: 10 % of 480 is 48, and two
    // months give 96, well above 5. Otherwise the final check for an empty posting list would
    // prove nothing.
    a.schwelle = Money::parse(QStringLiteral("5"));
    a.text = QStringLiteral("Nachzahlung");
    EXPECT_THROW(kern->Erhoehen(a), std::runtime_error);
    mainConn().rollback();
    EXPECT_EQ(person(1, 100100, "Z1 ZA1 DRUCKWAS") + u'|' + person(1, 100200, "Z1 ZA1 DRUCKWAS") + u'|' + person(1, 100300, "DRUCKWAS"),
              vorher);
    EXPECT_TRUE(soll(1, 100100).isEmpty()) << "the first row's target posting went with it";
}

} // namespace
} // namespace kovaro::test
