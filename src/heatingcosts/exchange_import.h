#pragma once

#include "heatingcosts/exchange_format.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace kovaro {
class ProgressReporter;
}
namespace kovaro::db {
class Connection;
}

namespace kovaro::heating {

/// The kinds of records the billing firm sends back: its keys per unit (A), the heating and
/// warm-water results (D) and the cold-water results (W).
enum class RueckSatz { A, D, W };

[[nodiscard]] QChar satzartBuchstabe(RueckSatz art);

/// The outcome of checking one file: the protocol lines and which records passed.
struct Pruefung
{
    QStringList fehler;
    QStringList warnungen;
    std::vector<bool> gueltig; ///< per record: no check added an error
    [[nodiscard]] int gueltige() const;
    [[nodiscard]] bool hatFehler() const { return !fehler.isEmpty(); }
};

/// "Satznr.:  07    -    Fehlerbeschreibung:      …" (record index from 0; two digits below 10).
[[nodiscard]] QString protokollZeile(int satzIndex, const QString& text, bool warnung);

/// Every check of every record, in file order, not stopping at the first failure. The user checks
/// look the house and unit (A) or the user id (D, W) up with bound values.
/// `progress` steps once per record.
[[nodiscard]] Pruefung CheckASaetze(db::Connection& conn, const QStringList& lines, ExchangeVersion version,
                                    ProgressReporter* progress = nullptr);
[[nodiscard]] Pruefung CheckDSaetze(db::Connection& conn, const QStringList& lines, ExchangeVersion version,
                                    ProgressReporter* progress = nullptr);
[[nodiscard]] Pruefung CheckWSaetze(db::Connection& conn, const QStringList& lines, ProgressReporter* progress = nullptr);

/// The printable protocol: title, intro, legend and the protocol lines.
struct ProtokollBericht
{
    QString titel;
    QStringList einleitung;
    QStringList legende;
    bool legendeGerahmt = true; ///< the error legend is framed; the warning note is smaller, unframed
    QStringList zeilen;
};
/// `art` 1 for the errors, 2 for the warnings of the check.
[[nodiscard]] ProtokollBericht PrepareProtokoll(int art, RueckSatz satz, const Pruefung& pruefung);

/// The message when the chosen file's name lacks the word of its kind; empty when it fits. A 3.0 A
/// file may have any name.
[[nodiscard]] QString dateinameFehler(RueckSatz art, ExchangeVersion version, const QString& fileName);

/// The hint shown before a file is checked.
[[nodiscard]] QString pruefHinweis();

/// Stages records into TMP_A, SET_D or SET_W after the table is emptied. `nurGueltige` (A only)
/// limits the reading to the records that passed. Records whose house, unit or user cannot be found
/// are skipped, each as a protocol line in `skipped`. Returns the rows written; throws on a
/// database failure (the caller rolls back).
struct AErgebnis
{
    int zeilen = 0;
    QString kundennr; ///< of the last record read
};
[[nodiscard]] AErgebnis ReadASaetze(db::Connection& conn, const QStringList& lines, ExchangeVersion version,
                                    const std::vector<bool>* nurGueltige = nullptr, QStringList* skipped = nullptr,
                                    ProgressReporter* progress = nullptr);
[[nodiscard]] int ReadDSaetze(db::Connection& conn, const QStringList& lines, ExchangeVersion version,
                              QStringList* skipped = nullptr, ProgressReporter* progress = nullptr);
[[nodiscard]] int ReadWSaetze(db::Connection& conn, const QStringList& lines, QStringList* skipped = nullptr,
                              ProgressReporter* progress = nullptr);

/// The one protocol of the records of `dateiname` that were skipped while staging.
[[nodiscard]] ProtokollBericht UebersprungenProtokoll(RueckSatz satz, const QString& dateiname, const QStringList& zeilen);

/// The message that refuses the file `dateiname` when a field of one of its records, as it would be
/// staged, does not fit its column (longer text, larger number than the column declares): it names
/// the file, the line (record number from 1) and the field. Empty when every field fits. A number
/// field that is no number is left to the check.
[[nodiscard]] QString feldBreitenFehler(db::Connection& conn, RueckSatz art, const QString& dateiname,
                                        const QStringList& lines, ExchangeVersion version);

/// The whole reading of one file's records after the file was chosen: measure every field against
/// its column (a field that does not fit refuses the whole file with feldBreitenFehler's message and
/// stores nothing), check, show the protocol through `zeigeProtokoll`, decide by the outcome rules
/// (A: errors with valid records ask whether the valid ones are read; D and W: errors stop, warnings
/// are shown and the file is read), stage and commit. A database failure rolls back and shows
/// "Error 0028 : Fehler MainForm : Einlesen". A file without records is refused before anything
/// changes; the records skipped while staging are shown afterwards in one protocol.
struct Einlesen
{
    bool gelesen = false; ///< the staging table was rewritten
    int zeilen = 0;
    QString kundennr; ///< A: the customer number of the last record read
};
using ZeigeProtokoll = std::function<void(const ProtokollBericht&)>;
/// `progress` is shown through the check and again through the staging.
[[nodiscard]] Einlesen LeseRueckSaetze(db::Connection& conn, RueckSatz art, const QString& dateiname,
                                       const QStringList& lines, ExchangeVersion version,
                                       const ZeigeProtokoll& zeigeProtokoll, ProgressReporter* progress = nullptr);
/// The same in the version the setting `TVars::KovahkNeuStd` chooses now.
[[nodiscard]] Einlesen LeseRueckSaetze(db::Connection& conn, RueckSatz art, const QString& dateiname,
                                       const QStringList& lines, const ZeigeProtokoll& zeigeProtokoll,
                                       ProgressReporter* progress = nullptr);

} // namespace kovaro::heating
