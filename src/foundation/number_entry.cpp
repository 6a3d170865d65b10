/*
 * Decides key by key what a number edit accepts and turns the finished text into a value.
 * NumberKeyAllowed builds the text the key would produce and lets inRange judge it.
 * ParseNumberText is more lenient: it skips foreign characters, so "1.234,50" reads as 1234.5.
 */
#include "foundation/number_entry.h"

#include <algorithm>

namespace kovaro {

namespace {

/// The resulting text lies in the kind's range (a lone "-" passes).
bool inRange(TNumberEditType type, const QString& text)
{
    // A lone "-" has to pass, or no negative number could be begun.
    if (type == floatingpointvalue || text == u"-")
        return true;
    const bool negative = text.startsWith(u'-');
    const QString digits = negative ? text.mid(1) : text;
    // Counts characters, so leading zeros use up the limit: "00000000001" is refused although its
    // value is 1.
    if (type == longintvalue && digits.size() > 10)
        return false;
    bool ok = false;
    const qlonglong magnitude = digits.toLongLong(&ok);
    if (!ok)
        return false;
    switch (type) {
    case integervalue:
        // The magnitude carries no sign, so the negative limit is one higher: "-32768" passes,
        // "32768" does not.
        return negative ? magnitude <= 32768 : magnitude <= 32767;
    case longintvalue:
        return negative ? magnitude <= 2147483648LL : magnitude <= 2147483647LL;
    case wordvalue:
        return !negative && magnitude <= 65535;
    default:
        return true;
    }
}

} // namespace

QString DefaultNumberDisplayFormat(TNumberEditType type)
{
    return type == floatingpointvalue ? QStringLiteral(",0.00") : QStringLiteral("0;-0");
}

bool NumberKeyAllowed(TNumberEditType type, const QString& text, int selStart, int selLength, QChar key)
{
    selStart = std::clamp(selStart, 0, int(text.size()));
    selLength = std::clamp(selLength, 0, int(text.size()) - selStart);
    const bool isDigit = key >= u'0' && key <= u'9';
    const bool isMinus = key == u'-';
    const bool isSeparator = key == NumberDecimalSeparator;
    const bool allowed = isDigit || (isMinus && type != wordvalue) || (isSeparator && type == floatingpointvalue);
    if (!allowed)
        return false;

    const QString selection = text.mid(selStart, selLength);
    const QString result = text.left(selStart) + key + text.mid(selStart + selLength);
    if (isMinus && (selStart != 0 || result.count(u'-') > 1))
        return false;
    // A comma may be typed over the existing one: in "1,5" with ",5" selected the result is "1,".
    if (isSeparator && text.contains(NumberDecimalSeparator) && !selection.contains(NumberDecimalSeparator))
        return false;
    // Typing 1 before "-5" would give "1-5". With the "-" selected the digit replaces it and is
    // allowed.
    if (isDigit && text.startsWith(u'-') && selStart == 0 && selLength == 0)
        return false;
    return inRange(type, result);
}

std::optional<double> ParseNumberText(const QString& text)
{
    // The sign is taken from the full text because the loop below drops it: "(12,50)" gives -12.5.
    const bool negative = text.contains(u'-') || text.contains(u'(');
    QString rest;
    for (const QChar c : text)
        if ((c >= u'0' && c <= u'9') || c == NumberDecimalSeparator)
            rest += c;
    if (rest.isEmpty())
        return 0.0;
    rest.replace(NumberDecimalSeparator, u'.');
    bool ok = false;
    const double value = rest.toDouble(&ok);
    // Reached by a lone comma or by several, as in "1,2,3".
    if (!ok)
        return std::nullopt;
    return negative ? -value : value;
}

} // namespace kovaro
