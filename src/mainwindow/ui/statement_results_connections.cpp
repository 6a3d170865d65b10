/*
 * Fills one call site of the settlement page; the stored lambda keeps a reference to `main`.
 */
#include "mainwindow/ui/statement_results_connections.h"

#include "mainwindow/ui/main_form.h"
#include "payments/ui/zahlungs_befehle.h"

namespace kovaro {

void ConnectGuthabenNachzahlungen(TMain& main)
{
    main.callSites.Abrechnung.GuthabenNachzahlungen = [&main] { GuthabenNachzahlungenZeigen(&main); };
}

} // namespace kovaro
