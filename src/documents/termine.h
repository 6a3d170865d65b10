#pragma once

#include "documents/archiv_liste.h"
#include "documents/ical_writer.h"
#include "documents/nachweis_satz.h"
#include "foundation/db/db_value.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>
#include <vector>

namespace kovaro {

namespace db {
class Connection;
}

/// The done filter of the appointment list: "<alle>", "Unerledigte", "Erledigte".
enum class TerminErledigt { Alle = 0, Offen = 1, Erledigt = 2 };

/// The filters of the appointment list; −1 (or empty) is "<alle>".
struct TerminFilter
{
    QDate von; ///< invalid: from 01.01.1900
    QDate bis; ///< invalid: to 31.12.9999
    NachweisZuordnung modus = NachweisZuordnung::ObjektEinheit;
    int onr = -1;
    int knr = -1;
    int eig = -1;
    int lief = -1;
    QString bearbeiter;
    TerminErledigt erledigt = TerminErledigt::Alle;
    QString suchText;
    std::optional<int> gnr;
    bool nurMitDokument = false;
};

/// The list's select on `TERMINE`: the house view lists only appointments with neither owner nor
/// contact; the search text matches the subject in any case and the note as typed, both literally.
[[nodiscard]] NachweisAbfrage TerminListeAbfrage(const TerminFilter& filter);
[[nodiscard]] std::vector<NachweisZeile> TerminListeLesen(db::Connection& conn, const TerminFilter& filter);
/// Points a dataset at the list's select (the print and the export read it); the caller opens it.
void TerminDatasetSetzen(QueryDataset& dataset, const TerminFilter& filter);

/// The subject of a resubmission copy: "(1)" appended, or a trailing "(n)" counted up. The result
/// fits the 80 characters of `BETREFF`.
[[nodiscard]] QString BetreffNummeriert(const QString& betreff);
/// The program's rule for the next numbered file name (`TVars::NextNumberedFileName`).
using NamensRegel = QString (*)(const QString&);
/// The numbered name of a file by `naechster`, counted on until no file of that name exists.
[[nodiscard]] QString FreierNummerierterName(const QString& pfad, NamensRegel naechster);

/// One row of `NACHWEIS` or `TERMINE`, every column by name (upper case); empty when there is none.
[[nodiscard]] QMap<QString, db::DbValue> NachweisZeileLesen(db::Connection& conn, NachweisTabelle tabelle, int nr);

/// "Wiedervorlage" in the archive list: a copy of archive record `nr` dated `jetzt`, its subject
/// numbered, folder, assignment and document kept, no portal state and no equipment number. Returns
/// the copy's `NR` (0 when the record is gone). No commit.
int NachweisWiedervorlage(db::Connection& conn, int nr, const QDateTime& jetzt);

/// The document copy of a resubmission: the copy's document is copied byte for byte to a free
/// numbered name, which the copy then names. The new path, or the reason in `fehler` (the copy then
/// keeps the first path). No commit.
[[nodiscard]] QString NachweisDokumentKopieren(db::Connection& conn, int kopieNr, NamensRegel naechster,
                                               QString* fehler);

/// "In die Terminliste": a new appointment from archive record `nr` at the entered date and time,
/// open ('N'); the archive record stays. Returns the appointment's `NR`. No commit.
int NachweisInTermin(db::Connection& conn, int nr, const QDate& datum, const QTime& zeit);

/// "&Wiedervorlage" in the appointment list: an open copy of appointment `nr` with its date, time
/// and subject, to be given a new date in the dialog. Returns the copy's `NR`. No commit.
int TerminWiedervorlage(db::Connection& conn, int nr);

/// "In die Nachweisliste": appointment `nr` as an archive record in folder `ordner`; with `loeschen`
/// the appointment is deleted afterwards. Returns the archive record's `NR`. No commit.
int TerminInNachweis(db::Connection& conn, int nr, int ordner, bool loeschen);

/// Deletes the appointments; no commit.
void TermineLoeschen(db::Connection& conn, const QList<int>& nrs);

/// What the calendar entry of an appointment tells besides the columns: the house caption and the
/// unit's name, looked up by the caller.
struct TerminKalenderTexte
{
    QString hausCaption;
    QString einheitBez;
};

/// The description of a calendar entry: "Vereinbart mit:", the house (and unit), the contact and
/// the owner each on a line of their own, two empty lines and, for a note that is not blank,
/// "Bemerkung:" with the note. Contact and owner are read from their tables.
[[nodiscard]] QString TerminBeschreibung(db::Connection& conn, const QMap<QString, db::DbValue>& satz,
                                         const TerminKalenderTexte& texte);
/// The calendar entry of a row of `TERMINE` or `NACHWEIS` (start to the minute); `datum`/`zeit`
/// replace the row's when valid, `mitKategorie` carries `KATEGORIE` over.
[[nodiscard]] KalenderTermin TerminKalenderEintrag(db::Connection& conn, const QMap<QString, db::DbValue>& satz,
                                                   const TerminKalenderTexte& texte, bool mitKategorie,
                                                   const QDate& datum = {}, const QTime& zeit = {});

/// The processor names to store after `name` was typed: the list without "<alle>", the name added
/// when new. Unchanged (and `neu` false) for an empty or known name.
[[nodiscard]] QStringList BearbeiterErgaenzt(const QStringList& liste, const QString& name, bool* neu = nullptr);

/// The recipients of a sent document by the assignment of its row.
struct DokumentVersandZiel
{
    std::optional<int> empfaengerGruppe; ///< unset: the recipient dialog's own (no group)
    bool einzelEmpfaenger = false;
    int onr = -1;
    int enr = 0;
    int bewohnerKnr = -1;
    int eigentuemerKnr = -1;
    int eigNr = -1;
    int kontaktKnr = -1;
};

/// What the sending needs of the row and the window. `hausArt` set: without an account the group
/// follows the house kind (0 and 2 residents, 1 owners); unset: no group is named.
struct DokumentVersandEingabe
{
    NachweisZuordnung modus = NachweisZuordnung::ObjektEinheit;
    std::optional<int> objekt;
    std::optional<int> knr;
    std::optional<int> eig;
    std::optional<int> lief;
    int listenHaus = -1;
    int aktEinheit = 0;
    std::optional<int> hausArt;
};

[[nodiscard]] DokumentVersandZiel DokumentVersandZielBestimmen(const DokumentVersandEingabe& e);

/// The message when a fax cannot be sent for want of a fax server.
[[nodiscard]] QString FaxOhneServerText();

/// The appointment dialog's record: one row of `TERMINE` by column name.
class TerminSatz
{
public:
    [[nodiscard]] static TerminSatz laden(db::Connection& conn, int nr);
    /// A new appointment (`InitNewTermin`): `NR` from `TERMINE_NR_GEN`, today, open, the device
    /// number, and the assignment of the opener's view: house (−1 none) and unit (−1 none), the
    /// owner or contact (−1: "<alle>", stored as 0).
    [[nodiscard]] static TerminSatz neu(db::Connection& conn, NachweisZuordnung modus, int onr, int knr, int eig, int lief,
                                        std::optional<int> gnr);
    /// A satz on values the caller filled (the resubmission copy): stored as an update.
    [[nodiscard]] static TerminSatz aus(const QMap<QString, db::DbValue>& werte);

    [[nodiscard]] bool leer() const { return m_werte.isEmpty(); }
    [[nodiscard]] bool istNeu() const { return m_neu; }
    [[nodiscard]] int nr() const;
    [[nodiscard]] const QMap<QString, db::DbValue>& werte() const { return m_werte; }
    [[nodiscard]] QString text(const QString& spalte) const;
    /// −1 for NULL.
    [[nodiscard]] int zahl(const QString& spalte) const;
    [[nodiscard]] QDate datum(const QString& spalte = QStringLiteral("DATUM")) const;
    [[nodiscard]] QTime zeit() const;
    /// The assignment kind the row shows: owner, else contact, else house.
    [[nodiscard]] NachweisZuordnung zuordnung() const;

    void set(const QString& spalte, const db::DbValue& wert) { m_werte.insert(spalte, wert); }

    /// Inserts a new row or updates an existing one. No commit.
    void speichern(db::Connection& conn);

private:
    QMap<QString, db::DbValue> m_werte;
    bool m_neu = false;
};

/// What the appointment dialog hands to saving.
struct TerminEingabe
{
    QDate datum;
    QTime zeit;
    bool erledigt = false;
    QString betreff;
    QString bemerkung;
    QString bearbeiter; ///< the box's text, "<alle>" included
    NachweisZuordnung art = NachweisZuordnung::ObjektEinheit;
    int onr = -1;  ///< −1 "<alle>"
    int knr = -1;  ///< −1 "<alle>"
    int eig = -1;  ///< −1 none chosen
    int lief = -1; ///< −1 none chosen
    QString dokument;
    QDate geaendert;
};

enum class TerminFokus { Keiner, Datum, Haus, Kontakt, Eigentuemer };

struct TerminSpeichernErgebnis
{
    QString meldung;
    int typ = 2; ///< mtInformation; mtError for the date
    TerminFokus fokus = TerminFokus::Keiner;
    [[nodiscard]] bool ok() const { return meldung.isEmpty(); }
};

/// "&Speichern": the date, then the chosen assignment (the others' columns cleared), the processor,
/// the rest; a refusal writes nothing. No commit.
TerminSpeichernErgebnis TerminSpeichern(db::Connection& conn, TerminSatz& satz, const TerminEingabe& eingabe);

} // namespace kovaro
