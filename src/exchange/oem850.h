#pragma once

#include <QByteArray>
#include <QStringView>

namespace kovaro {

/// The text in the OEM code page 850 of German DOS, as the DATEV data carrier expects it ("ä" is
/// 0x84). A character the code page lacks becomes "?".
[[nodiscard]] QByteArray ToOem850(QStringView text);

/// The text in the Windows ANSI code page 1252; a character it lacks becomes "?".
[[nodiscard]] QByteArray ToAnsi1252(QStringView text);

} // namespace kovaro
