#pragma once

#include "exchange/datev_journal.h"
#include "foundation/money.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <functional>
#include <vector>

namespace kovaro {

class MemoryDataset;
class ProgressReporter;

namespace db {
class Connection;
}

/// The fixed fields of the data file's header and of the control file.
struct DatevKopf
{
    QString Sachbearb;
    int64_t BeraterNr = 0;
    int64_t MandantenNr = 0;
    QString Steuerberater;
    QDate Von;
    QDate Bis;
};

/// One posting record of the data file, as written.
struct DatevSatz
{
    bool Minus = false;
    Money Betrag; ///< its absolute value is written
    QString StSatz;
    int64_t Gegenkonto = 0;
    QString Beleg;
    QDate Datum;
    int64_t Konto = 0;
    QString Text;
};

/// Both files of one export, made in memory.
struct DatevDateien
{
    QByteArray De001;
    QByteArray Dv01;
    int Bloecke = 0;
    int ZOffset = 0; ///< bytes in front of the closing "z" in the last block
    int Saetze = 0;
    Money Summe;     ///< the records' signed sum
};

/// The amount's digits in cents without separators, at least three ("005" for 0.05).
[[nodiscard]] QByteArray DatevBetrag(Money betrag);
/// The 80-byte header record of the data file.
[[nodiscard]] QByteArray DatevKopfsatz(const DatevKopf& kopf);
/// One posting record.
[[nodiscard]] QByteArray DatevBuchungssatz(const DatevSatz& satz);
/// The closing total: "x" (or "w" below zero), twelve digits at least, "yz".
[[nodiscard]] QByteArray DatevSummensatz(Money summe);
/// The 128-byte control file.
[[nodiscard]] QByteArray DatevSteuersatz(const DatevKopf& kopf, int bloecke, int zOffset);

/// The records of the journal rows: a reversed debtor credit is written positive with its accounts
/// exchanged, a re-posting between two accounts of one kind goes through the transit account in
/// two records.
[[nodiscard]] std::vector<DatevSatz> DatevSaetze(const std::vector<DatevJournalZeile>& zeilen, int64_t durchlaufKonto);

/// The data file in 256-byte blocks (each holding at most 250 bytes of whole records) and the
/// control file that describes it. Needs at least one record.
[[nodiscard]] DatevDateien DatevDateienBauen(const DatevKopf& kopf, const std::vector<DatevSatz>& saetze);

/// The most blocks the control file can count.
inline constexpr int kDatevMaxBloecke = 65535;

/// Writes the journal of a client as the data file DE001 and the control file DV01 into the
/// client's folder. Both files are written under temporary names and take their names together,
/// so a run that fails leaves the folder as it was.
class TDatevExport
{
public:
    explicit TDatevExport(db::Connection& conn, ProgressReporter* fortschritt = nullptr);

    /// Runs the export of the built journal (its rows, its row count and its equal-account lines)
    /// for the period; every refusal and failure is told through the message presenter. The journal
    /// is left on its first row. True when both files were written.
    bool DatevExport(const DatevMandant& mandant, MemoryDataset& journal, int anzahl, const QStringList& fehlerZeilen,
                     const QDate& von, const QDate& bis);

    /// Asked before each file ("DE001", "DV01") is created; false makes the creation fail as the
    /// file system would. Without it every file is created.
    std::function<bool(const QString& name)> DateiAnlegen;

private:
    db::Connection& m_conn;
    ProgressReporter* m_fortschritt;
};

} // namespace kovaro
