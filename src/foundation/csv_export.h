#pragma once

#include <QSet>
#include <QString>

class QAbstractItemModel;

namespace kovaro {

/// Writes a grid's rows as a comma-separated file `progDir` + `fileName` (replacing it) and tells the
/// user where it went. The header line has the column captions; each row has every value in double
/// quotes, formatted by its type in Qt::EditRole: text cleaned of line breaks and quotes, integers in
/// decimal, floating-point and exact numbers "0,00", dates "dd.mm.yyyy", times "hh:mm", anything else
/// (and NULL) empty. Skipped are `hiddenColumns` and the column whose header Qt::UserRole (its field
/// name) is "NwQueryTNR". The file is Windows-1252 with CR LF, as spreadsheet programs on German
/// systems expect. Throws FileError when the file cannot be written.
void ExportCsv(const QAbstractItemModel& model, const QString& progDir, const QString& fileName,
               const QSet<int>& hiddenColumns = {});

} // namespace kovaro
