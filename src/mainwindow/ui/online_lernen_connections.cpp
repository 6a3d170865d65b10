/*
 * Installs the posting dialog's extension hook, replacing its previous content; extensions that
 * chain to it must come later.
 */
#include "mainwindow/ui/online_lernen_connections.h"

#include "bookkeeping/ui/buchen_befehle.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "payments/ui/onl_bonrknr_zu_dlg.h"

namespace kovaro {

void ConnectOnlineLernen(TMain&)
{
    BuchenDlgErweitern() = [](TBuchenDlg& buchen) { OnlineLernenEinrichten(buchen); };
}

} // namespace kovaro
