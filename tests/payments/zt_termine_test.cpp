// The date rules of the payment-date generator and the checks of the small payment dialogs
// (date and amount, new amount and purpose, house and account filter).
#include "payments/betrag_vzweck.h"
#include "payments/hk_auswahl.h"
#include "payments/zt_termine.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Runs the date generator and the dialog checks as plain functions on tables of cases, without a
// database or a window. The current day is passed in as a value, so the expected dates do not
// depend on when the test runs. The checks return an empty result for accepted input, otherwise a
// message and the field to focus, and where several inputs are wrong the tables pin down which one
// is reported.
QStringList ztTexte(const QList<QDate>& daten)
{
    QStringList out;
    for (const QDate& d : daten)
        out << d.toString(QStringLiteral("dd.MM.yyyy"));
    return out;
}

TEST(ZTGenerator, DatesByIntervalDayAndMonth)
{
    // The four values of vorgabe are interval, day, month and last year. With abHeute the dates
    // begin at heute, which itself still counts; without it they begin in January of heute's year.
    struct Case
    {
        const char* name;
        ZTGenVorgabe vorgabe;
        QDate heute;
        bool abHeute;
        QStringList erwartet;
    };
    const QStringList monatlich31_2027{"31.01.2027", "28.02.2027", "31.03.2027", "30.04.2027", "31.05.2027", "30.06.2027",
                                      "31.07.2027", "31.08.2027", "30.09.2027", "31.10.2027", "30.11.2027", "31.12.2027"};
    QStringList monatlich31_2028 = monatlich31_2027;
    for (QString& d : monatlich31_2028)
        d.replace(QStringLiteral("2027"), QStringLiteral("2028"));
    // Index 1 is February, the only month whose last day differs between the two years.
    monatlich31_2028[1] = QStringLiteral("29.02.2028");
    // The month sets the rhythm rather than the start: quarterly with month 2 gives February, May,
    // August and November, and monthly with month 7 still begins in January. A day the month lacks
    // becomes its last day, so the 31st gives 30.04. February goes further, as even the 28th moves
    // to the 29th in a leap year, while August keeps 28.08.
    const Case cases[] = {
        {"quarterly from 10 May, yes",
         {ztQuartal, 15, 2, 2027},
         QDate(2026, 5, 10),
         true,
         {"15.05.2026", "15.08.2026", "15.11.2026", "15.02.2027", "15.05.2027", "15.08.2027", "15.11.2027"}},
        {"quarterly from 10 May, no",
         {ztQuartal, 15, 2, 2027},
         QDate(2026, 5, 10),
         false,
         {"15.02.2026", "15.05.2026", "15.08.2026", "15.11.2026", "15.02.2027", "15.05.2027", "15.08.2027", "15.11.2027"}},
        {"monthly on the 31st", {ztMonatlich, 31, 7, 2027}, QDate(2027, 1, 1), true, monatlich31_2027},
        {"monthly on the 31st, leap year", {ztMonatlich, 31, 1, 2028}, QDate(2028, 1, 31), true, monatlich31_2028},
        {"monthly on the 29th: February's last day",
         {ztMonatlich, 29, 1, 2027},
         QDate(2027, 1, 1),
         true,
         {"29.01.2027", "28.02.2027", "29.03.2027", "29.04.2027", "29.05.2027", "29.06.2027", "29.07.2027", "29.08.2027",
          "29.09.2027", "29.10.2027", "29.11.2027", "29.12.2027"}},
        {"every two months on the 30th",
         {ztZweiMonate, 30, 2, 2028},
         QDate(2028, 1, 1),
         true,
         {"29.02.2028", "30.04.2028", "30.06.2028", "30.08.2028", "30.10.2028", "30.12.2028"}},
        {"half-yearly on the 28th of February in a leap year",
         {ztHalbjahr, 28, 2, 2028},
         QDate(2028, 1, 1),
         true,
         {"29.02.2028", "28.08.2028"}},
        {"yearly after the chosen day: nothing", {ztJahr, 1, 12, 2026}, QDate(2026, 12, 10), true, {}},
        {"yearly on the chosen day: today stays", {ztJahr, 10, 12, 2026}, QDate(2026, 12, 10), true, {"10.12.2026"}},
        {"last year before this one: nothing", {ztQuartal, 1, 1, 2025}, QDate(2026, 1, 1), false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ztTexte(ZTGenTermine(c.vorgabe, c.heute, c.abHeute)), c.erwartet) << c.name;
}

// The codes are not ordered by length: code 3 stands for two months, after code 2 with six. They
// must be converted here and not compared or used as month counts.
TEST(ZTGenerator, IntervalLengths)
{
    EXPECT_EQ((QList<int>{ZTIntervallMonate(0), ZTIntervallMonate(1), ZTIntervallMonate(2), ZTIntervallMonate(3),
                          ZTIntervallMonate(4)}),
              (QList<int>{1, 3, 6, 2, 12}));
}

TEST(ZTGenerator, DateAndAmountChecks)
{
    QDate d;
    auto f = ZTDatBetrPruefen(QStringLiteral("31.02.2026"), 10, d);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Meldung, QStringLiteral("Das Datum ist ungültig. Bitte berichtigen."));
    EXPECT_EQ(f->Fokus, ZTDatBetrFehler::Feld::Datum);
    // A date field with only its separators counts as invalid. The amount 0 is wrong as well, so
    // the focus shows which check comes first.
    f = ZTDatBetrPruefen(QStringLiteral("  .  .    "), 0, d);
    ASSERT_TRUE(f) << "the date is tested first";
    EXPECT_EQ(f->Fokus, ZTDatBetrFehler::Feld::Datum);
    // The short form 1.3.26 passes as a date, which is why the complaint is now about the amount.
    f = ZTDatBetrPruefen(QStringLiteral("1.3.26"), 0, d);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Meldung, QStringLiteral("Bitte geben Sie einen Betrag ungleich Null ein."));
    EXPECT_EQ(f->Fokus, ZTDatBetrFehler::Feld::Betrag);
    // Only zero is refused; a negative amount is accepted, and d then holds the parsed date.
    EXPECT_FALSE(ZTDatBetrPruefen(QStringLiteral("01.03.2026"), -5, d));
    EXPECT_EQ(d, QDate(2026, 3, 1));
}

TEST(BetragVZweck, ChecksInTheirOrder)
{
    using Feld = BetragVZweckFehler::Feld;
    struct Case
    {
        const char* name;
        BetragVZweckEingabe e;
        const char* meldung; ///< nullptr: accepted
        Feld fokus;
    };
    // Amount, text and purpose are tested in that order. Modus matters only for negative amounts:
    // -10 passes with 0 and is refused with 1, whereas an amount of 0 gets the same message in
    // both. An accepted amount ends the checks, so an empty text beside it goes unnoticed. For the
    // purpose, one filled line is enough.
    const Case cases[] = {
        {"nothing ticked", {}, "Bitte mindestens eine zu ändernde Position anklicken.", Feld::Keins},
        {"amount 0", {.BetragAendern = true}, "Geben Sie bitte einen Betrag ein.", Feld::Betrag},
        {"negative amount, mode 0", {.BetragAendern = true, .Betrag = -10}, nullptr, Feld::Keins},
        {"negative amount, mode 1", {.BetragAendern = true, .Betrag = -10, .Modus = 1},
         "Geben Sie bitte einen Betrag größer gleich Null ein.", Feld::Betrag},
        {"amount 0, mode 1", {.BetragAendern = true, .Modus = 1}, "Geben Sie bitte einen Betrag ein.", Feld::Betrag},
        {"amount and an empty text: the text is not tested", {.BetragAendern = true, .Betrag = 5, .TextAendern = true}, nullptr,
         Feld::Keins},
        {"empty text", {.TextAendern = true}, "Geben Sie bitte einen neuen Text ein.", Feld::Text},
        {"text before purpose", {.TextAendern = true, .VZweckAendern = true}, "Geben Sie bitte einen neuen Text ein.", Feld::Text},
        {"empty purpose", {.TextAendern = true, .Text = "Neu", .VZweckAendern = true},
         "Geben Sie bitte einen neuen Verwendungszweck ein.", Feld::VZweck1},
        {"purpose in the second line only", {.VZweckAendern = true, .VZweck2 = "Zeile 2"}, nullptr, Feld::Keins},
    };
    for (const Case& c : cases) {
        const auto f = BetragVZweckPruefen(c.e);
        // An accepted case has no error object, so it must leave the loop before f is
        // dereferenced.
        if (!c.meldung) {
            EXPECT_FALSE(f) << c.name;
            continue;
        }
        ASSERT_TRUE(f) << c.name;
        EXPECT_EQ(f->Meldung, QString::fromUtf8(c.meldung)) << c.name;
        EXPECT_EQ(f->Fokus, c.fokus) << c.name;
    }
}

TEST(HKAuswahl, HouseAndAccountFromTheLines)
{
    struct Case
    {
        const char* name;
        bool nurHaus, nurKonto;
        const char* haus;
        const char* konto;
        int erwartetHaus, erwartetKonto;
    };
    // The number at the start of a line is read as decimal, so "04000" gives 4000, and -1 means no
    // restriction. An account counts only together with a single house. If a required line cannot
    // be read, both results fall back to -1, even when the house line alone would have given 2.
    const Case cases[] = {
        {"all houses, one account ticked", false, true, "001 Haus 1, Hauptstraße 1", "04000 Hausmeister", -1, -1},
        {"one house, all accounts", true, false, "002 Haus 2, Weg", "04000 Hausmeister", 2, -1},
        {"one house, one account", true, true, "002 Haus 2, Weg", "04000 Hausmeister", 2, 4000},
        {"creditor account", true, true, "002 Haus 2, Weg", "70001 Heizöl Meier", 2, 70001},
        {"no account to read", true, true, "002 Haus 2, Weg", "", -1, -1},
        {"no house to read", true, false, "", "", -1, -1},
    };
    for (const Case& c : cases) {
        const HKAuswahl a = HKAuswahlErgebnis(c.nurHaus, c.nurKonto, QString::fromUtf8(c.haus), QString::fromUtf8(c.konto));
        EXPECT_EQ(a.Haus, c.erwartetHaus) << c.name;
        EXPECT_EQ(a.Konto, c.erwartetKonto) << c.name;
    }
}

} // namespace
} // namespace kovaro::test
