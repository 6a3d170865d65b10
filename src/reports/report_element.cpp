#include "reports/report_element.h"

#include "reports/report_layout.h"

namespace kovaro::reports {

QFont ReportFont::toQFont() const
{
    QFont f(family.isEmpty() ? QString::fromLatin1(ReportLayout::kDefaultFontFamily) : family);
    f.setPointSizeF(size > 0 ? size : 10);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strikeOut);
    // Layout and output measure the same glyph widths on every device.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    return f;
}

} // namespace kovaro::reports
