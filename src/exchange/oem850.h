#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace kovaro {

/// The text in the OEM code page 850 of German DOS, as the DATEV data carrier expects it ("ä" is
/// 0x84). A character the code page lacks becomes "?".
[[nodiscard]] QByteArray ToOem850(QStringView text);

/// The text in the Windows ANSI code page 1252; a character it lacks becomes "?".
[[nodiscard]] QByteArray ToAnsi1252(QStringView text);

/// Bytes of code page 850 as text (0x84 is "ä"); the same table as ToOem850, read the other way,
/// so both are inverse on every byte.
[[nodiscard]] QString FromOem850(QByteArrayView bytes);

/// Bytes of the Windows ANSI code page 1252 as text; the five bytes it leaves unused stay the
/// control characters of their numbers.
[[nodiscard]] QString FromAnsi1252(QByteArrayView bytes);

} // namespace kovaro
