#pragma once

#include "heatingcosts/exchange_format.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <stdexcept>

namespace kovaro {
class ProgressReporter;
namespace db {
class Connection;
}
} // namespace kovaro

namespace kovaro::heating {

/// The two files of one export: per house its B record(s) and K records in the first, its M records
/// and L record in the second.
struct ExportFiles
{
    QByteArray bkDatei;
    QByteArray mlDatei;
    int haeuser = 0; ///< houses written (a house without fuel data is left out)
};

/// Why an export wrote nothing: the module's numbered message ("Error 0013 : Fehler MainForm :
/// K-Satz") and a line naming house, record and field.
class ExportFailure : public std::runtime_error
{
public:
    ExportFailure(QString numbered, QString detail);
    [[nodiscard]] const QString& numbered() const { return m_numbered; }
    [[nodiscard]] const QString& detail() const { return m_detail; }
    /// Both lines, as the user is shown them.
    [[nodiscard]] QString text() const { return m_numbered + u'\r' + m_detail; }

private:
    QString m_numbered;
    QString m_detail;
};

/// Builds both files for the houses of the export list, in list order, from `SET_A`, `SET_B`,
/// `HK_KOSTEN` and `HK_WOHN`. A house without `SET_B` row yields no record; a unit without `SET_A`
/// row no M record. Every record is built before anything is returned, so a failure throws
/// ExportFailure and no file need be written. The caller chooses the names and writes the bytes.
[[nodiscard]] ExportFiles SaveExportFiles(db::Connection& conn, const QList<int>& houses, ExchangeVersion version,
                                          ProgressReporter* progress = nullptr);

/// The same in the version the setting `TVars::KovahkNeuStd` chooses now.
[[nodiscard]] ExportFiles SaveExportFiles(db::Connection& conn, const QList<int>& houses,
                                          ProgressReporter* progress = nullptr);

/// The house numbers of export list entries: the first three characters of each.
[[nodiscard]] QList<int> exportHouses(const QStringList& entries);

/// The hint before each save dialog ("Bitte legen Sie jetzt die erste Diskette ein, …").
[[nodiscard]] QString exportDiskHint(bool firstFile, ExchangeVersion version);

} // namespace kovaro::heating
