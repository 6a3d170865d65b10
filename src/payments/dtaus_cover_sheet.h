#pragma once

#include "foundation/money.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace kovaro::reports {
class PageSet;
class PrintTarget;
} // namespace kovaro::reports

namespace kovaro {

/// The shipped layout of the cover sheet (report kind "TDTABForm").
inline constexpr int kDtausCoverSheetReportNr = 550;

/// The data-carrier cover sheet (`TDTABForm`) of one logical file: what the bank checks the file
/// against when it is handed in.
struct DtausCoverSheet
{
    bool isCredit = true; ///< transfer or direct-debit captions
    QString fileName = QStringLiteral("DTAUS1"); ///< the file the sheet goes with
    QString bankName;
    QString date;         ///< as the dialog shows it
    int count = 0;
    Money sum;
    int64_t kontoSum = 0;
    int64_t blzSum = 0;
    QString blz;
    QString konto;
    QString holder;       ///< holder line 1 and the sender
    QString holderLine2;  ///< street and town

    /// Street + ", " + town, empty when both are empty.
    [[nodiscard]] static QString addressLine(const QString& street, const QString& town);
};

/// The cover sheet's page, from the shipped layout; nullptr and a message when it cannot be made.
[[nodiscard]] std::shared_ptr<reports::PageSet> DtausCoverSheetPages(const DtausCoverSheet& sheet,
                                                                     QString* error = nullptr);

/// Prints the cover sheet at once, without preview.
bool PrintDtausCoverSheet(const DtausCoverSheet& sheet, reports::PrintTarget& printer, QString* error = nullptr);

} // namespace kovaro
