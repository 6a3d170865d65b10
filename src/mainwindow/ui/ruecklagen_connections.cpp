/*
 * Installs two handlers: one opens the reserve positions over the main window, the other lets the
 * payment editor ask for a reserve account.
 */
#include "mainwindow/ui/ruecklagen_connections.h"

#include "association/ui/rueck_b_kto_dlg.h"
#include "association/ui/rueck_lis_dlg.h"
#include "mainwindow/ui/main_form.h"
#include "payments/ui/zt_edit_dlg.h"

#include <QApplication>

namespace kovaro {

namespace {

/// The reserve bank accounts of a position in selection mode: the chosen account, or nothing.
std::optional<ZTRuecklagenKonto> ruecklagenKontoWaehlen(int onr, int rlpos, const QString& titel)
{
    TRueckBKtoDlg dlg(QApplication::activeWindow());
    dlg.Haus = onr;
    dlg.RueckPos = rlpos;
    dlg.AuswahlModus = true;
    dlg.setWindowTitle(titel);
    // An accepted dialog with a negative `Nr` counts as no choice, just like a cancelled one.
    if (dlg.exec() != QDialog::Accepted || dlg.Nr < 0)
        return std::nullopt;
    return ZTRuecklagenKonto{dlg.Knr, dlg.Konto, dlg.Blz, dlg.Bank};
}

} // namespace

void ConnectRuecklagen(TMain& main)
{
    main.callSites.Ruecklagenpositionen = [&main] {
        TRueckLisDlg dlg(&main);
        dlg.exec();
    };
    // This hook is static and knows no main window, hence the active window as parent above.
    TZTEditDlg::StandardRuecklagenKontoWaehlen() = ruecklagenKontoWaehlen;
}

} // namespace kovaro
