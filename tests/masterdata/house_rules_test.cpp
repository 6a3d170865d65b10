// The rules of the house dialog that need no database: the save checks in their order, the sample
// houses, the texts and the ranges of bank ledger accounts.
#include "masterdata/haus_banken.h"
#include "masterdata/haus_stammdaten.h"

#include <gtest/gtest.h>

namespace kovaro {
namespace {

/// A kind-2 house that passes every check.
HausEingaben gueltig()
{
    HausEingaben e;
    // Kind 2 is the base because it needs both banks, so each of the two bank checks can be made
    // to fail by changing a single field.
    e.hausArt = 2;
    e.obez = QStringLiteral("Haus");
    e.ostrasse = QStringLiteral("Weg 1");
    e.oplzort = QStringLiteral("80331 München");
    e.lastschriftBank = 1;
    e.lastschriftBank2 = 2;
    e.bkVon = QDate(2026, 1, 1);
    e.bkBis = QDate(2026, 12, 31);
    e.hkVon = QDate(2026, 1, 1);
    e.hkBis = QDate(2026, 12, 31);
    e.verwNr = 1;
    return e;
}

// Each case changes the valid house a little and names the first complaint expected, with the page
// to turn to and the field to focus.
TEST(HausPruefung, ChecksInOrderWithTheirPageAndFocus)
{
    using F = HausPruefFehler::Fokus;
    struct Fall
    {
        const char* name;
        std::function<void(HausEingaben&)> aendern;
        const char* meldung; // beginning of the message; nullptr: passes
        // The page and focus are compared only when a message is expected; in passing cases they
        // merely fill the row.
        int seite;
        F fokus;
    };
    const Fall faelle[] = {
        {"1 all fine", [](HausEingaben&) {}, nullptr, 0, F::Bezeichnung},
        {"2 no town, no bank: the name check comes first",
         [](HausEingaben& e) {
             // Two fields are wrong at once, so the case shows which check wins: the message is
             // about the name and address, not the bank.
             e.oplzort.clear();
             e.lastschriftBank = -1;
         },
         "Bitte Hausbezeichnung", 0, F::Bezeichnung},
        {"3 a new house without a direct-debit bank", [](HausEingaben& e) { e.lastschriftBank = -1; },
         "Bitte eine Bankverbindung für Lastschriften auswählen", 1, F::LastschriftBank},
        {"4 kind 2 without the owners' bank", [](HausEingaben& e) { e.lastschriftBank2 = -1; },
         "Bitte eine Bankverbindung für Lastschriften (Eigentümer)", 1, F::LastschriftBank2},
        {"5 kind 0 needs no owners' bank",
         [](HausEingaben& e) {
             e.hausArt = 0;
             e.lastschriftBank2 = -1;
         },
         nullptr, 0, F::Bezeichnung},
        {"6 heating period incomplete", [](HausEingaben& e) { e.hkBis = QDate(); }, "Bitte Betriebs- und Heizkosten", 0,
         F::Zeitraum},
        {"7 kind 1 saves its cost period as heating period",
         [](HausEingaben& e) {
             // For kind 2 the empty start would fail as incomplete, as in case 6. Kind 1 passes
             // because its own heating dates are not looked at.
             e.hausArt = 1;
             e.hkVon = QDate();
             e.hkBis = QDate(2020, 1, 1);
         },
         nullptr, 0, F::Bezeichnung},
        {"8 start after end", [](HausEingaben& e) { e.hkVon = QDate(2027, 1, 1); }, "Ungültiger Zeitraum", 0, F::Zeitraum},
        {"9 HUWERT 100.4 rounds to 100", [](HausEingaben& e) { e.huwert = 100.4; }, nullptr, 0, F::Bezeichnung},
        {"10 HUWERT 100.5 rounds to the even 100", [](HausEingaben& e) { e.huwert = 100.5; }, nullptr, 0, F::Bezeichnung},
        {"11 HUWERT 100.6", [](HausEingaben& e) { e.huwert = 100.6; }, "Bitte Wert für \"Gewerblichen Anteil\"", 0, F::Huwert},
        {"12 HUWERT -0.4 rounds to 0", [](HausEingaben& e) { e.huwert = -0.4; }, nullptr, 0, F::Bezeichnung},
        {"13 HUWERT -0.6", [](HausEingaben& e) { e.huwert = -0.6; }, "Bitte Wert für", 0, F::Huwert},
        {"14 no manager", [](HausEingaben& e) { e.verwNr.reset(); }, "Bitte den Verwalter des Objekts auswählen.", 4, F::Verwalter},
    };
    for (const Fall& f : faelle) {
        // Each case gets a fresh house, so the changes do not add up from case to case.
        HausEingaben e = gueltig();
        f.aendern(e);
        const auto fehler = PruefeHaus(e);
        if (!f.meldung) {
            EXPECT_FALSE(fehler) << f.name << ": " << fehler->meldung.toStdString();
            // A passing case has no error object, so the loop must go on before the checks below
            // read from it.
            continue;
        }
        ASSERT_TRUE(fehler) << f.name;
        EXPECT_TRUE(fehler->meldung.startsWith(QString::fromUtf8(f.meldung))) << f.name << ": " << fehler->meldung.toStdString();
        EXPECT_EQ(fehler->seite, f.seite) << f.name;
        EXPECT_EQ(fehler->fokus, f.fokus) << f.name;
    }
}

TEST(HausPruefung, SampleHousesKeepTheirAddress)
{
    // Name and town are already those of house 999 and only the street differs, so one changed
    // field is enough for a reset.
    QString name = QStringLiteral("Muster-Miet/WEG Haus"), str = QStringLiteral("Andere Str. 1"), ort = QStringLiteral("80100 München");
    EXPECT_TRUE(MusterhausZuruecksetzen(999, name, str, ort));
    EXPECT_EQ(str, QStringLiteral("Schloßallee 21"));
    // The first call wrote the proper street back through its reference, so the same variables now
    // count as unchanged.
    EXPECT_FALSE(MusterhausZuruecksetzen(999, name, str, ort)) << "unchanged: nothing put back";
    QString n7 = QStringLiteral("x"), s7 = QStringLiteral("y"), o7 = QStringLiteral("z");
    EXPECT_TRUE(MusterhausZuruecksetzen(997, n7, s7, o7));
    // The three texts are joined without separators: name "Muster-Mietshaus", street "Veilchenstr.
    // 10" and town "80200 München".
    EXPECT_EQ(n7 + s7 + o7, QStringLiteral("Muster-MietshausVeilchenstr. 1080200 München"));
    QString n = QStringLiteral("x");
    // 996 lies just below the sample houses 997 to 999, so its texts must stay as they are.
    EXPECT_FALSE(MusterhausZuruecksetzen(996, n, s7, o7));
    EXPECT_EQ(n, QStringLiteral("x"));
}

TEST(HausPruefung, TextsAndHeatingCodes)
{
    EXPECT_EQ(HausKurzText(7, QStringLiteral("Haus")), QStringLiteral("007  Haus"));
    // The long text can be passed on as the name, which gives the number, two blanks and the full
    // address in one line.
    EXPECT_EQ(HausKurzText(7, HausLangText(QStringLiteral("Haus"), QStringLiteral("Weg 1"), QStringLiteral("München"))),
              QStringLiteral("007  Haus, Weg 1, München"));
    EXPECT_EQ(ExtHeizArten().size(), 33u);
    // A NULL column and a stored 0 both lead to the first entry.
    EXPECT_EQ(ExtHeizArtIndex(db::DbValue()), 0);
    EXPECT_EQ(ExtHeizArtIndex(int64_t(0)), 0);
    // The stored code is not the position in the list: code 23 is found at index 29, so a code
    // must go through ExtHeizArtIndex before it is used as an index.
    EXPECT_EQ(ExtHeizArten()[size_t(ExtHeizArtIndex(int64_t(23)))].second, QStringLiteral("Pellets in kg"));
    EXPECT_EQ(ExtHeizArtIndex(int64_t(23)), 29);
}

TEST(BankKonten, ProposalsAndRanges)
{
    // The proposals leave out accounts already taken: with 1200 and 1210 in use the first one is
    // 1220. Cash boxes have a range of their own that starts at 1000.
    EXPECT_EQ(BankKontoVorschlaege(false, {}).value(0), QStringLiteral("1200"));
    EXPECT_EQ(BankKontoVorschlaege(false, {1200, 1210}).value(0), QStringLiteral("1220"));
    EXPECT_EQ(BankKontoVorschlaege(true, {}).value(0), QStringLiteral("1000"));
    EXPECT_EQ(BankKontoVorschlaege(false, {}).size(), 10);

    struct Fall
    {
        const char* text;
        bool kasse;
        const char* meldung; // nullptr: accepted
    };
    // Both ends belong to the range: 1200 and 1299 pass for a bank, 1199 and 1300 do not. The same
    // 1200 is refused for a cash box, whose range ends at 1099.
    const Fall faelle[] = {
        {"1299", false, nullptr},
        {"1200", false, nullptr},
        {"1300", false, "Bitte eine Kontonummer grösser 1200 und kleiner 1299 eingeben."},
        {"1199", false, "Bitte eine Kontonummer grösser 1200 und kleiner 1299 eingeben."},
        {"1200", true, "Bitte eine Kontonummer grösser 1000 und kleiner 1099 eingeben."},
        {"1099", true, nullptr},
        {"12a0", false, "Bitte einen numerischen Wert eingeben."},
        {"1210", false, "Die eingegebene Kontonummer ist bereits für eine andere Bank/Kasse vergeben."},
    };
    for (const Fall& f : faelle) {
        int konto = 0;
        // Account 1210 counts as taken in all cases, but only the last one asks for it. On success
        // the parsed number comes back through konto, which starts at 0 so that a value left unset
        // would show.
        const auto fehler = PruefeBankKonto(QString::fromLatin1(f.text), f.kasse, {1210}, konto);
        if (!f.meldung) {
            EXPECT_FALSE(fehler) << f.text;
            EXPECT_EQ(konto, QString::fromLatin1(f.text).toInt());
        } else {
            ASSERT_TRUE(fehler) << f.text;
            EXPECT_TRUE(fehler->startsWith(QString::fromUtf8(f.meldung))) << fehler->toStdString();
        }
    }
}

} // namespace
} // namespace kovaro
