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
    /// Several printouts of one command (every account statement of a selection, every sheet of a
    /// house) go out as one job on one printer chosen once; false when the user cancelled that
    /// choice. Targets without jobs ignore both.
    virtual bool beginRun(int expectedPages = 0)
    {
        (void)expectedPages;
        return true;
    }
    virtual bool finishRun(QString* error = nullptr)
    {
        (void)error;
        return true;
    }
};

/// Where previews go: the program installs its preview window, tests a recorder. `ausgabe` is the
/// output mode of the printout (AusgabeDrucken, AusgabeEMail, AusgabeFax).
using PreviewHandler = std::function<void(std::shared_ptr<PageSet> pages, int ausgabe)>;
void setPreviewHandler(PreviewHandler handler);

/// The report component a printing dialog owns: runs a stored layout text over the datasets the
/// dialog registered, with the dialog's hooks.
///
/// Every run loads the layout, calls `afterLayoutLoaded` (fill captions, bind band hooks), creates
/// the report with its preview going to the program's preview window (with the output mode of
/// `kopf`), calls `afterReportCreated` (band hooks, progress; it may route the preview elsewhere),
/// prepares the pages and hands them on.
class ReportEngine
{
public:
    explicit ReportEngine(const DatasetRegistry& datasets) : m_datasets(datasets) {}

    std::function<void(ReportLayout& layout)> afterLayoutLoaded;
    std::function<void(Report& report)> afterReportCreated;
    /// The header of the printout this component runs next; whoever starts the run sets it (the
    /// report selection from the caller's header), the hooks of SetUpReportComponent read it.
    BerichtKopf kopf;
    /// The stored layout's name (the report selection sets it): a layout without a title of its
    /// own takes it, so that its print job and its preview are named all the same.
    QString layoutName;

    /// The printer for print(); not owned.
    void setPrintTarget(PrintTarget* target) { m_printTarget = target; }
    [[nodiscard]] PrintTarget* printTarget() const { return m_printTarget; }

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
