#pragma once

#include "reports/report_element.h"

#include <functional>
#include <vector>

namespace kovaro::reports {

enum class BandType { Title, PageHeader, ColumnHeader, Detail, SubDetail, GroupHeader, GroupFooter, Summary, PageFooter, Child };

class ReportBand;
/// Runs before a band prints, for every row; clearing `print` skips the band for this row.
using BeforePrintHook = std::function<void(ReportBand& band, bool& print)>;
/// Runs after a band was handled; `printed` tells whether it printed.
using AfterPrintHook = std::function<void(ReportBand& band, bool printed)>;

/// A band of a layout: a strip of elements printed once (title, summary), per page (headers,
/// footers), per row of a dataset (detail, sub-detail), per group, or right after another band (child).
///
/// Structure: a group header belongs to a data band (`master`, empty = the detail band), starts
/// whenever its `expression` changes (an empty expression: once around all rows) and closes with
/// its `footer` band. A sub-detail runs over its own `dataset` after each row of its `master` data
/// band (a caller's hook re-opens that dataset per master row), or each time its `master` group
/// footer printed. A child band prints after its
/// `parent` whenever the parent printed.
class ReportBand
{
public:
    QString name;
    BandType type = BandType::Detail;
    double height = 10; ///< millimetres at design time
    bool mayStretch = false;
    bool enabled = true;       ///< the print flag
    bool forceNewPage = false; ///< starts on a new page unless the page holds nothing yet
    /// Starts a letter of its own (one per recipient): a new page whose page number is 1 again, and
    /// the page count is that letter's.
    bool startsLetter = false;
    bool printIfEmpty = false; ///< sub-detail: its group headers and footers print without rows
    QString dataset;
    QString master;
    QString expression;
    QString footer;
    QString parent;
    std::vector<ReportElement> elements;

    BeforePrintHook beforePrint;
    AfterPrintHook afterPrint;

    /// Element by name without regard to case; nullptr when missing.
    [[nodiscard]] ReportElement* element(const QString& elementName);
    [[nodiscard]] const ReportElement* element(const QString& elementName) const;

    [[nodiscard]] bool isDataBand() const { return type == BandType::Detail || type == BandType::SubDetail; }
};

} // namespace kovaro::reports
