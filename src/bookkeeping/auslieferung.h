#pragma once

#include "foundation/db/db_value.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kovaro {

namespace db {
class Connection;
}

/// What a new main database brings besides its schema: the settings row completed, the first
/// manager, house 0's letter texts and global accounts, the chart templates with their keys and
/// meter names, the sample keys, the DATEV charts, the names of cash boxes and investment accounts,
/// and the German bank codes. The rows live as UTF-8 data files compiled into the program.
namespace Auslieferung {

/// Writes the shipped rows into a database that has its schema and nothing else (no commit). Rows
/// that the schema brings already (the settings row, house 0) are completed, not doubled. The bank
/// codes come from `blzDatei` (the newest Bundesbank file on this machine when empty; none there:
/// the table stays empty).
void laden(db::Connection& conn, const QString& blzDatei = QString());

/// A data file in the shipped format (UTF-8, tab-separated, the first line naming the columns,
/// lines starting with "#" ignored; an empty cell is NULL, "\\n" a line break as CR LF, "\\t" a tab).
struct Datei
{
    QString pfad;
    QStringList kopf;
    int kopfZeile = 0; ///< the line of the header
    QList<QList<db::DbValue>> zeilen;
    QList<int> zeilenNr; ///< the line of each row in the file, for messages

    /// The cell of `spalte` in row `zeile`; NULL when the file has no such column.
    [[nodiscard]] db::DbValue wert(qsizetype zeile, const QString& spalte) const;
};
/// Reads a data file; throws std::runtime_error when it is missing or a row has the wrong number
/// of cells.
[[nodiscard]] Datei lesen(const QString& pfad);
/// Writes the rows of `datei` into `tabelle` (one of the program's own table names): "update or
/// insert" matching the key columns `schluessel` ("ONR,KNR"), a plain insert when it is empty. The
/// header may only name columns the table has, less those in `auslassen`, which are left out.
void schreiben(db::Connection& conn, const Datei& datei, const QString& tabelle, const QString& schluessel,
               const QStringList& auslassen = {});
/// Moves generator `generator` past the highest `spalte` of `tabelle` (program constants only),
/// so rows made later follow the shipped ones.
void zaehlerNachziehen(db::Connection& conn, const QString& generator, const QString& tabelle, const QString& spalte);

/// The folder of the data files, ":/data/bookkeeping/auslieferung/" unless set otherwise (tests).
[[nodiscard]] QString datenOrdner();
void setDatenOrdner(const QString& ordner);

} // namespace Auslieferung

} // namespace kovaro
