// The lists page's tables without a window: groups and house kinds, the builder of each list, the
// set-up of each list, the bank, account and house look-ups, the periods of the person lists and
// the settings.
#include "reports/listen_einstellungen.h"
#include "reports/listen_katalog.h"

#include "foundation/ini_file.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kovaro {
namespace {

// Ties group sizes, visibility and refusal texts to the house kind. Kind 0 shows the residents'
// group 1, kind 1 the owners' group 2 and kind 2 both, while group 0 stays visible for the three
// kinds tested.
TEST(ListenKatalog, GroupsFollowTheHouseKind)
{
    EXPECT_EQ(ListenLinks(0).size(), 12);
    EXPECT_EQ(ListenLinks(1).size(), 12);
    EXPECT_EQ(ListenLinks(2).size(), 9);
    // Positions count from 0, so [10] is the eleventh entry. Pinning a hint and a caption to fixed
    // positions catches a swapped entry, which the size checks above would let pass.
    EXPECT_EQ(ListenLinks(0)[10].hint, QStringLiteral("Saldenliste Bewohner/Eigentümer"));
    EXPECT_EQ(ListenLinks(1)[11].caption, QStringLiteral("Liste der gekünd. Whg."));

    struct Fall
    {
        int hausArt;
        bool bewohner, eigentuemer;
    } faelle[] = {{0, true, false}, {1, false, true}, {2, true, true}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.hausArt);
        EXPECT_TRUE(ListenGruppeSichtbar(0, f.hausArt));
        EXPECT_EQ(ListenGruppeSichtbar(1, f.hausArt), f.bewohner);
        EXPECT_EQ(ListenGruppeSichtbar(2, f.hausArt), f.eigentuemer);
        // The refusal text doubles as the answer: an empty text goes with a visible group, a
        // filled one with a hidden group. Checking both functions against the same flag keeps them
        // from drifting apart.
        EXPECT_EQ(ListenGruppeVerweigert(1, f.hausArt).isEmpty(), f.bewohner);
        EXPECT_EQ(ListenGruppeVerweigert(2, f.hausArt).isEmpty(), f.eigentuemer);
    }
    EXPECT_EQ(ListenGruppeVerweigert(1, 1),
              QStringLiteral("Das aktuelle Haus ist ein WEG-Haus. Wechsel auf Bewohner nicht möglich."));
    EXPECT_EQ(ListenGruppeVerweigert(2, 0),
              QStringLiteral("Das aktuelle Haus ist ein Mietshaus. Wechsel auf Eigentümer nicht möglich."));
}

// A position whose group the new house hides moves to the other person group with the same index,
// or to index 0 where that group is too short. For {1, 11} and kind 1, group 2 has indices 0 to 8,
// so the result is {2, 0}, while {1, 8} still fits and becomes {2, 8}. The index is carried over,
// not the subject: residents' list 8 builds StaffelmietListe, owners' list 8 has no builder.
TEST(ListenKatalog, HouseChangeMovesAListOfAHiddenGroup)
{
    struct Fall
    {
        ListenPosition vorher;
        int hausArt;
        ListenPosition nachher;
    } faelle[] = {
        {{1, 11}, 1, {2, 0}}, // the owners' group has no position 11
        {{1, 8}, 1, {2, 8}},
        {{2, 7}, 0, {1, 7}},
        {{1, 11}, 2, {1, 11}},
        {{0, 11}, 1, {0, 11}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.vorher.gruppe << "/" << f.vorher.listIndex << " kind " << f.hausArt);
        EXPECT_EQ(ListenPositionNachHauswechsel(f.vorher, f.hausArt), f.nachher);
    }
}

TEST(ListenKatalog, EachListHasItsBuilder)
{
    using B = ListenBuilder;
    // The array index is the list position within group 0. Journal and Kontoauszug stand here
    // twice, so a builder does not identify a list; telling position 2 from 3, or 1 from 7, still
    // needs the position.
    const B buchhaltung[] = {B::UebersichtBankkonto, B::Kontoauszug, B::Journal,   B::Journal,
                             B::JournalEinAus,       B::OPListe,     B::Finanzstatus, B::Kontoauszug,
                             B::Kontenblatt,         B::Einnahmen,   B::Saldenliste,  B::Einzelkontoauszug};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(ListenBuilderFuer(0, i), buchhaltung[i]) << i;
    for (int i = 0; i < 12; ++i) {
        // Position 8 expects StaffelmietListe, 9 and 11 share EinAuszugListe, and the other nine
        // positions expect Keiner.
        const B erwartet = i == 8 ? B::StaffelmietListe : i == 9 || i == 11 ? B::EinAuszugListe : B::Keiner;
        EXPECT_EQ(ListenBuilderFuer(1, i), erwartet) << i;
    }
    // The bound is the size of the owners' group. Its moves list sits at 7 where the residents'
    // sits at 9, so a position means nothing without its group.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(ListenBuilderFuer(2, i), i == 7 ? B::EinAuszugListe : B::Keiner) << i;
}

TEST(ListenKatalog, SetUpOfTheBookkeepingLists)
{
    // One row per bookkeeping list, with the fields in the order of the expectations below. Rows
    // with a page other than 0 carry -1 for both the balance and the options page; on page 0 the
    // options page can still be -1, as for list 0.
    struct Fall
    {
        int pos;
        int seite, saldo, optionen, hilfe;
        bool kontoBar, zeitBar, hausBar, klasse, von, bis, bank, auswaehlen, alle, buchung;
        const char* caption;
    } faelle[] = {
        {0, 0, 0, -1, 35, true, true, false, false, false, false, true, true, false, true, "Bankkonto auswählen"},
        {1, 0, 0, 0, 36, true, true, true, true, true, false, false, true, false, true, "Konto auswählen"},
        {2, 0, 2, 0, 37, true, true, true, true, true, true, false, false, false, true, "Kontenbereich auswählen"},
        {3, 0, 2, 0, 38, true, true, true, true, true, true, false, false, false, true, "Kontenbereich auswählen"},
        {4, 2, -1, -1, 494, false, true, true, false, false, false, false, false, false, false, ""},
        {5, 0, 3, 2, 40, true, true, true, false, true, true, false, false, true, false, "Kontenbereich auswählen"},
        {6, 0, 0, 3, 41, false, false, true, false, false, false, false, false, true, false, ""},
        {7, 0, 1, 1, 42, true, true, true, false, true, false, false, true, false, true, "Konto auswählen"},
        {8, 3, -1, -1, 43, true, false, true, false, true, false, false, false, false, false, "Konto auswählen"},
        {9, 4, -1, -1, 339, false, true, true, false, false, false, false, false, false, false, ""},
        {10, 5, -1, -1, 1, false, true, true, false, false, false, false, false, false, false, ""},
        {11, 6, -1, -1, 5, true, true, true, false, true, false, false, false, false, false, "Konto auswählen"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.pos);
        // The account class handed in influences the result. With "Ausgabekonten" list 1 shows the
        // house bar, as its row expects, whereas the suppliers' class after the loop takes the bar
        // away from the same list.
        const ListenSetup s = ListenSetupFuer(0, f.pos, {0, QStringLiteral("Ausgabekonten"), false});
        EXPECT_EQ(s.seite, f.seite);
        EXPECT_EQ(s.saldoSeite, f.saldo);
        EXPECT_EQ(s.optionenSeite, f.optionen);
        EXPECT_EQ(s.hilfe, f.hilfe);
        EXPECT_EQ(s.kontoBar, f.kontoBar);
        EXPECT_EQ(s.zeitBar, f.zeitBar);
        EXPECT_EQ(s.hausBar, f.hausBar);
        EXPECT_EQ(s.klassenCombo, f.klasse);
        EXPECT_EQ(s.kontoVon, f.von);
        EXPECT_EQ(s.kontoBis, f.bis);
        EXPECT_EQ(s.bankCombo, f.bank);
        EXPECT_EQ(s.auswaehlen, f.auswaehlen);
        EXPECT_EQ(s.alleObjekte, f.alle);
        EXPECT_EQ(s.buchungsPanel, f.buchung);
        // Rows without an account bar hold an empty caption, so the text is compared just where
        // the bar is shown. A wrongly missing bar does not slip through, because kontoBar itself
        // was checked before.
        if (s.kontoBar) {
            EXPECT_EQ(s.kontoBarCaption, QString::fromUtf8(f.caption));
        }
    }
    // Suppliers' accounts belong to no house.
    EXPECT_FALSE(ListenSetupFuer(0, 1, {0, QStringLiteral("Lieferanten (Kreditoren)"), false}).hausBar);
    EXPECT_EQ(ListenSetupFuer(0, 0, {}).summeSaldoCaption, QStringLiteral("Neuer Saldo:"));
    EXPECT_EQ(ListenSetupFuer(0, 7, {}).summeSaldoCaption, QStringLiteral("Neuer Kontostand:"));
    EXPECT_TRUE(ListenSetupFuer(0, 7, {}).negZeitraum);
    EXPECT_EQ(ListenSetupFuer(0, 7, {}).kontenFilter, 2);
    // QStringList equality compares the order too, so this pins receivables at index 0 and
    // payables at index 1.
    EXPECT_EQ(ListenSetupFuer(0, 5, {}).ansichtEintraege,
              QStringList({QStringLiteral("Forderungen"), QStringLiteral("Verbindlichkeiten")}));
    // List 11 filters the accounts with 1, unlike list 7 above with 2, although both ask for a
    // single account under the same caption.
    EXPECT_EQ(ListenSetupFuer(0, 11, {2, {}, true}).kontenFilter, 1);
    EXPECT_TRUE(ListenSetupFuer(0, 8, {}).klasseDrittletzte);
}

TEST(ListenKatalog, SetUpOfTheResidentAndOwnerLists)
{
    // The table samples positions of both groups. Rows with a grid view name are the ones on page
    // 0 with a period bar; the loop derives the expected options page from that name, 4 with a
    // view and -1 without.
    struct Fall
    {
        int gruppe, pos, seite;
        const char* view;
        bool zeitBar, alle;
        SchluesselSeite schluessel;
    } faelle[] = {
        {1, 0, 7, "", false, false, SchluesselSeite::EURQM},
        {1, 1, 7, "", false, false, SchluesselSeite::Unterschrift},
        {1, 2, 8, "", false, true, SchluesselSeite::Keine},
        {1, 6, 9, "", false, false, SchluesselSeite::Keine},
        {1, 8, 0, "cxGridListenDBTableViewStaffMietListe", true, true, SchluesselSeite::Keine},
        {1, 9, 0, "cxGridListenDBTableViewBEEinAuszugListe", true, true, SchluesselSeite::Keine},
        {1, 10, 7, "", false, false, SchluesselSeite::FestAnt},
        {1, 11, 0, "cxGridListenDBTableViewGekWhgListe", true, true, SchluesselSeite::Keine},
        {2, 0, 7, "", false, false, SchluesselSeite::Unterschrift},
        {2, 4, 8, "", false, true, SchluesselSeite::Keine},
        {2, 5, 9, "", false, false, SchluesselSeite::Keine},
        {2, 7, 0, "cxGridListenDBTableViewBEEinAuszugListe", true, true, SchluesselSeite::Keine},
        {2, 8, 7, "", false, false, SchluesselSeite::FestAnt},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.gruppe << "/" << f.pos);
        const ListenSetup s = ListenSetupFuer(f.gruppe, f.pos, {});
        EXPECT_EQ(s.seite, f.seite);
        EXPECT_EQ(s.gridView, QString::fromLatin1(f.view));
        EXPECT_EQ(s.zeitBar, f.zeitBar);
        EXPECT_EQ(s.alleObjekte, f.alle);
        EXPECT_EQ(s.schluessel, f.schluessel);
        EXPECT_FALSE(s.kontoBar);
        EXPECT_FALSE(s.bankCombo);
        EXPECT_TRUE(s.hausBar);
        // The help number depends on the group alone: 47 for each resident row and 46 for each
        // owner row.
        EXPECT_EQ(s.hilfe, f.gruppe == 1 ? 47 : 46);
        EXPECT_EQ(s.optionenSeite, s.gridView.isEmpty() ? -1 : 4);
    }
    EXPECT_EQ(ListenSetupFuer(2, 7, {}).spaltenCaptions,
              QStringList({QStringLiteral("Eigentümer"), QStringLiteral("Kauf am"), QStringLiteral("Verkauf am")}));
    // Lists 9 and 11 share the builder EinAuszugListe, so einAuszug is what separates moves in and
    // out from cancelled flats.
    EXPECT_TRUE(ListenSetupFuer(1, 9, {}).einAuszug);
    EXPECT_FALSE(ListenSetupFuer(1, 11, {}).einAuszug);
}

TEST(ListenKatalog, LookUps)
{
    // The open-items view a preset account asks for.
    EXPECT_EQ(OPAnsichtFuerKonto(100100, false), 0);
    // The flag changes how a negative number is taken: -1 with the flag set gives view 0, -2 with
    // it clear gives view 1, and -2 with it set gives a false result. The positive accounts 100100
    // and 70001 are tested with the flag clear.
    EXPECT_EQ(OPAnsichtFuerKonto(-1, true), 0);
    EXPECT_EQ(OPAnsichtFuerKonto(70001, false), 1);
    EXPECT_EQ(OPAnsichtFuerKonto(-2, false), 1);
    EXPECT_FALSE(OPAnsichtFuerKonto(-2, true));
    EXPECT_FALSE(OPAnsichtFuerKonto(0, false));

    // Every bank of the combo is found, also far beyond the 512th.
    QList<int> banken;
    // The sum binds tighter than the stream operator, so the list holds 1000 to 1699 and number
    // 1000 + i sits at index i.
    for (int i = 0; i < 700; ++i)
        banken << 1000 + i;
    EXPECT_EQ(BankPosition(banken, 1000 + 650), 650);
    EXPECT_EQ(BankPosition(banken, 5), -1);

    const QStringList konten = {QStringLiteral("01200 Girokonto"), QStringLiteral("04000 Hausmeister"),
                                QStringLiteral("100100 Müller")};
    // The match goes by the number in front of the text, so 4000 finds "04000" despite the leading
    // zero. The digits 400 also occur inside "04000", yet a partial match must give -1.
    EXPECT_EQ(KontoEintragPosition(konten, 4000), 1);
    EXPECT_EQ(KontoEintragPosition(konten, 100100), 2);
    EXPECT_EQ(KontoEintragPosition(konten, 400), -1);

    // The house number is read from the start of the text: "007" gives 7 and the later 1 of the
    // street is ignored.
    EXPECT_EQ(HausAusEintrag(QStringLiteral("007 Mühlenweg, Hauptstr. 1")), 7);
    EXPECT_EQ(HausAusEintrag(QStringLiteral("x1; drop table")), -1);
    // Entries that do not parse are dropped, duplicates collapse and the result is sorted: 12, 3,
    // a malformed text and 3 again become {3, 12}.
    EXPECT_EQ(HaeuserAusEintraegen({QStringLiteral("012 B"), QStringLiteral("003 A"), QStringLiteral("1,2) or 1=1"),
                                    QStringLiteral("003 A")}),
              QList<int>({3, 12}));

    QString meldung;
    // The arguments are the current index, the number of accounts and the step. Index 0 with step
    // -1 and index 2 of 3 with step 1 leave the range, which gives a false result and a message.
    EXPECT_FALSE(KontoSchritt(0, 3, -1, meldung));
    EXPECT_EQ(meldung, QStringLiteral("Erstes Konto wird angezeigt."));
    EXPECT_FALSE(KontoSchritt(2, 3, 1, meldung));
    EXPECT_EQ(meldung, QStringLiteral("Letztes Konto wird angezeigt."));
    // The message still holds the text of the refused step, so the empty check that follows shows
    // that a successful step clears it.
    EXPECT_EQ(KontoSchritt(1, 3, 1, meldung), 2);
    EXPECT_TRUE(meldung.isEmpty());

    EXPECT_EQ(SaldenPanelAnzahl(400, true), 16);
    EXPECT_EQ(SaldenPanelAnzahl(400, false), 5);
}

TEST(ListenKatalog, PeriodOfThePersonLists)
{
    const QDate von(2024, 1, 1), bis(2024, 12, 31), eVon(2025, 3, 1), eBis(2025, 5, 30);
    // With the second flag set, the period comes from the last two dates instead of von and bis,
    // ausStammdaten records this, and the house becomes -1, which means no restriction to house 7.
    PersonenlistenZeitraum z = ResolvePersonenlistenZeitraum(7, false, true, false, von, bis, eVon, eBis);
    EXPECT_EQ(z.onr, -1);
    EXPECT_EQ(z.von, eVon);
    EXPECT_EQ(z.bis, eBis);
    EXPECT_TRUE(z.ausStammdaten);
    // The third flag keeps house 7 but opens the period to 1900 through 2900, so the dates passed
    // in no longer limit the list.
    z = ResolvePersonenlistenZeitraum(7, false, false, true, von, bis, eVon, eBis);
    EXPECT_EQ(z.onr, 7);
    EXPECT_EQ(z.von, QDate(1900, 1, 1));
    EXPECT_EQ(z.bis, QDate(2900, 12, 31));
    // The first flag lifts the house restriction alone; the start date stays the one passed in.
    z = ResolvePersonenlistenZeitraum(7, true, false, false, von, bis, eVon, eBis);
    EXPECT_EQ(z.onr, -1);
    EXPECT_EQ(z.von, von);
    z = ResolveGekuendigtZeitraum(7, false, false, false, von, bis);
    EXPECT_EQ(z.onr, 7);
    EXPECT_EQ(z.bis, bis);
}

TEST(ListenEinstellungenTest, DefaultsAndRoundTrip)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("KOVA.INI"));
    // Nothing has been written in the temporary directory yet, so this read shows the defaults for
    // a missing file.
    const ListenEinstellungen leer = ListenEinstellungen::Lesen(ini);
    EXPECT_EQ(leer.uschlEig, 3);
    EXPECT_TRUE(leer.mitVortrag);
    EXPECT_TRUE(leer.zahlSollSort);
    EXPECT_EQ(leer.kontenklasseHausTyp, -1);
    EXPECT_DOUBLE_EQ(leer.opKleinerBetrag, 10.0);

    // The older value-date key is overridden by the newer one.
    IniFile(ini).WriteBool(QStringLiteral("Kauszug"), QStringLiteral("WDatumE"), true);
    EXPECT_TRUE(ListenEinstellungen::Lesen(ini).wDatum);
    // The newer key is written as false on purpose: it must win by being present, not by being
    // true. Reading that combined both keys with "or" would still return true here.
    IniFile(ini).WriteBool(QStringLiteral("Vortrag"), QStringLiteral("WDatum"), false);
    EXPECT_FALSE(ListenEinstellungen::Lesen(ini).wDatum);

    // The small amount, the house type and zahlSollSort get values other than the defaults checked
    // above. A key that is not written or not read back would therefore show as 10.0, -1 or true.
    ListenEinstellungen e;
    e.listenIndex = 10;
    e.opKleinerBetrag = 25.5;
    e.sortEigAlle = 3;
    e.kontenklasse = 7;
    e.kontenklasseHausTyp = 2;
    e.zahlSollSort = false;
    e.keineSplits = true;
    e.Schreiben(ini);
    const ListenEinstellungen r = ListenEinstellungen::Lesen(ini);
    EXPECT_EQ(r.listenIndex, 10);
    EXPECT_DOUBLE_EQ(r.opKleinerBetrag, 25.5);
    EXPECT_EQ(r.sortEigAlle, 3);
    EXPECT_EQ(r.kontenklasse, 7);
    EXPECT_EQ(r.kontenklasseHausTyp, 2);
    EXPECT_FALSE(r.zahlSollSort);
    EXPECT_TRUE(r.keineSplits);
    // Reads the raw entry past the settings class. The round trip alone would also pass if writer
    // and reader both used another section or key name.
    EXPECT_EQ(IniFile(ini).ReadInteger(QStringLiteral("LISTENFORM"), QStringLiteral("INDEX"), -1), 10);
}

} // namespace
} // namespace kovaro
