/*
 * Turns printed reports into text a test can compare, and measures prepared pages for lines their
 * boxes cut. A layout is read from the built-in resources, prepared into pages by the report
 * engine, written as a PDF and read back through the external pdftotext program. A step that fails
 * while the layout is read, prepared or written records a test failure and yields an empty string.
 * The measuring works on the pages alone and needs no PDF.
 */
#include "support/pdf_text.h"

#include "foundation/datasets/dataset_registry.h"
#include "reports/page_renderer.h"
#include "reports/report_captions.h"
#include "reports/report_engine.h"
#include "reports/page_set.h"
#include "reports/text_metrics.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace kovaro::test {

QString pdfText(const QString& pdfFile)
{
    QProcess process;
    // The final "-" sends the text to standard output, so no text file is left beside the PDF.
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfFile, QStringLiteral("-")});
    // False both when the program cannot be started and when it runs longer than 30 seconds.
    if (!process.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString shippedLayoutText(const QString& layoutFile, const QString& folder, const reports::BerichtKopf& kopf)
{
    QFile file(QStringLiteral(":/data/reports/layouts/") + layoutFile);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "no shipped layout " << layoutFile.toStdString();
        return QString();
    }
    reports::ReportEngine engine(reports::dataModuleDatasets());
    reports::SetUpReportComponent(engine);
    engine.kopf = kopf;
    QString error;
    const std::shared_ptr<reports::PageSet> pages = engine.prepare(QString::fromUtf8(file.readAll()), &error);
    if (!pages) {
        ADD_FAILURE() << layoutFile.toStdString() << ": " << error.toStdString();
        return QString();
    }
    const QString keep = qEnvironmentVariable("KOVARO_LAYOUT_OUT");
    // The name ends at its first dot: 540.qr2 becomes 540.pdf.
    const QString pdf = (keep.isEmpty() ? folder : keep) + u'/' + QFileInfo(layoutFile).baseName() + QStringLiteral(".pdf");
    if (!reports::PageRenderer::writePdf(*pages, pdf, &error)) {
        ADD_FAILURE() << layoutFile.toStdString() << ": " << error.toStdString();
        return QString();
    }
    return pdfText(pdf);
}

QStringList cutPrintedTexts(const reports::PageSet& pages)
{
    QStringList out;
    for (int p = 0; p < pages.pageCount(); ++p)
        for (const reports::PageItem& item : pages.pages[size_t(p)].items) {
            // Text that is not clipped to its box loses nothing there, however long it is.
            if (item.kind != reports::PageItem::Kind::Text || !item.clip)
                continue;
            for (const QString& line : item.lines) {
                const double needs = reports::TextMetrics::instance().width(item.font, line);
                // The 0.05 mm absorbs rounding: in a 40 mm box a line of 40.04 mm passes and one
                // of 40.06 mm is reported.
                if (needs > item.rect.width() + 0.05)
                    out << QStringLiteral("page %1: '%2' needs %3 mm, has %4 mm")
                               .arg(p + 1)
                               .arg(line)
                               .arg(needs, 0, 'f', 1)
                               .arg(item.rect.width(), 0, 'f', 1);
            }
        }
    return out;
}

} // namespace kovaro::test
