/*
 * Builds small report layouts and sample rows for tests and reads prepared pages back as text. The
 * element helpers turn plain coordinates into rectangles, band groups the elements, and layoutOf
 * joins the bands under one font. The letter layout and the letter rows belong together: the
 * layout refers to the fields EMPF and ZEILE, which fillLetterRows creates. The readers take a
 * finished PageSet and look at its text items only.
 */
#include "report_builders.h"

#include "reports/layout_builder.h"


namespace kovaro::reports::test {

ReportElement label(const QString& name, const QString& text, double left, double top, double width, double height)
{
    return makeLabel(name, text, QRectF(left, top, width, height));
}

ReportElement field(const QString& name, const QString& dataset, const QString& fieldName, double left, double top,
                    double width, const QString& mask, Qt::Alignment align)
{
    return makeDataField(name, dataset, fieldName, QRectF(left, top, width, 5), mask, align);
}

ReportElement expression(const QString& name, const QString& text, double left, double top, double width,
                         const QString& mask, bool resetAfterPrint)
{
    return makeExpression(name, text, QRectF(left, top, width, 5), mask, resetAfterPrint);
}

ReportBand band(const QString& name, BandType type, double height, std::vector<ReportElement> elements)
{
    return makeBand(name, type, height, std::move(elements));
}

ReportLayout layoutOf(std::vector<ReportBand> bands)
{
    ReportLayout layout;
    layout.font = ReportFont{QStringLiteral("DejaVu Sans"), 9};
    layout.bands = std::move(bands);
    return layout;
}

ReportLayout letterLayout()
{
    ReportBand brief = band("BRIEF", BandType::GroupHeader, 20, {expression("An", "'An ' + Briefe.EMPF", 0, 0, 80)});
    // A new value of this expression begins the next group, so the rows of one recipient have to
    // lie together in the dataset.
    brief.expression = QStringLiteral("Briefe.EMPF");
    brief.startsLetter = true;
    ReportBand zeile = band("ZEILE", BandType::Detail, 8, {field("Text", "Briefe", "ZEILE", 0, 0, 120)});
    zeile.dataset = QStringLiteral("Briefe");
    // Both bands are copied into the list here, so they must be complete before this line.
    return layoutOf({band("PH", BandType::PageHeader, 8, {expression("Kopf", "'Kopf ' + STR(PAGENUMBER)", 0, 0, 60)}), brief, zeile,
                     band("PF", BandType::PageFooter, 8,
                          {expression("Seite", "'Seite ' + STR(PAGENUMBER) + ' von ' + STR(PAGECOUNT)", 120, 0, 60)})});
}

void fillLetterRows(MemoryDataset& rows, int zeilenB)
{
    for (const char* f : {"EMPF", "ZEILE"})
        rows.addField(QString::fromLatin1(f));
    // Values follow the order in which the fields were added: EMPF, then ZEILE.
    rows.appendRow({QStringLiteral("A"), QStringLiteral("A Zeile 1")});
    for (int i = 1; i <= zeilenB; ++i)
        rows.appendRow({QStringLiteral("B"), QStringLiteral("B Zeile %1").arg(i)});
    rows.appendRow({QStringLiteral("C"), QStringLiteral("C Zeile 1")});
    rows.first();
}

QStringList pageLines(const PageSet& pages, int pageIndex)
{
    QStringList lines;
    for (const PageItem& item : pages.pages.at(pageIndex).items)
        if (item.kind == PageItem::Kind::Text)
            lines << item.lines;
    return lines;
}

QStringList allLines(const PageSet& pages)
{
    QStringList lines;
    for (int i = 0; i < pages.pageCount(); ++i)
        lines << pageLines(pages, i);
    return lines;
}

const PageItem* findText(const PageSet& pages, int pageIndex, const QString& text)
{
    // Compares the first line in full, not a part of it. The result points into the given pages
    // and is valid only as long as they are.
    for (const PageItem& item : pages.pages.at(pageIndex).items)
        if (item.kind == PageItem::Kind::Text && !item.lines.isEmpty() && item.lines.front() == text)
            return &item;
    return nullptr;
}

} // namespace kovaro::reports::test
