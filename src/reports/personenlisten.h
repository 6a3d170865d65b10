#pragma once

// The resident and owner lists of the lists page: the selection of accounts to print (two lists,
// "nicht drucken" and "drucken"), the datasets of the list data module that their stored layouts
// print, the graduated-rent, move-in/move-out and terminated-units grids, and the lists built from
// allocation keys (EUR/m², person × days, fixed amounts and shares). The page reads its combos and
// boxes into the option structs below; everything that reaches a statement as a number is bound,
// and column names built from numbers come from festeSpalte.

#include "foundation/datasets/memory_dataset.h"
#include "foundation/key_tables.h"
#include "reports/bericht_kopf.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace kovaro {

class TMain_DM;
class TU1_DM;

namespace db {
class Connection;
}

// --- Selection lists ------------------------------------------------------------------------------

/// Captions of the selections (`AuswCBox`).
namespace BEAuswahl {
inline const QString Alle = QStringLiteral("Alle");
inline const QString Aktuelle = QStringLiteral("Aktuelle");
inline const QString Fruehere = QStringLiteral("Frühere");
inline const QString NurLeerstand = QStringLiteral("Nur Leerstand");
inline const QString Mahnstufe1 = QStringLiteral("Mahnstufe 1");
inline const QString Mahnstufe2 = QStringLiteral("Mahnstufe 2");
inline const QString Mahnstufe3 = QStringLiteral("Mahnstufe 3");
inline const QString MahnstufeRA = QStringLiteral("Mahnstufe RA");
inline const QString Mahnsperre = QStringLiteral("Mahnsperre");
inline const QString WohnhaftImZeitraum = QStringLiteral("Wohnhaft im Zeitraum");
} // namespace BEAuswahl

/// The lists of the residents' (`bewohner`) or owners' group by their position in the group;
/// Keine for positions that are no selection list.
enum class BEListe
{
    Keine,
    Bankverbindungen,
    AdressListe,
    Vorauszahlungen,
    Belegung,
    Zaehlerstaende,
};
[[nodiscard]] BEListe BEListeAnPosition(bool bewohner, int position);

/// The entries of `AuswCBox` for a selection list.
[[nodiscard]] QStringList BEAuswahlEintraege(BEListe liste);
/// The entries of `SortBECBox` for the residents or owners of one or all houses.
[[nodiscard]] QStringList BESortEintraege(bool bewohner, bool alleObjekte);
/// The agreed-payments lists show one wide list, the others two.
[[nodiscard]] inline bool BEZweiListen(BEListe liste) { return liste != BEListe::Vorauszahlungen; }

/// What the selection page has chosen.
struct BEListenOptionen
{
    bool bewohner = true;
    BEListe liste = BEListe::Bankverbindungen;
    bool alleObjekte = false; ///< "Alle Objekte:" checked
    int haus = 0;             ///< the current house (one house)
    int sortierung = 0;       ///< index of SortBECBox
    QString auswahl = BEAuswahl::Alle; ///< text of AuswCBox
    bool alleObjekteZeigen = true;     ///< TVars.AlleObjekteZeigen; else only the manager's houses
    int verwalter = -1;                ///< TVars.AktVerwalter
    QDate zeitraumVon{}, zeitraumBis{}; ///< "Wohnhaft im Zeitraum"
    /// The residents' payment kinds of `haus`: the list "mit Bewohner" sums their operating-cost
    /// and heating advances.
    VZArten_Typ bewArten{};
};

/// One house's three flags that the dunning levels 1..3 were recomputed since the page's set-up.
struct MahnFlags
{
    std::array<bool, 3> berechnet{};
    void clear() { berechnet = {}; }
};

/// Recomputes the dunning level (1..3) of the personal accounts in the page's house range.
using MahnlisteRechner = std::function<void(int stufe)>;

/// The two lists of the selection page.
struct BEListenInhalt
{
    QStringList nichtDrucken; ///< BSrcList "Diese Einträge nicht drucken:"
    QStringList drucken;      ///< BDstList "Diese Einträge drucken:"
};

/// "H" + house in three digits + " " + KNRSTR + " " + KBEZ.
[[nodiscard]] QString BEEintragText(int onr, const QString& knrStr, const QString& kbez);
/// House and account of an entry text; false when its digits do not convert.
[[nodiscard]] bool ParseBEEintrag(const QString& text, int& onr, int& knr);
/// The selected set `DruckAuswahl`: ONR + "_" + KNR per print-list entry; unreadable entries are left out.
[[nodiscard]] QStringList BuildDruckAuswahl(const QStringList& druckliste);

/// Fills both lists (`TListenForm.FillBEListe`). A dunning level chosen on the bank-details list is
/// recomputed through `rechner` once per set-up (the flags). Throws DbError.
BEListenInhalt FillBEListe(db::Connection& conn, const BEListenOptionen& o, MahnFlags& flags,
                           const MahnlisteRechner& rechner);

/// `BERECHNE_MAHNLISTE` for one level: reference date = `heute` minus `mahnTage1`, houses 1..999
/// or the one house; the main transaction is committed with retaining afterwards. A database
/// without the procedure (the payments subsystem brings it) recomputes nothing and the lists use
/// the stored KMAHNSTUFE. Throws DbError.
void BerechneMahnliste(TMain_DM& mainDM, int stufe, bool alleObjekte, int haus, int mahnTage1,
                       const QDate& heute = QDate::currentDate());

/// The text of `lblZeitraum` after the period dialog: kind 8 is the whole period.
[[nodiscard]] QString BEZeitraumText(int zeitraumArt, const QString& artText, const QDate& von, const QDate& bis);

// --- Print datasets of the selection lists ----------------------------------------------------------

/// The report kind of a selection list; owners' agreed payments by owner number sort with
/// "TESortVorausDlg", the owners' occupancy list "mit Bewohner" is "TEBelegung2".
[[nodiscard]] QString BEBerichtTyp(const BEListenOptionen& o, const QString& sortText, bool mitBewohner);

/// `ListenIBQuery` for the print of a selection list (`TListenForm.PrintBEListe`): brings the
/// graduated rents of the house up to `heute`, opens the query and shows only the rows of the
/// selected set (all rows of "mit Bewohner"). An empty print list shows "Die Druckliste ist leer.
/// Ausdruck nicht möglich." and returns an empty kind; else the report kind. Throws DbError.
QString PrepareBEListe(TU1_DM& dm, TMain_DM& mainDM, const BEListenOptionen& o, const QStringList& druckliste,
                       const QString& sortText, bool mitBewohner, QStringList& druckAuswahl,
                       const QDate& heute = QDate::currentDate());

/// The signature list (`TListenForm.PrintUnterschriftenliste`): `UnterschIBQuery` with the share
/// of key `schluesselNr` per row (0: none), owners also `ListenIBQuery` with their units.
/// The header's ERG1 gets the key's unit (" " without), its period the print date. Throws DbError.
void PrepareUnterschriftenliste(TU1_DM& dm, int onr, bool bewohner, int schluesselNr, bool nachName,
                                const QString& druckDatum, reports::BerichtKopf& kopf);

/// `StaffMietIBQuery` for one house (-1 all houses) and period. Throws DbError.
void OpenStaffMietListe(TU1_DM& dm, int onr, const QDate& von, const QDate& bis);
/// `BEAusEinzugQuery` over BEAUSEINZUG; `art` 0 both, 1 moves in, 2 moves out. Throws DbError.
void OpenEinAuszugListe(TU1_DM& dm, int onr, const QDate& von, const QDate& bis, bool bewohner, int art);
/// `BEAusEinzugQuery` over the units terminated in the period (one house or -1). Throws DbError.
void OpenGekuendigteWohnungen(TU1_DM& dm, int onr, const QDate& von, const QDate& bis);
/// The date columns of both lists above as their printouts head them (ERG1, ERG2): "Einzug am"/
/// "Auszug am" for residents (also the terminated units), "Kauf am"/"Verkauf am" for owners.
[[nodiscard]] std::array<QString, 2> EinAuszugUeberschriften(bool bewohner);

// --- Lists built from allocation keys ---------------------------------------------------------------

enum class USchlListe
{
    EURQM,
    Unterschrift,
    FestAnt,
};
/// The entries of `USchlCBox` from `TVars.Schluessel` of the current house.
[[nodiscard]] QStringList USchlEintraege(USchlListe liste, bool bewohner);
/// The key number at the start of an entry; 0 for "Keine Anteile ausweisen" and unreadable text.
[[nodiscard]] int SchluesselNrAusEintrag(const QString& eintrag);

/// The EUR/m² list: graduated rents brought up to `heute`, then `EURQMQuery` with the rent (plus
/// the operating-cost and heating advances among `bewArten`, the residents' payment kinds of house
/// `onr`, with `alleVorauszahlungen`) and the key's share; the header's house and ERG1..3 for
/// "TDMQMDlg" (`hausText` is the page's house text). Throws DbError.
void PrepareEURQMListe(TU1_DM& dm, TMain_DM& mainDM, int onr, const VZArten_Typ& bewArten, int schluesselNr,
                       bool alleVorauszahlungen, bool nachName, const QString& hausText, reports::BerichtKopf& kopf,
                       const QDate& heute = QDate::currentDate());
/// The rent expression of the EUR/m² list over the residents' payment kinds `bewArten`.
[[nodiscard]] QString EURQMMietAusdruck(bool alleVorauszahlungen, const VZArten_Typ& bewArten);

/// The billing periods of the person × days page.
struct PxTZeitraeume
{
    QDate bkVon, bkBis, hkVon, hkBis;
    QStringList texte; ///< residents: operating costs, heating; owners: house money
};
/// Reads the house's periods (`TListenForm.SetupPxT`). Throws DbError.
[[nodiscard]] PxTZeitraeume PxTZeitraeumeLesen(db::Connection& conn, int onr, bool bewohner);
/// The keys of kind 2 of the side: "02 - Personen".
[[nodiscard]] QStringList PxTSchluesselEintraege(bool bewohner);

/// The occupancy `beginn`..`ende` (empty end: 01.01.2050) clipped to the period; false when they
/// do not overlap.
bool ClipBelegungZeitraum(QDate& beginn, QDate& ende, const QDate& periodeVon, const QDate& periodeBis);
/// A count interval clipped to the clipped occupancy; false when it lies outside it.
bool ClipPersonenZeitraum(QDate& von, QDate& bis, const QDate& belegungVon, const QDate& belegungBis);

/// The columns of the memory table `PTIBDataSet`.
void SetUpPTIBDataSet(MemoryDataset& pt);

/// Builds the person × days rows of house `onr` for the period and key into `pt`
/// (`TListenForm.PrintPxTListe` up to the report selection) and returns the run number LSTNR. It
/// works inside a savepoint of the shared transaction that it rolls back, also after an error, so
/// the list leaves nothing in the database but the consumed generator value and never touches
/// another window's uncommitted work. Throws DbError.
int BuildPxTListe(TMain_DM& mainDM, MemoryDataset& pt, int onr, bool bewohner, const QDate& von, const QDate& bis,
                  int schluesselNr);
/// The print request: an empty key choice shows "Kein Eintrag in der Liste. Funktion nicht
/// möglich." and returns false; else the rows are built and the header's period and ERG1 set
/// for "TPMALTDlg". Throws DbError.
bool PreparePxTListe(TMain_DM& mainDM, MemoryDataset& pt, int onr, bool bewohner, const PxTZeitraeume& perioden,
                     int periodenIndex, const QString& schluesselText, reports::BerichtKopf& kopf);

/// The meter sum expression of a meter mask (`TListenForm.BuildZaehlerFestAntSQL`); empty when the
/// mask has no meter.
[[nodiscard]] QString ZaehlerWertAusdruck(int maske);
/// The list of fixed amounts and shares: `FestAntQuery` of key `schluesselNr` with the house's
/// operating-cost period behind IMZEIT; current persons only for a key of kind 1 or with
/// `nurAktuelle`. A meter key without meters gives an empty list. Sets the header's ERG1 to
/// `schluesselText` and its period to the whole period. Throws DbError.
void PrepareFestAntListe(TU1_DM& dm, TMain_DM& mainDM, int onr, int schluesselNr, bool bewohner, bool nurAktuelle,
                         const QString& schluesselText, reports::BerichtKopf& kopf);

} // namespace kovaro
