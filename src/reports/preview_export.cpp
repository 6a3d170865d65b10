/*
 * Writes prepared pages to a file in the format its extension asks for, and builds the names such
 * files get. One table of filters drives both the save dialog's list and the export itself, so an
 * entry added there shows up in both.
 */
#include "reports/preview_export.h"

#include "foundation/safe_file_name.h"
#include "reports/page_renderer.h"

#include <QDir>
#include <QFileInfo>

namespace kovaro::reports {

const std::vector<ExportFilter>& exportFilters()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<ExportFilter> filters = {
        {QStringLiteral("PDF-Datei"), QStringLiteral("pdf"),
         [](const PageSet& pages, const QString& file, QString* error) { return PageRenderer::writePdf(pages, file, error); }},
        {QStringLiteral("Kovaro-Seitendatei"), QStringLiteral("qrp"),
         [](const PageSet& pages, const QString& file, QString* error) { return pages.save(file, error); }},
    };
    return filters;
}

QString exportFilterList()
{
    QStringList entries;
    for (const ExportFilter& f : exportFilters())
        entries << QStringLiteral("%1 (*.%2)").arg(f.description, f.extension);
    return entries.join(QStringLiteral(";;"));
}

ExportResult exportPages(const PageSet& pages, const QString& fileName, QString* error)
{
    // suffix() takes what follows the last dot: "haus.v2.PDF" gives "PDF", which finds the pdf
    // entry because the comparison ignores case.
    const QString extension = QFileInfo(fileName).suffix();
    const QString wanted = extension.isEmpty() ? QStringLiteral("qrp") : extension;
    for (const ExportFilter& f : exportFilters())
        if (f.extension.compare(wanted, Qt::CaseInsensitive) == 0)
            return f.write(pages, fileName, error) ? ExportResult::Written : ExportResult::Failed;
    return ExportResult::NoFilter;
}

QString sendFileBaseName(const QString& layoutName)
{
    QString name = layoutName;
    // The leading blank belongs to the marker and goes with it: "Brief (Stil 1) A" becomes "Brief
    // A".
    for (const QString& stil : {QStringLiteral(" (Stil 1)"), QStringLiteral(" (Stil 2)")})
        if (const int at = name.indexOf(stil); at >= 0)
            name.remove(at, stil.size());
    return SafeFileName(name);
}

QString uniquePdfPath(const QString& folder, const QString& base)
{
    return UniqueFilePath(QDir(folder).filePath(base + QStringLiteral(".pdf")));
}

} // namespace kovaro::reports
