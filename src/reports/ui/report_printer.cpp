#include "reports/ui/report_printer.h"

#include "foundation/pdf_heap.h"
#include "foundation/ui/druck_system.h"
#include "reports/page_renderer.h"

#include <QApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>

namespace kovaro::reports {

namespace {

/// Paper, orientation and name of a job; only while the printer is not active, which refuses every
/// change. The job is named after its report, so that a shared queue tells the jobs apart.
void setUp(QPrinter& printer, const PageSet& pages)
{
    printer.setFullPage(true); // page items are measured from the paper's corner
    printer.setPageLayout(PageRenderer::pageLayoutOf(pages));
    printer.setDocName(pages.title.trimmed().isEmpty() ? QStringLiteral("Bericht") : pages.title.trimmed());
}

/// A printer that cannot begin a job says why before the painter tries: Qt's PDF output without a
/// file name, a queue that is gone (Qt would print on the default printer instead) or that refuses
/// jobs. A painter that failed to begin would leave the printer active and unusable.
bool canPrint(const QPrinter& printer, QString* error)
{
    if (!druck::bereit(printer, error))
        return false;
    if (!printer.isValid()) {
        if (error)
            *error = QStringLiteral("Der Drucker \"%1\" ist nicht verfügbar.").arg(ReportPrinter::printerLabel(printer));
        return false;
    }
    return true;
}

QString cannotPrint(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat
               ? QStringLiteral("Die PDF-Datei \"%1\" kann nicht geschrieben werden.").arg(printer.outputFileName())
               : QStringLiteral("Der Drucker \"%1\" kann nicht drucken.").arg(printer.printerName());
}

/// After the painter ended: whether the job reached the print server (or the file was written).
bool accepted(const QPrinter& printer, QString* error)
{
    return druck::angenommen(printer, error);
}

QWidget* dialogParentFor(QWidget* wanted)
{
    if (wanted)
        return wanted;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

} // namespace

QString ReportPrinter::printerLabel(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : printer.printerName();
}

bool ReportPrinter::printPages(const PageSet& pages, QPrinter& printer, QString* error)
{
    if (pages.pageCount() == 0)
        return true;
    if (printer.printerState() == QPrinter::Active) {
        if (error)
            *error = QStringLiteral("Der Drucker \"%1\" druckt noch.").arg(printerLabel(printer));
        return false;
    }
    setUp(printer, pages);
    if (!canPrint(printer, error))
        return false;
    int first = 1;
    int last = pages.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    keepPdfPageBuffersInHeap(); // the job reaches the print server as PDF
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = cannotPrint(printer);
        return false;
    }
    for (int i = first; i <= last; ++i) {
        if (i > first)
            printer.newPage();
        PageRenderer::paint(painter, pages.pages[i - 1]);
    }
    if (!painter.end()) {
        if (error)
            *error = cannotPrint(printer);
        return false;
    }
    return accepted(printer, error);
}

bool ReportPrinter::printNow(const PageSet& pages, const QString& printerName, QString* error)
{
    // Qt takes the default printer in place of a named one that is gone.
    if (!druck::bereit(printerName, error))
        return false;
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName.isEmpty() ? druck::standardDrucker() : printerName);
    if (info.isNull()) {
        if (error)
            *error = QStringLiteral("Der Drucker \"%1\" ist nicht eingerichtet.").arg(printerName);
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    return printPages(pages, printer, error);
}

bool ReportPrinter::printWithDialog(const PageSet& pages, QWidget* parent, QString* error, QString* chosenPrinter)
{
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer, pages);
    printer.setFromTo(1, std::max(1, pages.pageCount()));
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, std::max(1, pages.pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (chosenPrinter)
        *chosenPrinter = printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName() : QString();
    return printPages(pages, printer, error);
}

ReportPrinter::ReportPrinter(QString printerName, QWidget* dialogParent)
    : m_printerName(std::move(printerName)), m_dialogParent(dialogParent)
{
}

ReportPrinter::~ReportPrinter()
{
    endJob(nullptr);
}

bool ReportPrinter::choose(int pageCount)
{
    if (m_printer)
        return true;
    if (m_cancelled)
        return false;
    if (!m_printerName.isEmpty()) {
        // A queue that is gone stays named (canPrint then says so) instead of Qt's default printer.
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setOutputFormat(QPrinter::NativeFormat);
        m_printer->setPrinterName(m_printerName);
        return true;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setFullPage(true);
    if (const QString name = druck::standardDrucker(); !name.isEmpty())
        printer->setPrinterName(name);
    QPrintDialog dialog(printer.get(), dialogParentFor(m_dialogParent));
    if (m_inRun || pageCount <= 0) {
        // A run's page numbers restart with every statement or letter: it prints whole.
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    } else {
        printer->setFromTo(1, pageCount);
        dialog.setMinMax(1, pageCount);
    }
    if (dialog.exec() != QDialog::Accepted) {
        m_cancelled = true;
        return false;
    }
    m_printer = std::move(printer);
    return true;
}

bool ReportPrinter::printPages(const PageSet& pages, QString* error)
{
    if (pages.pageCount() == 0)
        return true;
    // A named queue that is gone or refuses jobs: Qt would print elsewhere or report it printed.
    if (!m_printerName.isEmpty() && m_failure.isEmpty() && !m_painter && !druck::bereit(m_printerName, &m_failure)) {
        if (error)
            *error = m_failure;
        if (!m_inRun)
            m_failure.clear();
        return false;
    }
    if (!m_inRun) {
        const bool chosen = choose(pages.pageCount());
        m_cancelled = false; // the next print command asks anew
        if (!chosen)
            return false;
        const bool ok = printPages(pages, *m_printer, error);
        m_printer.reset();
        return ok;
    }
    if (!m_failure.isEmpty()) {
        if (error)
            *error = m_failure;
        return false;
    }
    if (!choose(0))
        return false;
    if (!m_painter) {
        setUp(*m_printer, pages);
        QString why;
        if (!canPrint(*m_printer, &why)) {
            m_failure = why;
        } else {
            keepPdfPageBuffersInHeap();
            m_painter = std::make_unique<QPainter>();
            // A printer whose begin failed stays active and refuses every later setting: the run
            // keeps its message instead of trying again.
            if (!m_painter->begin(m_printer.get())) {
                m_painter.reset();
                m_failure = cannotPrint(*m_printer);
            }
        }
        if (!m_failure.isEmpty()) {
            if (error)
                *error = m_failure;
            return false;
        }
        m_pageOpen = false;
    } else {
        // The printer refuses a new layout while active; its engine takes one for the next page.
        const QPageLayout layout = PageRenderer::pageLayoutOf(pages);
        if (!m_printer->pageLayout().isEquivalentTo(layout))
            m_printer->printEngine()->setProperty(QPrintEngine::PPK_QPageLayout, QVariant::fromValue(layout));
    }
    for (const ReportPage& page : pages.pages) {
        if (m_pageOpen)
            m_printer->newPage();
        PageRenderer::paint(*m_painter, page);
        m_pageOpen = true;
    }
    return true;
}

bool ReportPrinter::beginRun(int expectedPages)
{
    endJob(nullptr);
    m_printer.reset();
    m_cancelled = false;
    m_failure.clear();
    m_inRun = true;
    return choose(expectedPages);
}

bool ReportPrinter::endJob(QString* error)
{
    if (!m_painter)
        return true;
    const bool ended = m_painter->end();
    m_painter.reset();
    m_pageOpen = false;
    if (!ended) {
        if (error)
            *error = cannotPrint(*m_printer);
        return false;
    }
    return accepted(*m_printer, error);
}

bool ReportPrinter::finishRun(QString* error)
{
    // A job that never began was reported by the print that failed; only the end has news.
    const bool ok = endJob(error) && m_failure.isEmpty();
    m_failure.clear();
    m_inRun = false;
    m_cancelled = false;
    m_printer.reset();
    return ok;
}

} // namespace kovaro::reports
