#pragma once

#include <QString>

namespace kovaro {

/// Longer than any column a list searches, so cutting a longer search text changes no result.
inline constexpr int kMaxSuchText = 255;

/// The condition "the search parameter occurs in the expression", whatever the case of either:
/// the text travels as the parameter `param` and is compared as it is, so quotes, "%" and "_"
/// are plain characters. `ausdruck` is a column expression of the program's own.
[[nodiscard]] inline QString TextEnthalten(const QString& param, const QString& ausdruck)
{
    return QStringLiteral("POSITION(UPPER(CAST(:%1 AS VARCHAR(%2) CHARACTER SET UTF8)) IN %3) > 0").arg(param).arg(kMaxSuchText).arg(ausdruck);
}

} // namespace kovaro
