#pragma once

#include <QSet>
#include <QString>

class QAbstractItemModel;

namespace kovaro {

/// Writes a grid's rows as a comma-separated file `progDir` + `fileName` (replacing it) and tells the
/// user where it went. The header line has the column captions and each row every value, each in
/// double quotes; captions are cleaned as texts are. Values are formatted by their type in
/// Qt::EditRole: text cleaned of line breaks and quotes (one that starts like a formula gets a
/// leading apostrophe), integers in decimal, floating-point and exact numbers "0,00", dates
/// "dd.mm.yyyy", times "hh:mm", anything else (and NULL) empty. Skipped are `hiddenColumns` and the
/// column whose header Qt::UserRole (its field name) is "NwQueryTNR". The file is Windows-1252 with
/// CR LF, as spreadsheet programs on German systems expect. Throws FileError when the file cannot be
/// written.
void ExportCsv(const QAbstractItemModel& model, const QString& progDir, const QString& fileName,
               const QSet<int>& hiddenColumns = {});

} // namespace kovaro
