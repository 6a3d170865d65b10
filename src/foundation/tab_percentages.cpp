/*
 * Converts tab positions between text and a fixed array. Parsing enforces strictly rising values,
 * so formatting can take a zero after the first slot as the end.
 */
#include "foundation/tab_percentages.h"

#include <QRegularExpression>
#include <QStringList>

namespace kovaro {

TabPercentageList ParseTabPercentages(const QString& text)
{
    TabPercentageList values{};
    QString t = text;
    t.replace(QRegularExpression(QStringLiteral("[\\x00-\\x1f]")), QStringLiteral(" "));
    const QStringList parts = t.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
    // Starting below the range lets 0 pass as the first value.
    int previous = -1;
    // Entries after the tenth are dropped unchecked.
    for (int i = 0; i < parts.size() && i < int(values.size()); ++i) {
        bool ok = false;
        const int v = parts[i].toInt(&ok);
        if (!ok)
            throw EOrderException(QStringLiteral("'%1' is not a valid tab percentage value").arg(parts[i]).toStdString());
        if (v < 0 || v > 200)
            throw EOrderException("Tab percentage values must be between 0 and 200");
        if (v <= previous)
            throw EOrderException("Tab percentage values must be in increasing order");
        values[size_t(i)] = v;
        previous = v;
    }
    return values;
}

QString FormatTabPercentages(const TabPercentageList& values)
{
    QStringList parts;
    for (size_t i = 0; i < values.size(); ++i) {
        // A 0 in the first slot is kept: "0, 30" comes back unchanged, and an empty list gives
        // "0".
        if (i > 0 && values[i] == 0)
            break;
        parts << QString::number(values[i]);
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace kovaro
