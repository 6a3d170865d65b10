#pragma once

#include <QString>
#include <QStringList>

namespace kovaro::db {

/// The statement that stores one record of `tabelle`: an insert of the key and value columns, or an
/// update of the value columns for the key. Every column is bound under its own name; the names
/// must be the program's own column names, never user input.
QString SatzSpeichernSql(const QString& tabelle, const QStringList& schluessel, const QStringList& felder, bool neu);

} // namespace kovaro::db
