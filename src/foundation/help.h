#pragma once

#include <functional>

namespace kovaro {

/// Opens the help page of a topic number (the "&Hilfe" buttons and F1). The help pages install the
/// handler; until then a help button does nothing, as in the message boxes.
void setHelpHandler(std::function<void(int topic)> handler);
void showHelpTopic(int topic);

} // namespace kovaro
