#pragma once

#include "foundation/datasets/dataset_registry.h"
#include "reports/page_set.h"
#include "reports/report_layout.h"

#include <QDateTime>
#include <QStringList>

#include <functional>
#include <memory>

namespace kovaro::reports {

/// One report made from a layout over the datasets of a registry: prepares its pages.
///
/// Preparing walks the data bands over their datasets (the detail band over its dataset, each
/// sub-detail over its own after every row of its master), starts groups when their expression
/// changes, runs the band hooks, stretches bands to their text and splits stretching text across
/// pages, and fills the page footer at the bottom of every page. A band that starts a letter (one
/// per recipient) begins a new page numbered 1, and the page count is that letter's: a run of letters
/// reads as each letter printed alone. A layout that shows the page count ("Seite x von y") is
/// prepared twice; `onBeforePrint` runs before each pass so that callers can reset what their hooks
/// remember.
class Report
{
public:
    Report(ReportLayout layout, const DatasetRegistry& datasets);
    ~Report();

    [[nodiscard]] ReportLayout& layout() { return m_layout; }
    [[nodiscard]] const DatasetRegistry& datasets() const { return m_datasets; }

    std::function<void()> onBeforePrint;
    /// Runs as each page starts, with its number (within its letter when the layout prints letters).
    std::function<void(int pageNumber)> onStartPage;
    /// Progress of preparing: 1..99 while it runs, 100 when done.
    std::function<void(int percent)> onProgress;
    /// Where a preview of this report goes (the program's preview window); set after creation.
    std::function<void(std::shared_ptr<PageSet> pages)> onPreview;

    /// The date and time that system data and DATE/TIME show (default: when preparing starts).
    void setPrintDateTime(const QDateTime& when) { m_printDateTime = when; }

    /// Prepares the pages. A report whose detail dataset is empty has no pages unless the layout
    /// prints also when empty.
    [[nodiscard]] std::shared_ptr<PageSet> prepare();

    /// Problems met while preparing (unknown datasets or fields, faulty expressions), each once.
    [[nodiscard]] const QStringList& warnings() const { return m_warnings; }

private:
    class Run;
    void warn(const QString& message);

    ReportLayout m_layout;
    const DatasetRegistry& m_datasets;
    QDateTime m_printDateTime;
    QStringList m_warnings;
};

} // namespace kovaro::reports
