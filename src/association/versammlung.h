#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <memory>
#include <optional>

namespace kovaro {

namespace db {
class Connection;
class Zeilensperre;
class Query;
} // namespace db

// Owners' meetings of an association house (`VERSAMMLUNG`, numbered by the user within the house)
// and their participants (`VEREIG`, one row per owner address with the owner's co-ownership share
// under the meeting's key).

/// The meeting the meeting wizard works on: house and number (0 while there is none) and its title.
struct AktVersammlungTyp
{
    int ONR = 0;
    int VERNR = 0;
    QString Titel;
};

/// One `VERSAMMLUNG` row.
struct VersammlungsDaten
{
    int vernr = 0;
    int onr = 0;
    QString obez;
    QString ostr;
    QString oplzort;
    QString verbez;
    QString verstr;
    QString verplzort;
    QDate verdat;  ///< invalid: none
    QTime verzeit; ///< invalid: none
    QString vlname;
    QString pfname;
    QString verteiler;
    int uschl = 0; ///< 0: none
    QString verart;
};

/// The meetings of house `onr` by number with the columns of the list's grid (the time as "hh:mm").
[[nodiscard]] db::Query VersammlungenAbfrage(db::Connection& conn, int onr);

/// The list's status text: "<nr>. Eigentümersammlung", then ", " street, " in " town, ", am " date
/// and " um " time, each only when given.
[[nodiscard]] QString VersammlungStatusText(const VersammlungsDaten& v);
/// The meeting's title as the wizard's dialogs show it: "<nr>. <kind>", then ", " street, ", " town,
/// ", am " date and " um " time, each only when given.
[[nodiscard]] QString VersammlungTitelText(const VersammlungsDaten& v);

/// Reads meeting `vernr` of house `onr`; nothing when there is none.
[[nodiscard]] std::optional<VersammlungsDaten> LeseVersammlung(db::Connection& conn, int onr, int vernr);
/// Inserts the row, or with `neu` false updates the row of its number and house. No commit.
void SchreibeVersammlung(db::Connection& conn, const VersammlungsDaten& v, bool neu);
/// Holds meeting `vernr` of house `onr` for a window that edits its data or its topics; null when
/// another holds it.
[[nodiscard]] std::unique_ptr<db::Zeilensperre> VersammlungSperren(db::Connection& conn, int onr, int vernr);
/// The number after the highest meeting of house `onr` that this workstation sees, at least `ab`.
[[nodiscard]] int NaechsteVersammlungsNummer(db::Connection& conn, int onr, int ab);
/// Whether house `onr` has a meeting numbered `vernr`.
[[nodiscard]] bool VersammlungsNummerVergeben(db::Connection& conn, int onr, int vernr);

/// What was typed as a meeting number.
enum class NummerEingabe {
    Abbruch,   ///< nothing or "0": stop without a word
    Ungueltig, ///< not a whole number from 1 to 32767
    Gueltig,
};
/// Judges a typed meeting number; `nr` gets it when it is valid.
[[nodiscard]] NummerEingabe PruefeNummerEingabe(const QString& eingabe, int& nr);

/// Copies meeting `vernr` of house `onr` as meeting `neueNr` of house `zielOnr`, every column of the
/// row and its agenda (the resolution flags `IMPBESCHL` and `BESCHLID` left empty); participants and
/// votes stay behind. No commit.
void VersammlungKopieren(db::Connection& conn, int onr, int vernr, int zielOnr, int neueNr);
/// The question before deleting a meeting: its number and date and how many agenda items,
/// participants and votes go with it.
[[nodiscard]] QString VersammlungLoeschFrage(db::Connection& conn, int onr, int vernr);
/// Deletes a meeting with its agenda, participants and votes. No commit.
void VersammlungLoeschen(db::Connection& conn, int onr, int vernr);

/// Name, street and town of a house (`OBJEKTE`); empty texts for a missing house.
struct HausAngaben
{
    QString obez;
    QString ostrasse;
    QString oplzort;
};
[[nodiscard]] HausAngaben LeseHausAngaben(db::Connection& conn, int onr);

/// The items of the key box: one per owners' key slot 50..99 of house `onr`, "<nr> - <name> (<unit>) ".
[[nodiscard]] QStringList EigentuemerSchluesselListe(db::Connection& conn, int onr);

/// An owner with the summed shares of the chosen accounts under a key.
struct TeilnehmerAnteil
{
    int eignr = 0;
    QString ename;
    QString evname;
    double mea = 0;
};

/// The account numbers of the owner picker's result ("5_200400" per entry).
[[nodiscard]] QList<int> KontenAusAuswahl(const QStringList& auswahl);
/// The owners of the accounts `knrs` of house `onr`, each once, with the sum of their accounts'
/// shares in the share column of key `schluessel` (50..99); accounts without shares are left out.
/// Ordered by the first chosen account of each owner.
[[nodiscard]] QList<TeilnehmerAnteil> TeilnehmerAnteile(db::Connection& conn, int onr, const QList<int>& knrs, int schluessel);
/// Adds the owners that are not yet participants of the meeting (`VEREIG_NR_GEN` keys); those
/// already present keep their row and share. Returns how many were added. No commit.
int TeilnehmerHinzufuegen(db::Connection& conn, int onr, int vernr, const QList<TeilnehmerAnteil>& owner);
/// Deletes the meeting's participants with their votes. No commit.
void TeilnehmerListeLoeschen(db::Connection& conn, int onr, int vernr);
/// The meeting's participants' owner numbers with their shares, by key.
[[nodiscard]] QList<TeilnehmerAnteil> Teilnehmer(db::Connection& conn, int onr, int vernr);

/// The first two agenda items of a new meeting: main point 1 and its sub-point 1.1. No commit.
void StandardThemenAnlegen(db::Connection& conn, int onr, int vernr);

} // namespace kovaro
