#pragma once

class QWidget;

namespace kovaro {

/// Enter (or Return) in `feld` moves the focus on to the next control instead of reaching the
/// window's default button.
void EnterGehtWeiter(QWidget* feld);

} // namespace kovaro
