#pragma once

// The open rows of the contract ledger as transfers and direct debits: the bank choice, the two
// lists, the counterparty of a row, the DTAUS file per ordering bank, the statuses after a file or
// printed forms, and the changes of single orders.

#include "foundation/money.h"
#include "payments/dtaus_file.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace kovaro {

class QueryDataset;
class ReportDataset;

namespace db {
class Connection;
}
namespace reports {
class PrintTarget;
}

namespace sev {

// --- Counterparty -----------------------------------------------------------------------------------

/// Who a row pays or collects from.
enum GegenkontoArt : int { KeinGegenkonto = 0, GkVerwalter = 1, GkWeg = 2, GkEigentuemer = 3, GkLieferant = 4, GkGarantiegeber = 5 };

struct Gegenkonto
{
    int art = KeinGegenkonto;
    int id = 0;       ///< VERWALTER.NR, BANKEN.NR, EIGADR.EIGNR, LIEFERAN.LIEFKNR or, for a guarantor, LIEFERAN.KNR
    QString blz;
    QString konto;
    QString name;     ///< the account holder
    QString bank;
};

/// " ( = Verwalter)", " (WEG)", " ( = Eigentümer)", " ( = Lieferant)", " ( = Garantiegeber)"; empty for 0.
[[nodiscard]] QString gegenkontoZusatz(int art);

/// The payee data of kind `art` for record `id` (after its master data changed).
[[nodiscard]] Gegenkonto gegenkontoDaten(db::Connection& conn, int art, int id);
/// The counterparty of a ledger row on sub-account `knr` of contract `onr`/`sevKnr`.
[[nodiscard]] Gegenkonto GetGegenkonto(db::Connection& conn, int onr, int sevKnr, int knr, int liefKnr);

// --- Bank choice and lists --------------------------------------------------------------------------

/// The item shown when no bank has open rows.
inline const QString kKeineUebLast = QStringLiteral(
    "< Es müssen keine Lastschriften/Überweisungen erstellt werden. Automatische Sollstellung durchführen. >");

/// The bank combo: one item per bank ("Konto") or per sort code ("BLZ", compared without blanks)
/// and, for each item, the banks it stands for.
struct UebLastBankwahl
{
    QStringList eintraege;
    QList<QList<int>> banken;
};
[[nodiscard]] UebLastBankwahl uebLastBanken(db::Connection& conn, bool proBlz);

/// "Art:" of the transfers list.
enum UebArt : int { UebAlle = 0, UebHausgeld = 1, UebVerwalterverguetung = 2 };

/// The list statement of transfers or direct debits over the banks `anzahlBanken` (bound as
/// :BANK0, :BANK1 ...), ordered so that the rows of one bank follow each other.
[[nodiscard]] QString uebLastSql(bool ueberweisung, UebArt art, int anzahlBanken);
/// Opens a list dataset on the statement for `banken`.
void oeffneUebLastListe(QueryDataset& liste, bool ueberweisung, UebArt art, const QList<int>& banken);

/// One order of a list.
struct UebLastZeile
{
    int bnr = 0;
    int onr = 0;
    int sevKnr = 0;
    int knr = 0;
    int sevBankNr = 0;
    int liefKnr = 0;
    int status = 0;
    Money betrag; ///< signed as stored
    QString text;
};
/// The current row of an open list.
[[nodiscard]] UebLastZeile uebLastZeile(const ReportDataset& liste);
/// The rows of an open list, in list order.
[[nodiscard]] QList<UebLastZeile> uebLastZeilen(ReportDataset& liste);

// --- Files, forms and statuses ----------------------------------------------------------------------

inline const QString kSuffixHausgeld = QStringLiteral("UEBERW_HAUSGELD_");
inline const QString kSuffixVerwVerg = QStringLiteral("UEBERW_VERW_VERG_");
inline const QString kSuffixUebAlle = QStringLiteral("UEBERW_HAUSGELD_VVERG_");
inline const QString kSuffixLastschrift = QStringLiteral("LASTSCHR_");
inline const QString kSuffixMietueberschuss = QStringLiteral("MIETUEBERSCHUSS_");

/// "DTAUS1_" + suffix + the date as "yyyy_MM_dd".
[[nodiscard]] QString sevDtausDateiname(const QString& suffix, const QDate& heute);
/// The suffix of a transfers file by "Art:", of direct debits "LASTSCHR_".
[[nodiscard]] QString sevDtausSuffix(bool ueberweisung, UebArt art);

/// The status a row gets once its transfer or direct debit is created: 5 on account 53, 3 for a
/// row out of the reserve (1), else 2.
[[nodiscard]] int erstelltStatus(int knr, int status);

/// Rows that another workstation created meanwhile: the run stops and writes nothing.
class SevSchonErstelltError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// What the letting window hands to the file writer.
struct SevDtausAuftrag
{
    bool ueberweisung = true;
    QString suffix;
    QDate ausfuehrung;        ///< "Datum:" of the tab
    QDate heute;              ///< the date in the file name
    QByteArray textKey;       ///< direct debits: "04000" or "05000"
    reports::PrintTarget* drucker = nullptr; ///< cover sheets
    /// Called before each row is written (tests force a failure half-way).
    std::function<void(int bnr)> vorZeile;
    /// Called right before the run commits, and right after (tests look at the folder, or end the
    /// run, here).
    std::function<void()> vorDemFestschreiben;
    std::function<void()> nachDemFestschreiben;
};

/// `WriteDtausDatei`: the rows as a DTAUS file through the shared file procedure, one logical file per
/// ordering bank (the rows of one bank follow each other in the list). Each logical file draws a
/// collector number, stored with the execution date in every row of a logical file of more than one
/// row; the statuses move on. All of it is written in the groups' callbacks and committed by the
/// job's commit, so it is one unit with the file. True when the file was written and the rows
/// updated; a database or file error, or a row another workstation created meanwhile, shows its
/// message and leaves rows and files as they were.
bool schreibeSevDtausDatei(db::Connection& conn, const QList<UebLastZeile>& zeilen, const SevDtausAuftrag& auftrag);

/// The statuses after confirmed printed forms (no collector, no execution date); only rows still
/// open change. Throws SevSchonErstelltError (nothing changed) when one of them is open no longer.
/// Commits (retaining).
void setzeFormulareErstellt(db::Connection& conn, const QList<UebLastZeile>& zeilen);

/// "&Löschen": the row leaves the list (1 becomes 3, any other 2). Commits (retaining).
void markiereUebLastErledigt(db::Connection& conn, int bnr);

/// "&Speichern" of the edit dialog: `betrag` (positive) with the row's sign, the purpose and, for a
/// supplier (`liefKnr` >= 0), its creditor account. Commits (retaining).
void speichereUebLast(db::Connection& conn, int bnr, Money betrag, const QString& text, int liefKnr);

/// The ordering bank line of the edit dialog: BEZEICHNUNG + ", BLZ " + BLZ + ", Kto. " + KONTO + ", " + INHABER.
[[nodiscard]] QString auftraggeberText(db::Connection& conn, int bankNr);

/// The ordering party's text and the counterparty of a transfer or debit row, as the edit dialog
/// shows them.
struct AuftragsParteien
{
    QString auftraggeber;
    Gegenkonto empfaenger;
};
[[nodiscard]] AuftragsParteien auftragsParteien(db::Connection& conn, const UebLastZeile& zeile);

/// The sum of a collector's rows (signed) and their count.
struct SammlerSumme
{
    Money summe;
    int anzahl = 0;
};
[[nodiscard]] SammlerSumme sammlerSumme(ReportDataset& sammler);
/// Opens the collector query on collector `lbnr`.
void oeffneSammler(QueryDataset& sammler, int lbnr);

} // namespace sev
} // namespace kovaro
