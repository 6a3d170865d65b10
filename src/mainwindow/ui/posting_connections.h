#pragma once

namespace kovaro {

class TMain;

/// Every posting dialog the program makes, whoever makes it, gets its reserve hand-overs: the
/// reserve posting wizard kept with the dialog, "&Rück&lagen" and the wizard for reserve postings
/// and online statement lines. Adds to what the dialogs already get.
void ConnectBuchenDialoge(TMain& main);

} // namespace kovaro
