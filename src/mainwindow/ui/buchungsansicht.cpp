// The postings view of the main window. Until the view is built, reloading and switching it do
// nothing: there is nothing on screen that could be stale.
#include "mainwindow/ui/main_form.h"

#include "mainwindow/ui/stammdaten_form.h"

namespace kovaro {

void TMain::RefreshBuchungsansicht() {}

void TMain::SwitchBuchansicht() {}

} // namespace kovaro
