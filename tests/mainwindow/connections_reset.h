#pragma once

#include "association/ui/rap_list_dlg.h"
#include "exchange/ui/sonstiges_form.h"
#include "mainwindow/ui/masterdata_connections.h"
#include "mainwindow/ui/sollstellung_connections.h"
#include "mainwindow/ui/unit_connections.h"
#include "mainwindow/versions_import.h"
#include "reports/ui/listen_form.h"

namespace kovaro::test {

/// Forgets the call sites that `ConnectMainWindow` pointed at a main window that is gone.
inline void VerbindungenLoesen()
{
    unitCallSites() = {};
    sollstellungCallSites() = {};
    masterDataCallSites() = {};
    ListenCallSites().BankAuswaehlen = nullptr;
    ListenCallSites().KontoAuswaehlen = nullptr;
    sonstigesAufrufe() = {};
    versionsImportAufrufe() = {};
    RapListCallSites() = {};
}

} // namespace kovaro::test
