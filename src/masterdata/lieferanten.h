#pragma once

#include "foundation/db/db_value.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace kovaro {

class QueryDataset;
class ReportDataset;

namespace db {
class Connection;
}

/// The creditor range: a supplier's account in the global accounts of house 0.
inline constexpr int kKreditorVon = 70000;
inline constexpr int kKreditorBis = 79999;

/// The proposal that follows the highest creditor number `hoechste` (0: none yet): 70000, else
/// the next multiple of ten above it.
[[nodiscard]] int LiefKnrNachfolger(int hoechste);
/// The proposal for a new supplier from the numbers in LIEFERAN.
[[nodiscard]] int LiefKnrVorschlag(db::Connection& conn);

enum class LiefKnrPruefung { Ok, AusserhalbBereich, Vergeben };
/// Checks a creditor number: inside the range, and either `altLiefKnr` (the number proposed or
/// loaded, or the last one accepted) or used by no account of any house; an accepted new number
/// becomes `altLiefKnr`.
[[nodiscard]] LiefKnrPruefung CheckLiefKNR(db::Connection& conn, int nummer, int& altLiefKnr);
/// The message for a refused number (empty for Ok).
[[nodiscard]] QString LiefKnrMeldung(LiefKnrPruefung pruefung, int nummer);
/// True when postings use the number as debit or credit account.
[[nodiscard]] bool LiefKnrGebucht(db::Connection& conn, int liefKnr);
/// The note that a new supplier was stored under another creditor number than the one shown.
[[nodiscard]] QString LiefKnrAusgewichenMeldung(int vorschlag, int genommen);

/// The contact row (`LIEFERAN.KNR`) that carries the supplier account `liefKnr`; nothing when none does.
[[nodiscard]] std::optional<int> LiefKnrZuKontakt(db::Connection& conn, int liefKnr);

/// One column of LIEFERAN with its display label; hidden columns are neither exported nor merge
/// fields.
struct LiefFeld
{
    QString feld;
    QString titel;
    bool sichtbar;
};
/// The 29 columns in table order.
[[nodiscard]] const QList<LiefFeld>& LiefFelder();
/// The visible columns of a mode in field order: LIEFKNR for suppliers, KNR for contacts.
[[nodiscard]] QList<LiefFeld> LiefSichtbareFelder(bool lieferanten);

/// What the contact and supplier list shows.
struct LiefListeAbfrage
{
    bool lieferanten = false;
    QString kategorie;           ///< empty: all categories
    std::optional<int> haus;     ///< nothing: all houses
    QString suchText;            ///< empty: no search
    /// Every column with the notes (a blob each). The list window reads only the columns it
    /// shows and uses, and every column for printing, the merge file and the export.
    bool mitNotiz = true;
};
/// The list's statement: category :KAT, house :HAUS and search :SUCH travel as parameters; rows
/// by name, those of the same name by number.
[[nodiscard]] QString LiefListeSql(const LiefListeAbfrage& abfrage);
/// Gives the dataset the list's statement and parameters and opens it. Throws DbError.
void LiefListeOeffnen(QueryDataset& dataset, const LiefListeAbfrage& abfrage);

/// The merge data source of the external word processor: a field line and one line per row of
/// `rows` (indexes into `dataset`), Windows-1252 with CR LF. Throws FileError.
void SerienbriefSchreiben(const QString& pfad, ReportDataset& dataset, const QList<int>& rows, bool lieferanten);
/// The same text before encoding, for the tests and the record dialog.
[[nodiscard]] QString SerienbriefText(ReportDataset& dataset, const QList<int>& rows, bool lieferanten);
/// The file name of the merge data source in the settings folder.
inline const QString kSerienbriefDatei = QStringLiteral("serienbr.doc");

/// Writes the visible columns of the list's rows to `ordner` + "KONTAKTE.CSV". Throws FileError.
void LiefExportieren(ReportDataset& dataset, const QString& ordner, bool lieferanten);

/// One row of LIEFERAN as the record dialog edits it. Empty texts are stored as NULL.
class LiefSatz
{
public:
    /// The columns besides KNR, in table order.
    [[nodiscard]] static const QStringList& Felder();

    [[nodiscard]] static LiefSatz Neu(int knr);
    /// The stored row, or nothing.
    [[nodiscard]] static std::optional<LiefSatz> Lesen(db::Connection& conn, int knr);

    [[nodiscard]] int knr() const { return m_knr; }
    [[nodiscard]] QString text(const QString& feld) const;
    void setText(const QString& feld, const QString& wert);
    [[nodiscard]] std::optional<int> zahl(const QString& feld) const;
    void setZahl(const QString& feld, std::optional<int> wert);
    [[nodiscard]] db::DbValue value(const QString& feld) const { return m_werte.value(feld.toUpper()); }

    /// Inserts (neu) or updates the row; no commit. The database keeps the creditor account in
    /// step. Throws DbError.
    void Speichern(db::Connection& conn, bool neu) const;
    /// Inserts the new row. A creditor number another workstation took meanwhile (its supplier
    /// saved, or being saved uncommitted) gives way to the next free one up to 79999: the row then
    /// holds the number stored. No commit. Throws DbError.
    void NeuSpeichern(db::Connection& conn);

private:
    int m_knr = 0;
    QMap<QString, db::DbValue> m_werte;
};

/// "Name Vorname", as the bank tab and the notes label show it.
[[nodiscard]] QString LiefUeberschrift(const QString& name, const QString& vorname);
/// The address as the clipboard takes it, lines separated by a single CR.
[[nodiscard]] QString LiefZwischenablageText(const LiefSatz& satz);

/// A link of a supplier to a cost account of a house.
struct LiefZuordnung
{
    int lnr = 0;
    int onr = 0;
    int knr = 0;
    int liefKnr = 0;
    QString kbez;
};
/// The links of supplier `lnr` with the account names, by house and account.
[[nodiscard]] QList<LiefZuordnung> LiefZuordnungen(db::Connection& conn, int lnr);
/// Adds the link unless the same exists already; commits. True when it was added. Throws DbError.
bool LiefZuordnungHinzufuegen(db::Connection& conn, const LiefZuordnung& z);
/// Removes one link and commits. Throws DbError.
void LiefZuordnungLoeschen(db::Connection& conn, int lnr, int onr, int knr);
/// Removes every link of `lnr` (a new row given up). Throws DbError.
void LiefZuordnungenLoeschen(db::Connection& conn, int lnr);

/// How a deletion ended.
struct LiefLoeschErgebnis
{
    bool ok = false;
    QString fehler; ///< the database's text when it refused
};
/// Deletes the links and the row and commits; a refusal is rolled back.
[[nodiscard]] LiefLoeschErgebnis LiefLoeschen(db::Connection& conn, int knr);
/// The message for a supplier the database refuses to delete.
[[nodiscard]] QString LiefNichtLoeschbarMeldung();

/// What a copy into the other mode made.
struct LiefKopie
{
    int knr = 0;
    std::optional<int> liefKnr;
};
/// Copies row `knr` as a contact (of house `onr`, nothing: all houses) and commits.
LiefKopie LiefAlsKontaktKopieren(db::Connection& conn, int knr, int neueKnr, std::optional<int> onr);
/// Copies row `knr` as a supplier with the proposal for a new supplier and commits. Nothing when
/// the proposal lies beyond the creditor range (nothing is written then). Throws DbError.
std::optional<LiefKopie> LiefAlsLieferantKopieren(db::Connection& conn, int knr, int neueKnr);

} // namespace kovaro
