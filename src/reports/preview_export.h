#pragma once

#include "reports/page_set.h"

#include <QString>

#include <functional>
#include <vector>

namespace kovaro::reports {

/// A way to write prepared pages to a file, chosen by the file's extension.
struct ExportFilter
{
    QString description; ///< "PDF-Datei"
    QString extension;   ///< without dot, lower case
    std::function<bool(const PageSet& pages, const QString& fileName, QString* error)> write;
};

/// The export filters of the preview, PDF first.
[[nodiscard]] const std::vector<ExportFilter>& exportFilters();
/// The filter list of a save dialog ("PDF-Datei (*.pdf);;…").
[[nodiscard]] QString exportFilterList();

enum class ExportResult { Written, NoFilter, Failed };

/// Writes the pages to a file by its extension: none or "qrp" gives the native page file, any other
/// the filter of that extension. Nothing is written when no filter has the extension.
ExportResult exportPages(const PageSet& pages, const QString& fileName, QString* error = nullptr);

/// The file name a printout is sent under: the layout's name without the first " (Stil 1)" and the
/// first " (Stil 2)", made safe for a file name.
[[nodiscard]] QString sendFileBaseName(const QString& layoutName);
/// folder + base + ".pdf", or, when that file exists, the first free "base (2).pdf", "base (3).pdf", …
[[nodiscard]] QString uniquePdfPath(const QString& folder, const QString& base);

} // namespace kovaro::reports
