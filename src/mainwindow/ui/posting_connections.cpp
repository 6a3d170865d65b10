#include "mainwindow/ui/posting_connections.h"

#include "association/ui/ruecklagen_assistent.h"
#include "bookkeeping/ui/buchen_befehle.h"
#include "bookkeeping/ui/buchen_dlg.h"

namespace kovaro {

void ConnectBuchenDialoge(TMain&)
{
    // The posting dialog calls this once when it is made; what was installed before keeps running.
    std::function<void(TBuchenDlg&)> vorher = BuchenDlgErweitern();
    BuchenDlgErweitern() = [vorher](TBuchenDlg& buchen) {
        if (vorher)
            vorher(buchen);
        RuecklagenAssistentEinrichten(buchen);
    };
}

} // namespace kovaro
