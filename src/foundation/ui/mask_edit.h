#pragma once

#include "foundation/ui/enter_edit.h"

namespace kovaro {

/// Gives `edit` an edit mask ("999 999 99;_", "99.99.9999;_"; none when empty). A click into the
/// field while nothing is entered puts the caret at the first free position: Qt would leave it where
/// the click landed, and the digits typed next would leave the first places blank ("_86 055 59").
void SetEditMask(QLineEdit* edit, const QString& mask);

/// No letter or digit entered in `edit`: only its mask's separators and blanks.
[[nodiscard]] bool MaskeLeer(const QLineEdit* edit);

/// A single-line edit with an edit mask (SetEditMask); Enter moves on.
class TMaskEdit : public TEnterEdit
{
    Q_OBJECT
public:
    explicit TMaskEdit(QWidget* parent = nullptr, const QString& mask = {});
};

} // namespace kovaro
