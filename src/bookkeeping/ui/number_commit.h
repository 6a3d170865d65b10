#pragma once

#include "foundation/number_entry.h"
#include "foundation/ui/number_edit.h"

namespace kovaro {

/// Takes a number edit's typed text into its value, as leaving the edit does: the small posting
/// dialogs save from their buttons, before the edit may have lost the focus.
inline double TakeNumber(TNumberEdit* edit)
{
    if (const std::optional<double> v = ParseNumberText(edit->text()))
        edit->SetValue(*v);
    return edit->Value();
}

} // namespace kovaro
