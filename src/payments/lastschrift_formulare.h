#pragma once

// The printed outputs of the direct-debit run beside the list: the pre-printed A4 direct-debit form
// (`TLastForm`) and, in Switzerland, the inpayment slip (`TBESRForm`), one page per debit of the
// lower list, as pages of the report engine.

#include "payments/besr.h"
#include "payments/lastschrift_lauf.h"

#include <memory>

namespace kovaro {

namespace reports {
class PageSet;
}

/// Millimetres of a pre-printed form's bands as the forms convert them: 3.8 pixels per millimetre,
/// rounded to whole pixels.
[[nodiscard]] double LastFormMillimeter(double mm);

/// The font of code lines, amounts and participant numbers on the slips (Debian's fonts-ocr-b).
inline const QString kBesrOcrFont = QStringLiteral("OCR B");

/// `TLastForm`: one page per debit; the form starts (`druckrand` + 105) mm from the top and
/// `druckrandLinks` + 10 mm from the left. The text-key label shows "04" for setting 0, "05" for 1
/// and nothing for 2. nullptr and a message when the pages cannot be made.
[[nodiscard]] std::shared_ptr<reports::PageSet> LastFormSeiten(const std::vector<Lastschrift>& unten, int textKey,
                                                               double druckrand, double druckrandLinks,
                                                               QString* error = nullptr);

/// `TBESRForm`: one page per debit with the slip in the lower third. The creditor's texts must pass
/// BesrTextRefusal first (otherwise ConversionError).
[[nodiscard]] std::shared_ptr<reports::PageSet> BesrFormSeiten(const std::vector<Lastschrift>& unten,
                                                               const BesrSettings& settings, QString* error = nullptr);

/// The refusal of the first creditor of the list whose texts hold other characters; empty when none.
[[nodiscard]] QString BesrFormVerweigerung(const std::vector<Lastschrift>& unten);

} // namespace kovaro
