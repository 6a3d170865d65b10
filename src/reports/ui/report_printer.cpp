#include "reports/ui/report_printer.h"

#include "reports/page_renderer.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace kovaro::reports {

namespace {
void setUp(QPrinter& printer, const PageSet& pages)
{
    printer.setFullPage(true); // page items are measured from the paper's corner
    printer.setPageLayout(PageRenderer::pageLayoutOf(pages));
    if (!pages.title.isEmpty())
        printer.setDocName(pages.title);
}
} // namespace

bool ReportPrinter::printPages(const PageSet& pages, QPrinter& printer, QString* error)
{
    if (pages.pageCount() == 0)
        return true;
    setUp(printer, pages);
    int first = 1;
    int last = pages.pageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (error)
            *error = QStringLiteral("Der Drucker \"%1\" kann nicht drucken.").arg(printer.printerName());
        return false;
    }
    for (int i = first; i <= last; ++i) {
        if (i > first)
            printer.newPage();
        PageRenderer::paint(painter, pages.pages[i - 1]);
    }
    return painter.end();
}

bool ReportPrinter::printNow(const PageSet& pages, const QString& printerName, QString* error)
{
    const QPrinterInfo info = printerName.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(printerName);
    if (info.isNull()) {
        if (error)
            *error = QStringLiteral("Es ist kein Drucker eingerichtet.");
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    return printPages(pages, printer, error);
}

bool ReportPrinter::printWithDialog(const PageSet& pages, QWidget* parent, QString* error)
{
    QPrinter printer(QPrinter::HighResolution);
    setUp(printer, pages);
    printer.setFromTo(1, std::max(1, pages.pageCount()));
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, std::max(1, pages.pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return printPages(pages, printer, error);
}

} // namespace kovaro::reports
