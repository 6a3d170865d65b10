#include "foundation/csv_export.h"

#include "foundation/variant_types.h"

#include "foundation/date_routines.h"
#include "foundation/db/db_value.h"
#include "foundation/messages.h"
#include "foundation/money.h"
#include "foundation/numbers.h"
#include "foundation/text_files.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>

namespace kovaro {

namespace {

/// A text that a spreadsheet would read as a formula ("=1+2", "@SUM(...)", "+41+1", a leading tab
/// or line end) gets a leading apostrophe, so it is shown as the text it is. A text that is a plain
/// number ("-12,50") stays a number.
QString csvText(const QString& text)
{
    static const QString kFormelAnfang = QStringLiteral("=+-@\t\r");
    if (text.isEmpty() || !kFormelAnfang.contains(text.front()))
        return CsvCleanText(text);
    static const QRegularExpression kZahl(QStringLiteral("^[+-]?[0-9]+([.,][0-9]+)*$"));
    if (kZahl.match(text).hasMatch())
        return text;
    return u'\'' + CsvCleanText(text);
}

QString csvValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (isIntegralVariant(v))
        return v.toString();
    const QMetaType type = v.metaType();
    switch (type.id()) {
    case QMetaType::QString:
        return csvText(v.toString());
    case QMetaType::Float:
    case QMetaType::Double:
        return FormatFloat(QStringLiteral("0.00"), v.toDouble());
    case QMetaType::QDate:
        return DateToText(v.toDate());
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("hh:mm"));
    default:
        break;
    }
    if (type == QMetaType::fromType<db::Decimal>())
        return FormatScaled(v.value<db::Decimal>().rescaled(2).units, 2, false);
    if (type == QMetaType::fromType<Money>())
        return FormatScaled(v.value<Money>().cents(), 2, false);
    return {};
}

} // namespace

void ExportCsv(const QAbstractItemModel& model, const QString& progDir, const QString& fileName,
               const QSet<int>& hiddenColumns)
{
    QList<int> columns;
    for (int c = 0; c < model.columnCount(); ++c) {
        const QString field = model.headerData(c, Qt::Horizontal, Qt::UserRole).toString();
        if (!hiddenColumns.contains(c) && field.compare(QLatin1String("NwQueryTNR"), Qt::CaseInsensitive) != 0)
            columns << c;
    }

    QStringList lines;
    QStringList cells;
    // Captions are texts as any other: quoted and cleaned, so one with a comma or quote stays one
    // column and one that starts like a formula is not evaluated.
    for (const int c : columns)
        cells << u'"' + csvText(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()) + u'"';
    lines << cells.join(u',');
    for (int r = 0; r < model.rowCount(); ++r) {
        cells.clear();
        for (const int c : columns)
            cells << u'"' + csvValue(model.data(model.index(r, c), Qt::EditRole)) + u'"';
        lines << cells.join(u',');
    }

    const QString path = QDir(progDir).filePath(fileName);
    writeFileReplacing(path, encodeWindows1252(lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")));
    MsgDlg(QStringLiteral("Die Liste wurde in die Datei ") + path + QStringLiteral(" exportiert und kann mit ")
               + QStringLiteral("anderen Programmen (z.B. Outlook, Excel) weiterverarbeitet werden."),
           mtInformation, 0, mbOK);
}

} // namespace kovaro
