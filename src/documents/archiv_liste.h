#pragma once

#include "foundation/db/db_value.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>
#include <vector>

namespace kovaro {

class IniFile;

namespace db {
class Connection;
}
class QueryDataset;

/// How the archive list assigns its records: to a house and unit, to an owner address or to a
/// contact ("Auswahl:").
enum class NachweisZuordnung { ObjektEinheit, Eigentuemer, Kontakt };

/// The filters of the archive list as the window's choices hold them; −1 (or empty) is "<alle>".
struct NachweisFilter
{
    QDate von;   ///< invalid: from 01.01.1900
    QDate bis;   ///< invalid: to 31.12.9999
    NachweisZuordnung modus = NachweisZuordnung::ObjektEinheit;
    int onr = -1;
    int knr = -1;
    int eig = -1;
    int lief = -1;
    /// `STATUS.ALLEOBJEKTEZEIGEN`; when off, house "<alle>" means the houses of `verwalter`.
    bool alleObjekteZeigen = true;
    int verwalter = -1;
    QString bearbeiter;
    int ordner = -1;
    QString suchText;
    std::optional<int> gnr;
    bool nurMitDokument = false;
    bool nurPortal = false;
};

/// The select of the list with every value as a parameter.
struct NachweisAbfrage
{
    QString sql;
    QMap<QString, db::DbValue> params;
};

/// What the archive list and the appointment list select alike.
struct ListenBedingungen
{
    QDate von;
    QDate bis;
    NachweisZuordnung modus = NachweisZuordnung::ObjektEinheit;
    int onr = -1;
    int knr = -1;
    int eig = -1;
    int lief = -1;
    QString bearbeiter; ///< empty or "<alle>": everyone
    QString suchText;
    std::optional<int> gnr;
};

/// Appends the shared conditions to `s` with their values in `a`: the period, the owner or contact
/// of the assignment mode (any one when none is chosen), the house and unit in the house mode, the
/// processor, the search text (the subject without regard to case, the note as typed, both
/// literally) and the device. What differs between the lists the caller adds.
void ListenBedingungenAnhaengen(const ListenBedingungen& b, QStringList& s, NachweisAbfrage& a);

/// The list's conditions, each line starting with "and", to follow "from NACHWEIS where 1 = 1": period,
/// assignment by mode, processor, folder, search text (the subject without regard to case, the note
/// as typed, both literally), equipment, document filters.
[[nodiscard]] NachweisAbfrage NachweisListeBedingungen(const NachweisFilter& filter);
/// Builds the list's select: every column under NachweisListeBedingungen, "order by DATUM, ZEIT, NR".
[[nodiscard]] NachweisAbfrage NachweisListeAbfrage(const NachweisFilter& filter);

/// One row of the archive list.
struct NachweisZeile
{
    int nr = 0;
    QDate datum;
    QString wotag;
    QTime zeit;
    QString betreff;
    QString kategorie;
    QString erledigt;
    std::optional<int> objekt;
    std::optional<int> knr;
    std::optional<int> eig;
    std::optional<int> lief;
    QString dokument;
    QString bearbeiter;
    QString bemerkung;
    std::optional<int> ordner;
    int portalStatus = 0;
    int imWeb = 0;
    int sync = 0;
    int beweig = 0;

    /// The document waits for the upload program (`IMWEB` 1 and `SYNC` 1).
    [[nodiscard]] bool wartetAufPortal() const { return imWeb == 1 && sync == 1; }
};

/// Runs the list's select.
[[nodiscard]] std::vector<NachweisZeile> NachweisListeLesen(db::Connection& conn, const NachweisFilter& filter);
/// The rows of a list's select; `archivSpalten` reads the archive's own columns (folder, portal) too.
[[nodiscard]] std::vector<NachweisZeile> ListenZeilenLesen(db::Connection& conn, const NachweisAbfrage& abfrage,
                                                          bool archivSpalten);

/// Points a dataset at the list's select with its parameters (the print and the export read it);
/// the caller opens it.
void NachweisDatasetSetzen(QueryDataset& dataset, const NachweisFilter& filter);
/// The fields of the export with their captions: the record's visible columns.
[[nodiscard]] QList<std::pair<QString, QString>> NachweisExportFelder();

/// "\"Datum von\" ist größer als \"Datum bis\". Bitte Eingabe ändern." when the period is reversed.
[[nodiscard]] QString NachweisZeitraumFehler(const QDate& von, const QDate& bis);

/// One entry of a choice list with the number behind it.
struct NachweisWahl
{
    QString text;
    int nr = -1;
};

/// The contacts of the house choice ("<alle>" first, −1): for house −1 every contact, else the
/// house's own and unassigned contacts, then the contacts linked to the house. An entry reads
/// Name + ", " + Branche + " " + Ort + ", Tel. " + Tel2.
[[nodiscard]] QList<NachweisWahl> NachweisKontakte(db::Connection& conn, int onr);
/// The owner addresses by name ("<alle>" first): EName + " " + EVName + ", " + EStr + ", Tel. " + ETel1.
[[nodiscard]] QList<NachweisWahl> NachweisEigentuemer(db::Connection& conn);
/// `TNWDlg.FillEinheiten`: the accounts of a house by its kind (0 residents, 1 owners, 2 both) as
/// `KNRSTR` + " " + `KBEZ`, "<alle>" first (−1); house −1 gives only "<alle>".
[[nodiscard]] QList<NachweisWahl> NachweisEinheiten(db::Connection& conn, int onr, int hausArt);
/// The processors of `STATUS.TERMBEAR` behind "<alle>".
[[nodiscard]] QStringList NachweisBearbeiter(const QStringList& termBear);

/// The choice lists of the archive list with their selection, which the record dialog copies.
struct NwAuswahlListen
{
    QList<NachweisWahl> haeuser;
    QList<NachweisWahl> einheiten;
    QList<NachweisWahl> kontakte;
    QList<NachweisWahl> eigentuemer;
    QStringList bearbeiter;
    int haus = 0;
    int einheit = 0;
    int kontakt = 0;
    int eig = 0;
    int bearb = 0;
    NachweisZuordnung modus = NachweisZuordnung::ObjektEinheit;
};

/// The deletions and the move of the list, with their questions and reports through the message
/// presenter. Each commits (retaining) what it wrote; a failing delete rolls back and rethrows.
namespace nachweis_befehle {

/// "Nachweis (markierter Eintrag)": asks, then deletes the record, or marks it for the upload
/// program when its document is on the portal and the user agrees. True when something changed.
bool Loeschen(db::Connection& conn, const NachweisZeile& zeile);
/// "Nachweise (alle in der Liste)": asks; records on the portal are marked for the upload program
/// once the user agrees, the others deleted. True when something changed.
bool AlleLoeschen(db::Connection& conn, const std::vector<NachweisZeile>& zeilen);
/// "Nur Dokument(e) im Portal löschen": for each published record (`BEWEIG` > 0) either state 3
/// (document on the portal) or the portal columns cleared. True when something changed.
bool NurPortalLoeschen(db::Connection& conn, const std::vector<NachweisZeile>& zeilen);
/// "In anderes Archiv": files the record in folder `nach` and reports where it came from and went.
void Verschieben(db::Connection& conn, int nr, const QString& vonBez, int nach, const QString& nachBez);
/// Writes the note of a record.
void BemerkungSpeichern(db::Connection& conn, int nr, const QString& bemerkung);

} // namespace nachweis_befehle

/// The text of the status line "Zugeordnet zu: " for a record. `hausText` is the house's entry in
/// the house choice, `einheitText` the unit's entry (empty when the house filter is "<alle>", then
/// the account's name is used), `eigText`/`liefText` the entries of the owner and the contact.
[[nodiscard]] QString NachweisZuordnungsText(const NachweisZeile& z, const QString& hausText, const QString& einheitText,
                                             const QString& kontoBez, const QString& eigText, const QString& liefText);

/// The print's title: "Dokumenten- und Nachweisliste von bis" or "Dokumenten und Nachweisliste datum";
/// in appointment mode "Terminliste " replaces either title text.
[[nodiscard]] QString NachweisListeTitel(const QDate& von, const QDate& bis, bool terminModus);

/// What the archive list keeps in KOVA.INI.
struct NwListEinstellungen
{
    int splitter = 370;   ///< [NWLISTDLG] PREV_SPLITTER
    int zoom = 100;       ///< [NWLISTDLG] TXZOOM, 10..400 else 100
    bool autoVorschau = true; ///< [NWLISTDLG] AUTOVORSCHAU
    bool dateGroup = false;   ///< [Voreinstellungen] NWLIST_DATEGROUP
    int treeIdx = 0;          ///< [Voreinstellungen] DOKUMENT_TREE_IDX

    [[nodiscard]] static NwListEinstellungen lesen(const IniFile& ini);
    void schreiben(IniFile& ini) const;
};

/// The record's document as the preview shows it: nothing for no document, a missing file or the
/// preview off; else the path.
[[nodiscard]] QString NachweisVorschauDatei(const QString& dokument, bool autoVorschau);

} // namespace kovaro
