/*
 * Splits the leading format characters off a cell text and reads numbers written with German
 * separators.
 */
#include "foundation/grid_cell_codes.h"

namespace kovaro {

CellFormat ParseCellFormat(const QString& cellText)
{
    CellFormat f;
    qsizetype i = 0;
    // Ends at the first character that is no code; the same characters further on stay in the
    // text. A thick line wins over a thin one in either order.
    for (; i < cellText.size(); ++i) {
        const QChar c = cellText[i];
        if (c == cell_code::SilverBackground)
            f.silver = true;
        else if (c == cell_code::Underlined)
            f.underlined = true;
        else if (c == cell_code::ThickTopLine)
            f.topLine = 2;
        else if (c == cell_code::ThinTopLine)
            f.topLine = std::max(f.topLine, 1);
        else if (c == cell_code::Bold)
            f.bold = true;
        else if (c == cell_code::RowLeft)
            f.rowLeft = true;
        else if (c == cell_code::Standard)
            f.standard = true;
        else if (c == cell_code::RowCentre)
            f.rowCentre = true;
        else
            break;
    }
    f.text = cellText.mid(i);
    return f;
}

bool CellNumber(const QString& text, double* value)
{
    if (!text.contains(u','))
        return false;
    QString t = text.trimmed();
    // The dots must go before the comma becomes one: "1.234,50" gives "1234.50". A second comma
    // makes the conversion fail.
    t.remove(u'.');
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

} // namespace kovaro
