#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kovaro {

namespace db {
class Connection;
}
namespace reports {
class ReportEngine;
}
class QueryDataset;
class SerienbriefFortschritt;

/// One evidence run of single reserves statements: each chosen owner's statement as a PDF file in
/// the documents folder, each with an archive record.
struct RueckLNachweisAuftrag
{
    int onr = 0;
    int schluessel = 52;       ///< the position's key
    QList<int> konten;         ///< the chosen owner accounts
    bool nurMitAnteil = false; ///< only owners whose key share is above zero
    QString ordner;            ///< the documents folder
    QString layout;            ///< the layout text of the statement
    QDateTime jetzt;           ///< names the files and gives the records their time
    QDate datum;               ///< the records' date
    std::optional<int> archivOrdner;
    bool portal = false;       ///< released for the portal
};

struct RueckLNachweisErgebnis
{
    int anzahl = 0;       ///< owners with file and record
    QStringList dateien;
    QString fehler;       ///< the export's error that ended the run; empty when none did
    bool abgebrochen = false;
};

/// The run: per chosen owner marked for the statement (and with a share when asked) the owner row
/// alone in `eigentuemer`, the layout prepared by `engine` and written as PDF under a free name, and
/// an archive record. A failing export ends the run: that owner gets neither file nor record, the
/// records before it are committed. Commits (retaining) when an owner was processed, else rolls back.
/// The owner rows keep their letter columns (RueckLAnschriftEinrichten) for the caller to take off.
RueckLNachweisErgebnis RueckLNachweiseErstellen(db::Connection& conn, const RueckLNachweisAuftrag& auftrag,
                                                reports::ReportEngine& engine, QueryDataset& eigentuemer,
                                                SerienbriefFortschritt* fortschritt);

} // namespace kovaro
