#pragma once

#include <QString>

namespace kovaro {

enum class PortalRichtung { Verschluesseln, Entschluesseln };

/// The program's own keyed character scrambler for the portal account id (`TVars.DescramblePortalId`):
/// each printable ASCII character is moved within that range by a step drawn from the key and its
/// position, so the result has the length of the text and the other direction gives the text back.
/// It hides the id from a casual look at the settings row; it is no encryption. Throws
/// std::invalid_argument for a key below 1 or a character outside the printable ASCII range.
[[nodiscard]] QString DescramblePortalId(const QString& text, int schluessel, PortalRichtung richtung);

} // namespace kovaro
