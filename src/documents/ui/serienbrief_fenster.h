#pragma once

#include <QList>

#include <optional>

namespace kovaro {

/// The contacts the windows show for a letter to contacts: the contact of an open contact record
/// dialog, else the marked rows of the contact list while it shows; nothing when neither shows
/// (the merge grid then reads the contacts itself).
[[nodiscard]] std::optional<QList<int>> SerienbriefKontakteDerFenster();

} // namespace kovaro
