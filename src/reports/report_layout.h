#pragma once

// The stored layout format (column QRREPORT.REPORT): a JSON document in UTF-8, non-ASCII characters
// written as they are (a text replacement over the stored layouts, such as the currency change, finds
// "#,##0.00 €" literally). Lengths are millimetres, font sizes points. It holds no SQL and no scripts:
// a layout names datasets that the caller registers for the run. Keys that are missing take the
// defaults shown.
//
// {
//   "format": "kovaro-report", "version": 1,
//   "title": "Journal",
//   "page": { "paper": "A4",                  // A3, A4, A5, Letter, Legal, or Custom with
//             "width": 210, "height": 297,     //   width and height (portrait measures)
//             "orientation": "portrait",       // or "landscape"
//             "margins": { "left": 10, "top": 10, "right": 10, "bottom": 10 },
//             "columns": 1, "columnSpacing": 0 },
//   "font": { "family": "DejaVu Sans", "size": 10 },   // default of every element
//   "printIfEmpty": true,                      // print title, headers and summary without rows
//   "bands": [                                 // in print order within their kind
//     { "name": "BAND2",
//       "type": "detail",  // title, pageHeader, columnHeader, detail, subDetail, groupHeader,
//                          // groupFooter, summary, pageFooter, child
//       "height": 5, "mayStretch": false, "enabled": true, "forceNewPage": false,
//       "startsLetter": false,                 // a letter of its own: pages numbered 1..n again
//       "dataset": "JournalIBQuery",           // detail, subDetail
//       "master": "BAND2",                     // groupHeader, subDetail: the data band (default detail)
//       "expression": "JournalIBQuery.KNR",    // groupHeader: a new group starts when it changes
//       "footer": "GF1",                       // groupHeader: its footer band
//       "parent": "BAND2",                     // child: printed after this band
//       "printIfEmpty": false,                 // subDetail: its headers and footers without rows
//       "elements": [
//         { "name": "Betrag",
//           "type": "field",   // label, field, expression, system, line, rectangle, picture
//           "left": 150, "top": 0, "width": 30, "height": 5,
//           "font": { "family": "DejaVu Sans", "size": 9, "bold": false, "italic": false,
//                     "underline": false, "strikeOut": false },   // missing keys: layout font
//           "color": "#000000",
//           "alignment": "right",               // left, center, right
//           "autoSize": false, "wordWrap": false, "stretch": false, "enabled": true,
//           "text": "Seite ",                   // label caption, text before system data
//           "dataset": "JournalIBQuery", "field": "BETRAG",   // field, picture from a field
//           "expression": "SUM(JournalIBQuery.BETRAG)",       // expression
//           "mask": "#,##0.00",                 // field, expression
//           "data": "pageNumber",               // system: pageNumber, pageCount, date, time,
//                                               //   dateTime, detailNumber
//           "aggregateBand": "BAND2",           // rows counted by SUM/COUNT/MIN/MAX/AVERAGE
//           "resetAfterPrint": true,            // aggregates restart after printing (group/page sums)
//           "direction": "horizontal",          // line: horizontal, vertical, diagonalDown, diagonalUp
//           "penWidth": 0.2, "fill": "#e0e0e0", // line and rectangle
//           "image": "<base64 PNG>", "imageMode": "fit" } ] } ] }   // picture: fit or stretch

#include "reports/report_band.h"

#include <QPageLayout>
#include <QSizeF>

#include <optional>
#include <vector>

namespace kovaro::reports {

/// Paper, orientation, margins and columns of a layout; millimetres.
struct PageSetup
{
    QString paper = QStringLiteral("A4");
    double width = 210; ///< portrait width (Custom paper; set from the paper otherwise)
    double height = 297;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    double marginLeft = 10;
    double marginTop = 10;
    double marginRight = 10;
    double marginBottom = 10;
    int columns = 1;
    double columnSpacing = 0;

    /// Page size as printed (landscape swaps width and height).
    [[nodiscard]] QSizeF orientedSize() const;
};

/// A report layout: page set-up and bands with their elements, loaded from and written to the stored
/// text format above. Callers adapt a loaded layout by element and band names, which are found
/// without regard to case; setters on a name the layout lacks change nothing.
class ReportLayout
{
public:
    static constexpr auto kDefaultFontFamily = "DejaVu Sans";

    /// Reads a stored layout; nullopt and a message when the text is no layout.
    [[nodiscard]] static std::optional<ReportLayout> fromJson(const QByteArray& text, QString* error = nullptr);
    [[nodiscard]] QByteArray toJson() const;

    QString title;
    PageSetup page;
    ReportFont font{QString::fromLatin1(kDefaultFontFamily), 10};
    bool printIfEmpty = true;
    std::vector<ReportBand> bands;

    [[nodiscard]] ReportBand* band(const QString& name);
    [[nodiscard]] const ReportBand* band(const QString& name) const;
    [[nodiscard]] bool hasBand(const QString& name) const { return band(name) != nullptr; }
    /// Element of any band by name; nullptr when missing.
    [[nodiscard]] ReportElement* element(const QString& name);
    [[nodiscard]] const ReportElement* element(const QString& name) const;
    [[nodiscard]] bool hasElement(const QString& name) const { return element(name) != nullptr; }
    /// The first band of a type; nullptr when there is none.
    [[nodiscard]] ReportBand* firstBand(BandType type);

    // Each returns whether the name was found.
    bool setCaption(const QString& element, const QString& text);
    bool setExpression(const QString& element, const QString& expression);
    /// Binds a data field; an empty dataset keeps the element's dataset.
    bool setDataField(const QString& element, const QString& field, const QString& dataset = QString());
    bool setMask(const QString& element, const QString& mask);
    /// The print flag of an element or, when no element has the name, of a band.
    bool setEnabled(const QString& name, bool enabled);
    bool setBeforePrint(const QString& band, BeforePrintHook hook);
    bool setAfterPrint(const QString& band, AfterPrintHook hook);

    /// The page being prepared while a report runs (for band hooks); 0 outside a run.
    [[nodiscard]] int pageNumber() const { return m_pageNumber; }
    void setPageNumber(int page) { m_pageNumber = page; }

private:
    int m_pageNumber = 0;
};

} // namespace kovaro::reports
