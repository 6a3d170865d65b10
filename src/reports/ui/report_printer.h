#pragma once

#include "reports/report_engine.h"

class QPrinter;
class QWidget;

namespace kovaro::reports {

/// Prints prepared pages on a printer: at once on a chosen printer, or after the print dialog.
class ReportPrinter : public PrintTarget
{
public:
    /// Prints every page (or the printer's page range) on a printer; the page set decides paper and
    /// orientation.
    static bool printPages(const PageSet& pages, QPrinter& printer, QString* error = nullptr);
    /// Prints at once on the named printer (empty: the default printer).
    static bool printNow(const PageSet& pages, const QString& printerName = QString(), QString* error = nullptr);
    /// Shows the print dialog (printer, pages, copies) and prints when it is confirmed; false when
    /// cancelled or failed.
    static bool printWithDialog(const PageSet& pages, QWidget* parent, QString* error = nullptr);

    /// A print target for a report component: prints at once on the named printer (empty: the
    /// default printer).
    explicit ReportPrinter(QString printerName = QString()) : m_printerName(std::move(printerName)) {}
    bool printPages(const PageSet& pages, QString* error) override { return printNow(pages, m_printerName, error); }

private:
    QString m_printerName;
};

} // namespace kovaro::reports
