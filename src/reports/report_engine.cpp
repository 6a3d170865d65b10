/*
 * Turns a stored layout text into a report and sends its pages to the preview or the printer. The
 * run methods all go through createReport, which parses the JSON, runs the layout hook, builds the
 * report and then runs the report hook. The preview handler is shared by all engines and must be
 * set before createReport, because a report created without it gets no preview hook here.
 */
#include "reports/report_engine.h"

namespace kovaro::reports {

namespace {
PreviewHandler& previewHandler()
{
    static PreviewHandler handler;
    return handler;
}
} // namespace

void setPreviewHandler(PreviewHandler handler)
{
    previewHandler() = std::move(handler);
}

std::unique_ptr<Report> ReportEngine::createReport(const QString& layoutText, QString* error)
{
    std::optional<ReportLayout> layout = ReportLayout::fromJson(layoutText.toUtf8(), error);
    if (!layout)
        return nullptr;
    if (layout->title.trimmed().isEmpty())
        layout->title = layoutName;
    // Has to run before the layout is moved into the report.
    if (afterLayoutLoaded)
        afterLayoutLoaded(*layout);
    auto report = std::make_unique<Report>(std::move(*layout), m_datasets);
    // Every report previews in the preview window unless a hook routes it elsewhere; the output
    // mode is read when the preview opens, after the hooks had their say.
    if (previewHandler())
        report->onPreview = [this](std::shared_ptr<PageSet> pages) {
            // Looked up again, since the handler may have been cleared meanwhile. The lambda uses
            // the engine, which must outlive the report.
            if (const PreviewHandler& handler = previewHandler())
                handler(std::move(pages), kopf.ausgabe);
        };
    if (afterReportCreated)
        afterReportCreated(*report);
    return report;
}

std::shared_ptr<PageSet> ReportEngine::prepare(const QString& layoutText, QString* error)
{
    const std::unique_ptr<Report> report = createReport(layoutText, error);
    return report ? report->prepare() : nullptr;
}

bool ReportEngine::preview(const QString& layoutText, QString* error)
{
    const std::unique_ptr<Report> report = createReport(layoutText, error);
    if (!report)
        return false;
    if (!report->onPreview) {
        if (error)
            *error = QStringLiteral("Für diesen Bericht ist keine Vorschau eingerichtet.");
        return false;
    }
    report->onPreview(report->prepare());
    return true;
}

bool ReportEngine::print(const QString& layoutText, QString* error)
{
    // Checked first, so that without a target no hook runs.
    if (!m_printTarget) {
        if (error)
            *error = QStringLiteral("Es ist kein Drucker eingerichtet.");
        return false;
    }
    const std::unique_ptr<Report> report = createReport(layoutText, error);
    if (!report)
        return false;
    const std::shared_ptr<PageSet> pages = report->prepare();
    return m_printTarget->printPages(*pages, error);
}

} // namespace kovaro::reports
