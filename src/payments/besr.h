#pragma once

// The computed parts of a Swiss inpayment slip (orange slip with reference number and coding line,
// red slip without): reference number, participant number, amount code and coding line.

#include "foundation/money.h"

#include <QString>

namespace kovaro {

/// KOVA.INI [Voreinstellungen]: orange or red slip, amount printed, LOC number printed.
struct BesrSettings
{
    bool orange = true;     ///< ZahlscheinOrange
    bool withAmount = true; ///< ZahlscheinBetrag
    bool loc = false;       ///< ZahlscheinLOC

    [[nodiscard]] static BesrSettings read();
};

/// The check digit of the ESR procedure, recursive modulo 10. Throws ConversionError for a text that
/// holds anything but digits.
[[nodiscard]] int BesrPruefziffer(const QString& digits);

/// An account or participant text with blanks and dashes removed.
[[nodiscard]] QString BesrDigits(const QString& text);

/// Empty when the creditor's account and participant texts hold only digits, blanks and dashes;
/// otherwise the message that refuses the printout, naming the creditor account.
[[nodiscard]] QString BesrTextRefusal(const QString& konto, const QString& participant);

/// The 27-digit reference: the account digits filled with zeros on the right to 26 (longer accounts
/// keep their first 26 digits), then the check digit.
[[nodiscard]] QString BesrReference(const QString& kontoDigits);
/// The reference in groups of 2, 5, 5, 5, 5 and 5 digits separated by blanks.
[[nodiscard]] QString BesrReferenceGrouped(const QString& reference);
/// Nine digits: zeros go after the first two digits ("0118527" -> "010018527"); longer texts stay.
[[nodiscard]] QString BesrParticipantNumber(const QString& participantDigits);
/// "01" + ten amount digits + check digit + ">", or "042>" without a printed amount.
[[nodiscard]] QString BesrAmountCode(Money amount, bool withAmount);

/// What one slip prints beside the stored texts.
struct BesrSlip
{
    QString reference;        ///< 27 digits (orange slip)
    QString referenceGrouped; ///< lblCodeOben, lblCodeLinks1 (orange slip)
    QString participant;      ///< nine digits
    QString francs;           ///< empty without a printed amount
    QString rappen;
    QString loc;              ///< "609", "105" or empty
    QString codingLine;       ///< lblCodeUnten (orange slip)
    QString redCode;          ///< lblRotCode1 and lblRotCode2 (red slip)
};

/// Computes a slip. Throws ConversionError when a text holds other characters than digits, blanks and
/// dashes (check with BesrTextRefusal before printing).
[[nodiscard]] BesrSlip ComputeBesrSlip(const QString& konto, const QString& participant, Money amount,
                                       const BesrSettings& settings);

} // namespace kovaro
