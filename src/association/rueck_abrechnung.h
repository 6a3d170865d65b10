#pragma once

#include "foundation/money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace kovaro {

namespace db {
class Connection;
}
class IniFile;
class QueryDataset;
class TDM_2;

// The reserves statement of a house: per reserve position the opening balance, additions,
// withdrawals, the six interest and tax items and the end balance over a period, with the same
// figures for each reserve bank account behind the position.

/// The settings of one house's reserves statement in KOVA.INI, section "Ruecklagen " + house.
struct RueckLEinstellungen
{
    int zeitraum = 4;                   ///< period kind 0..8
    QDate von = QDate(1999, 1, 1);      ///< period of kind 8
    QDate bis = QDate(1999, 12, 31);
    bool einzelnNull = false;           ///< only owners whose key share is above zero
    bool wDatum = false;                ///< postings by value date
    bool nullWert = false;              ///< zero additions and withdrawals are not printed
    QDate abrDatum;                     ///< "Abrechnungsdatum:"; invalid: the period end

    [[nodiscard]] static QString Abschnitt(int onr);
    [[nodiscard]] static RueckLEinstellungen Lesen(const IniFile& ini, int onr);
    void Schreiben(IniFile& ini, int onr) const;
};

/// "Abrechnungsdatum:" for a period: the stored date, but never before the period start (an earlier
/// or missing date becomes the period end).
[[nodiscard]] QDate RueckLAbrechnungsdatum(const QDate& gespeichert, const QDate& von, const QDate& bis);

/// One reserve position with the figures of its last computation.
struct RueckLPosition
{
    int nr = 0;
    int onr = 0;
    QString name;
    int kzuf = 0;
    int kentn = 0;
    int knrp = 0;
    int uschl = 0; ///< 0 when empty
    Money anfstand;
    Money zuf;
    Money entn;
    std::array<Money, 6> pos;
    std::array<QString, 6> posName;
    std::array<bool, 6> posCheck{};
    Money endstand;
    QDate dtVon;
    QDate dtBis;

    [[nodiscard]] static std::optional<RueckLPosition> Lesen(db::Connection& conn, int nr);
    /// `ENDSTAND` as the page shows it: opening balance, additions, withdrawals and every ticked item.
    [[nodiscard]] Money Endstand() const;
};

/// Computes the balances of position `nr` and of its reserve bank accounts over `von`..`bis` by
/// posting date (value date with `wDatum`) and writes them with the period; the end balance counts
/// the ticked items (as RueckLEndstandSchreiben). No commit. Returns the position as written.
RueckLPosition RueckLBerechnen(db::Connection& conn, TDM_2& dm2, int nr, const QDate& von, const QDate& bis, bool wDatum);

/// Writes the position's end balance from its stored figures and ticks; returns it. No commit.
Money RueckLEndstandSchreiben(db::Connection& conn, int nr);
/// Stores the allocation key (50..99) of a position. No commit.
void RueckLSchluesselSchreiben(db::Connection& conn, int nr, int uschl);
/// The key a position opens on: its stored one, else the key that computes its planned and paid
/// shares (the addition account's, RLZufuehrungsSchluessel), else `gezeigt`; always 50..99.
[[nodiscard]] int RueckLSchluessel(db::Connection& conn, const RueckLPosition& p, int gezeigt);
/// Stores RueckLSchluessel on every reserve position of house `onr` with an addition account and no
/// key of its own. No commit.
void RueckLSchluesselVorgeben(db::Connection& conn, int onr);
/// Stores whether item `item` (1..6) counts. No commit.
void RueckLPostenZaehlt(db::Connection& conn, int nr, int item, bool zaehlt);
/// Renames item `item` (1..6): at most 30 characters, an empty name is stored as five blanks. No commit.
void RueckLPostenUmbenennen(db::Connection& conn, int nr, int item, const QString& name);
/// Clears `DTVON`, as after a change of the reserve bank accounts. No commit.
void RueckLZeitraumLoeschen(db::Connection& conn, int nr);

/// The reserve bank accounts of a position as the page lists them: "lt. Kontoauszug " + number + name.
[[nodiscard]] QStringList RueckLBestandskontenTexte(db::Connection& conn, int onr, int nr);

/// The statement of the printout's position dataset (`RueckPosIBDataSet`, parameter `INR`).
[[nodiscard]] QString RueckLPositionSql();
/// The statement of the printout's postings dataset (`GET_RUECKL_BUCHUNGEN`).
[[nodiscard]] QString RueckLBuchungenSql();

/// What is printed.
enum class RueckLDruckArt { Einzel, Jahresabrechnung, Bescheinigung };

/// How the owner rows of a printout are chosen.
struct RueckLEigentuemerWahl
{
    int schluessel = 52;    ///< the position's key: columns S<k> and GA<k>
    QList<int> konten;      ///< the chosen owner accounts; empty: all that the other options allow
    bool nurAktuelle = false; ///< only the current owner of each unit
    bool nurMitAnteil = false; ///< S<k> > 0
    bool markiert = false;  ///< joined with KONTEN, only the owners marked for the period
    bool nachweis = false;  ///< joined with KONTEN for the account texts, only marked accounts
};

/// The owner rows' statement (parameter `IONR`); throws std::invalid_argument for a key outside
/// 1..99. Account numbers are spliced as the numbers they are. The rows carry the owner's entry of
/// the owner address book (`EIGADR` by `EIGNR`) for the letters' address block.
[[nodiscard]] QString RueckLEigentuemerSql(const RueckLEigentuemerWahl& wahl);

/// Gives the owner rows (opened from now on) the letter columns of the single statements and the
/// certificate: the address block `ADR_1`, `ADR_2`, `STRASSE`, `PLZ_ORT` and `BRIEF_ANREDE` as the
/// other letters to owners have it, from the owner's address book entry, and `BEZUG`, the letter's
/// reference line naming account, unit and house. An owner without an entry is addressed by the
/// account's name at the house. The block's lines move up past empty ones, so it never starts
/// with an empty line. Setting up twice changes nothing.
void RueckLAnschriftEinrichten(QueryDataset& eigentuemer);
/// Takes the letter columns off the owner rows again (the data module's shared list).
void RueckLAnschriftAbbauen(QueryDataset& eigentuemer);

/// A part of a file name: control characters, blanks and " * . / : < > ? \ | removed.
[[nodiscard]] QString RueckLDateinamenTeil(const QString& text);
/// The name of an owner's PDF evidence in `ordner` at `jetzt`
/// ("Einzel-Rücklagenabrechnung_E00100_Eigentümer1__erstellt_am_26-03-29_1530.pdf"); a name already
/// taken gets the next free number.
[[nodiscard]] QString RueckLNachweisDatei(const QString& ordner, const QString& knrStr, const QString& kbez,
                                          const QDateTime& jetzt);

/// The two formula texts of the certificate: the ticked items' sum and the owner's part. Empty when
/// no item is ticked.
struct RueckLFormeln
{
    QString summe;
    QString anteil;
};
[[nodiscard]] RueckLFormeln RueckLBescheinigungFormeln(const std::array<bool, 6>& posCheck);

} // namespace kovaro
