#pragma once

#include "reports/bericht_kopf.h"
#include "reports/report.h"

#include <QString>

#include <functional>
#include <memory>

namespace kovaro::reports {

/// Where printed pages go: the program's printer (see reports/ui/report_printer.h).
class PrintTarget
{
public:
    virtual ~PrintTarget() = default;
    virtual bool printPages(const PageSet& pages, QString* error) = 0;
};

/// The report component a printing dialog owns: runs a stored layout text over the datasets the
/// dialog registered, with the dialog's hooks.
///
/// Every run loads the layout, calls `afterLayoutLoaded` (fill captions, bind band hooks), creates
/// the report, calls `afterReportCreated` (route its preview to the preview window, follow its
/// progress), prepares the pages and hands them on.
class ReportEngine
{
public:
    explicit ReportEngine(const DatasetRegistry& datasets) : m_datasets(datasets) {}

    std::function<void(ReportLayout& layout)> afterLayoutLoaded;
    std::function<void(Report& report)> afterReportCreated;
    /// The header of the printout this component runs next; whoever starts the run sets it (the
    /// report selection from the caller's header), the hooks of SetUpReportComponent read it.
    BerichtKopf kopf;

    /// The printer for print(); not owned.
    void setPrintTarget(PrintTarget* target) { m_printTarget = target; }

    /// Loads a layout and runs both hooks; nullptr and a message when the text is no layout.
    [[nodiscard]] std::unique_ptr<Report> createReport(const QString& layoutText, QString* error = nullptr);
    /// Prepares the pages of a layout; nullptr and a message when the text is no layout.
    [[nodiscard]] std::shared_ptr<PageSet> prepare(const QString& layoutText, QString* error = nullptr);
    /// Prepares the pages and hands them to the report's preview hook.
    bool preview(const QString& layoutText, QString* error = nullptr);
    /// Prepares the pages and prints them at once, without preview.
    bool print(const QString& layoutText, QString* error = nullptr);

private:
    const DatasetRegistry& m_datasets;
    PrintTarget* m_printTarget = nullptr;
};

} // namespace kovaro::reports
