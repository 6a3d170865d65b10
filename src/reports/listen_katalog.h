#pragma once

// What the lists page knows about its lists without showing them: the three navigation groups and
// their links, which group a house kind allows, which builder fills a list, and how each list sets
// up the page (notebook pages, option panels, ribbon items, account combos). The page window reads
// these tables; tests check them without a window.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kovaro {

namespace ListenGruppe {
constexpr int Buchhaltung = 0;
constexpr int Bewohner = 1;
constexpr int Eigentuemer = 2;
} // namespace ListenGruppe

/// One link of the navigation bar.
struct ListenLink
{
    QString caption;
    QString hint;
};

/// "Buchhaltung", "Bewohner", "Eigentümer".
[[nodiscard]] QStringList ListenGruppenCaptions();
/// The links of a group in their order (the index is the list's position in the group).
[[nodiscard]] const QList<ListenLink>& ListenLinks(int gruppe);

/// Residents' lists only for houses that have residents, owners' lists only for houses that have
/// owners (`hausArt` 0 rental house, 1 owners' association, 2 both).
[[nodiscard]] bool ListenGruppeSichtbar(int gruppe, int hausArt);
/// The warning with which a change to `gruppe` is refused for the house kind; empty when allowed.
[[nodiscard]] QString ListenGruppeVerweigert(int gruppe, int hausArt);

struct ListenPosition
{
    int gruppe = 0;
    int listIndex = 0;
    friend bool operator==(const ListenPosition&, const ListenPosition&) = default;
};
/// After a house change: a list of a group the new house kind hides moves to the other side's
/// group; an index the owners' group lacks becomes 0.
[[nodiscard]] ListenPosition ListenPositionNachHauswechsel(ListenPosition pos, int hausArt);

/// Which routine fills a list on a refresh.
enum class ListenBuilder
{
    Keiner, ///< a selection page, filled by the set-up
    UebersichtBankkonto,
    Kontoauszug,
    Journal,
    JournalEinAus,
    OPListe,
    Finanzstatus,
    Kontenblatt,
    Einnahmen,
    Saldenliste,
    Einzelkontoauszug,
    StaffelmietListe,
    EinAuszugListe,
};
[[nodiscard]] ListenBuilder ListenBuilderFuer(int gruppe, int listIndex);

/// Pages of the main notebook.
namespace ListenSeite {
constexpr int Buchhaltung = 0;
constexpr int BewEig = 1;
constexpr int JournalIst = 2;
constexpr int Kontenblatt = 3;
constexpr int Einnahmen = 4;
constexpr int Saldenliste = 5;
constexpr int Einzelkontoauszug = 6;
constexpr int EURQM = 7;
constexpr int BEListe = 8;
constexpr int PxT = 9;
} // namespace ListenSeite

/// How the account combos of a list are filled.
enum class KontenFuellung
{
    Keine,
    KontenCombo, ///< TDM_2.FillKontenCombo by the class entry
    Filter,      ///< TDM_2.FillKontenListByFilter with `kontenFilter`
};

/// The share-key choice of notebook page 7.
enum class SchluesselSeite
{
    Keine,
    EURQM,
    Unterschrift,
    FestAnt,
};

/// Everything the set-up of one list switches.
struct ListenSetup
{
    int seite = ListenSeite::Buchhaltung;
    QString gridView;        ///< the grid view of page 0 (its layout section); empty: none
    int saldoSeite = -1;     ///< NotebookSaldo page, -1 hidden
    int optionenSeite = -1;  ///< NotebookOptionen page, -1 hidden
    int hilfe = 0;           ///< help context
    bool buchungsPanel = false;   ///< PanelBuchungBearbeiten
    bool optionenTop = false;     ///< PanelOptionenTop
    bool negZeitraum = false;     ///< "Zeitraum seit Saldo negativ"
    bool saldoAltCBox = false;    ///< "Saldo alt nicht auswerten"
    bool saldoAlt = false;        ///< LabelSaldoAlt and SaldoAltLabel
    bool umsaetze = false;        ///< LabelUmsaetze and UmsBetragLabel
    bool summeSaldo = true;       ///< LabelSummeSaldo
    QString summeSaldoCaption;    ///< empty: unchanged
    bool wDatumPanel = false;     ///< PanelWDatum
    bool opNachKonten = false;    ///< "Gruppieren nach Konten"
    bool einAuszug = false;       ///< cbEinAuszug
    bool aufklappen = false;      ///< the expand and collapse buttons
    SchluesselSeite schluessel = SchluesselSeite::Keine;

    // Ribbon items.
    bool kontoBar = true;
    QString kontoBarCaption = QStringLiteral("Kontenbereich auswählen");
    bool klassenCombo = false;
    bool ansichtCombo = false;
    QStringList ansichtEintraege;
    bool kontoVon = false;
    bool kontoBis = false;
    bool bankCombo = false;
    bool auswaehlen = false;
    bool zeitBar = true;
    bool hausBar = true;
    bool alleObjekte = false;

    KontenFuellung konten = KontenFuellung::Keine;
    int kontenFilter = 0;
    bool klasseDrittletzte = false; ///< the class combo stands on its third entry from the end
    bool bisWieVon = false;         ///< the to-account combo gets the from-account's entries
    /// Captions of BESTR, EINDATUM, AUSDATUM of the move-in/move-out and terminated-units grids.
    QStringList spaltenCaptions;
};

/// What the set-up reads of the page.
struct ListenSetupKontext
{
    int hausArt = 0;
    QString klasse;            ///< the class entry's caption
    bool einzelEigentuemer = false; ///< the single statement's choice stands on "Eigentümer"
};

/// The set-up of a list. Unknown positions give the account-selection page of their group.
[[nodiscard]] ListenSetup ListenSetupFuer(int gruppe, int listIndex, const ListenSetupKontext& k);

/// Suppliers' accounts belong to no house: their class hides the house items.
[[nodiscard]] bool IstLieferantenKlasse(const QString& klasse);

/// The view of the open-items list for a preset account: 0 "Forderungen", 1 "Verbindlichkeiten";
/// none keeps the view (no account, or -2 on the embedded page).
[[nodiscard]] std::optional<int> OPAnsichtFuerKonto(int kontoNr, bool eingebettet);

/// The position of a bank among the bank combo's entries (every entry is searched); -1 when absent.
[[nodiscard]] int BankPosition(const QList<int>& bankNummern, int bankNr);
/// The first account entry that begins with the account number, left-padded with "0" to five
/// digits; -1 when none does.
[[nodiscard]] int KontoEintragPosition(const QStringList& eintraege, int knr);
/// The house number in the first three characters of a house entry; -1 when they are no number.
[[nodiscard]] int HausAusEintrag(const QString& eintrag);
/// The house numbers of the multi-house choice's entries, parsed, sorted and once each;
/// unreadable entries are left out.
[[nodiscard]] QList<int> HaeuserAusEintraegen(const QStringList& eintraege);

/// "Voriges Konto" (-1) and "Nächstes Konto" (+1): the new entry, or none with the warning text
/// in `meldung` when the entry is the first or last.
[[nodiscard]] std::optional<int> KontoSchritt(int index, int anzahl, int richtung, QString& meldung);

/// The record panels of the balance list: one line per account with "Keine Splits", else three.
[[nodiscard]] int SaldenPanelHoehe(bool keineSplits);
[[nodiscard]] int SaldenPanelAnzahl(int clientHoehe, bool keineSplits);

/// House and period of the graduated-rent and move-in/move-out lists.
struct PersonenlistenZeitraum
{
    int onr = -1; ///< -1 all houses
    QDate von, bis;
    bool ausStammdaten = false; ///< the master-data reminder period was used (the flag is cleared)
};
/// All houses with "Alle Objekte" or from the master-data reminders; the reminder period there,
/// 01.01.1900 .. 31.12.2900 for the whole period, else the page's period.
[[nodiscard]] PersonenlistenZeitraum ResolvePersonenlistenZeitraum(int haus, bool alleObjekte, bool ausStammdaten,
                                                                   bool gesamterZeitraum, const QDate& von,
                                                                   const QDate& bis, const QDate& erinnerungVon,
                                                                   const QDate& erinnerungBis);
/// The terminated units: the whole period is 01.01.1900 .. 31.12.2900.
[[nodiscard]] PersonenlistenZeitraum ResolveGekuendigtZeitraum(int haus, bool alleObjekte, bool ausStammdaten,
                                                               bool gesamterZeitraum, const QDate& von, const QDate& bis);

} // namespace kovaro
