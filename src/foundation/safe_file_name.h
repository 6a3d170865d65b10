#pragma once

#include <QString>

namespace kovaro {

/// A text made fit to be a file name: characters below code 32 and " * . / : < > ? \ | are dropped;
/// "unbenannt" when nothing is left.
[[nodiscard]] QString SafeFileName(const QString& text);

} // namespace kovaro
