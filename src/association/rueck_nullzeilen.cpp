/*
 * Works on the layout in place, band by band, in two passes: the first collects the vertical
 * ranges of enabled elements that print a zero figure, the second switches off every enabled
 * element whose centre lies in one of them. Ranges are never carried from one band to the next.
 */
#include "association/rueck_nullzeilen.h"

#include "reports/report_layout.h"

#include <QRegularExpression>

#include <vector>

namespace kovaro {

namespace {

/// Whether `element` prints `column` of the position's data set (not a longer name such as ZUF_SOLL).
bool druckt(const reports::ReportElement& element, const QString& dataset, const QString& column)
{
    // A field element that names no data set counts as one of the position's data set.
    if (element.field.compare(column, Qt::CaseInsensitive) == 0 &&
        (element.dataset.isEmpty() || element.dataset.compare(dataset, Qt::CaseInsensitive) == 0))
        return true;
    if (element.expression.isEmpty())
        return false;
    // With data set `POS` and column `ZUF`, `POS.ZUF * 2` matches, but `POS.ZUF_SOLL` does not,
    // because an underscore is a word character and leaves no boundary after `ZUF`.
    const QRegularExpression name(QStringLiteral("\\b%1\\.%2\\b(?!_)").arg(QRegularExpression::escape(dataset), column),
                                  QRegularExpression::CaseInsensitiveOption);
    return name.match(element.expression).hasMatch();
}

} // namespace

int RueckLNullzeilenAusblenden(reports::ReportLayout& layout, const QString& positionDataset, const Money& zuf,
                               const Money& entn)
{
    QStringList spalten;
    if (zuf.isZero())
        spalten << QStringLiteral("ZUF");
    if (entn.isZero())
        spalten << QStringLiteral("ENTN");
    int aus = 0;
    for (reports::ReportBand& band : layout.bands) {
        // The lines of this band that print a figure of zero, as vertical ranges.
        std::vector<std::pair<double, double>> zeilen;
        for (const reports::ReportElement& e : band.elements)
            for (const QString& spalte : spalten)
                if (e.enabled && druckt(e, positionDataset, spalte))
                    zeilen.emplace_back(e.geometry.top(), e.geometry.bottom());
        if (zeilen.empty())
            continue;
        for (reports::ReportElement& e : band.elements) {
            if (!e.enabled)
                continue;
            // The centre decides, bounds included: for a range of 10 to 20, a caption from 12 to
            // 18 (centre 15) goes, while an element from 18 to 30 (centre 24) stays.
            const double mitte = e.geometry.center().y();
            for (const auto& [oben, unten] : zeilen) {
                if (mitte >= oben && mitte <= unten) {
                    e.enabled = false;
                    ++aus;
                    break;
                }
            }
        }
    }
    return aus;
}

} // namespace kovaro
