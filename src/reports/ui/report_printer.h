#pragma once

#include "reports/report_engine.h"

#include <QPointer>
#include <QString>

#include <memory>

class QPainter;
class QPrinter;
class QWidget;

namespace kovaro::reports {

/// Prints prepared pages through Qt's print system: on a CUPS queue, or into the PDF file chosen in
/// the print dialog.
///
/// The page layout of a job is settled before its painter begins: a printer refuses every change
/// while it is active, and a printer without a queue or output file cannot begin at all.
class ReportPrinter : public PrintTarget
{
public:
    /// Prints every page (or the printer's page range) on a printer as one job; the page set decides
    /// paper and orientation.
    static bool printPages(const PageSet& pages, QPrinter& printer, QString* error = nullptr);
    /// Prints at once on the named printer (empty: the default printer).
    static bool printNow(const PageSet& pages, const QString& printerName = QString(), QString* error = nullptr);
    /// Shows the print dialog (printer, pages, copies) and prints when it is confirmed; false when
    /// cancelled (error left empty) or failed. `chosenPrinter` gets the queue chosen in the dialog
    /// (empty for a file output), also when that printer then failed.
    static bool printWithDialog(const PageSet& pages, QWidget* parent, QString* error = nullptr,
                                QString* chosenPrinter = nullptr);
    /// The name under which messages mention a printer: the queue, or the PDF file it writes.
    [[nodiscard]] static QString printerLabel(const QPrinter& printer);

    /// A print target for a report component. With a printer name it prints there at once;
    /// without, each print asks with the print dialog first (over `dialogParent`, else the active
    /// window). Cancelling the dialog prints nothing and leaves the error empty.
    explicit ReportPrinter(QString printerName = QString(), QWidget* dialogParent = nullptr);
    ~ReportPrinter() override;
    ReportPrinter(const ReportPrinter&) = delete;
    ReportPrinter& operator=(const ReportPrinter&) = delete;

    bool printPages(const PageSet& pages, QString* error) override;

    /// Starts a run that prints several sets as one job (every statement of a run, every letter of
    /// a series): the printer is chosen once, the sets follow each other in order, and the job
    /// goes out with finishRun(). False when the print dialog was cancelled.
    bool beginRun(int expectedPages = 0) override;
    /// Ends the run's job; false when it could not be printed, with a message when ending it failed
    /// (a job that never began was told by the print that failed). A run that printed nothing is
    /// no fault.
    bool finishRun(QString* error = nullptr) override;
    /// The print dialog of this run was cancelled: further sets are not printed.
    [[nodiscard]] bool cancelled() const { return m_cancelled; }

private:
    bool choose(int pageCount);
    bool startJob(const PageSet& pages, QString* error);
    bool endJob(QString* error);

    QString m_printerName;
    QPointer<QWidget> m_dialogParent;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    bool m_inRun = false;
    bool m_cancelled = false;
    bool m_pageOpen = false; ///< the job has a page with content; the next set starts a new one
    QString m_failure;       ///< why the run's job could not begin; every further set fails alike
};

} // namespace kovaro::reports
