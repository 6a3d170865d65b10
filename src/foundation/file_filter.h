#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace kovaro {

/// One entry of a file-dialog filter: "Word-Dokumente (*.doc)" with its masks.
struct FileFilterEntry
{
    QString description;
    QStringList masks;
};

/// Reads a filter written as "description|masks|description|masks" (masks separated by ";").
[[nodiscard]] std::vector<FileFilterEntry> ParseFileFilter(const QString& filter);
/// The same filter as Qt's file dialogs take it: one "description (masks)" per line (";;"-joined);
/// a description that names its masks already keeps its text.
[[nodiscard]] QStringList QtNameFilters(const std::vector<FileFilterEntry>& entries);

} // namespace kovaro
