#pragma once

#include <functional>

namespace kovaro {

/// Opens the help page of a topic number (the "&Hilfe" buttons and F1). The help pages install the
/// handler; without one the user is told that no help is installed for the topic.
void setHelpHandler(std::function<void(int topic)> handler);
void showHelpTopic(int topic);
/// Tells the user that no help is installed for the topic (what a help command does without a page).
void showNoHelpMessage(int topic);

} // namespace kovaro
