/*
 * Turns the bank texts and open amount of a creditor into the strings an inpayment slip prints,
 * orange or red. The account and participant texts are first stripped of blanks and dashes and
 * tested for digits; padding, check digits and the coding line then build on the stripped texts. A
 * caller runs the refusal test first, because the computation throws on the same texts that test
 * refuses. No state is kept between slips.
 */
#include "payments/besr.h"

#include "foundation/numbers.h"
#include "foundation/settings.h"

#include <algorithm>

namespace kovaro {

namespace {

// Compares with '0' to '9' itself, as QChar's own digit test would also accept digits of other
// scripts. An empty text passes.
bool onlyDigits(const QString& text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString checkedDigits(const QString& text)
{
    const QString digits = BesrDigits(text);
    // The test runs on the stripped text, but the error carries the text as it was stored.
    if (!onlyDigits(digits))
        throw ConversionError::notANumber(text);
    return digits;
}

} // namespace

BesrSettings BesrSettings::read()
{
    const IniFile ini = kovaIni();
    const QString section = QStringLiteral("Voreinstellungen");
    BesrSettings s;
    s.orange = ini.ReadBool(section, QStringLiteral("ZahlscheinOrange"), true);
    s.withAmount = ini.ReadBool(section, QStringLiteral("ZahlscheinBetrag"), true);
    s.loc = ini.ReadBool(section, QStringLiteral("ZahlscheinLOC"), false);
    return s;
}

int BesrPruefziffer(const QString& digits)
{
    static constexpr int table[10] = {0, 9, 4, 6, 8, 2, 7, 1, 3, 5};
    if (!onlyDigits(digits))
        throw ConversionError::notANumber(digits);
    int carry = 0;
    // Each digit is added to the carry and the table gives the next carry, so the order of the
    // digits counts. For "04" the carry goes 0, then table[4] = 8, and the result is 10 - 8 = 2,
    // the last digit of the fixed code "042>".
    for (const QChar c : digits)
        carry = table[(carry + c.digitValue()) % 10];
    // The second modulo turns the 10 that a carry of 0 would give into 0.
    return (10 - carry) % 10;
}

QString BesrDigits(const QString& text)
{
    QString out = text;
    out.remove(u' ');
    out.remove(u'-');
    return out;
}

QString BesrTextRefusal(const QString& konto, const QString& participant)
{
    if (onlyDigits(BesrDigits(konto)) && onlyDigits(BesrDigits(participant)))
        return QString();
    return QStringLiteral("Das Gläubigerkonto \"%1\" (Teilnehmernummer \"%2\") enthält andere Zeichen als Ziffern, "
                          "Leerzeichen und Bindestriche. Bitte korrigieren Sie das Bankkonto; es wurde kein "
                          "Einzahlungsschein gedruckt.")
        .arg(konto, participant);
}

QString BesrReference(const QString& kontoDigits)
{
    const QString base = kontoDigits.left(26).leftJustified(26, u'0');
    return base + QString::number(BesrPruefziffer(base));
}

QString BesrReferenceGrouped(const QString& reference)
{
    QString out = reference.left(2);
    for (int i = 2; i < reference.size(); i += 5)
        out += u' ' + reference.mid(i, 5);
    return out;
}

QString BesrParticipantNumber(const QString& participantDigits)
{
    QString out = participantDigits;
    // The position is capped by the length, so a text of one digit gets its zeros behind that
    // digit: "5" becomes "500000000". At nine digits the inserted text is empty.
    if (out.size() <= 9)
        out.insert(std::min<qsizetype>(2, out.size()), QString(9 - out.size(), u'0'));
    return out;
}

QString BesrAmountCode(Money amount, bool withAmount)
{
    if (!withAmount || amount.cents() <= 0)
        return QStringLiteral("042>");
    // 12.50 gives "010000001250" with check digit 5, so the code reads "0100000012505>".
    const QString digits = QStringLiteral("01") + QString::number(qlonglong(amount.cents())).rightJustified(10, u'0');
    return digits + QString::number(BesrPruefziffer(digits)) + u'>';
}

BesrSlip ComputeBesrSlip(const QString& konto, const QString& participant, Money amount, const BesrSettings& settings)
{
    const QString kontoDigits = checkedDigits(konto);
    const QString participantDigits = checkedDigits(participant);
    BesrSlip slip;
    slip.participant = BesrParticipantNumber(participantDigits);
    // A credit (negative open amount) has no place on a slip: it prints as a slip without amount.
    const bool printAmount = settings.withAmount && amount.cents() > 0;
    // Only positive amounts come here, so quotient and remainder have no sign: 12.05 prints as
    // "12" and "05".
    if (printAmount) {
        slip.francs = QString::number(qlonglong(amount.cents() / 100));
        slip.rappen = QString::number(qlonglong(amount.cents() % 100)).rightJustified(2, u'0');
    }
    if (settings.orange) {
        slip.loc = settings.loc ? QStringLiteral("609") : QString();
        slip.reference = BesrReference(kontoDigits);
        slip.referenceGrouped = BesrReferenceGrouped(slip.reference);
        // Takes printAmount, not the setting, so that the coding line and the printed amount
        // agree.
        slip.codingLine = BesrAmountCode(amount, printAmount) + slip.reference + QStringLiteral("+ ") +
                          slip.participant + u'>';
    } else {
        slip.loc = settings.loc ? QStringLiteral("105") : QString();
        slip.redCode = slip.participant + u'>';
    }
    return slip;
}

} // namespace kovaro
