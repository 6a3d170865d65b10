/*
 * Installs one global hook for letters: it copies the document and the prepared-data flag into a
 * new dialog, then starts it with the numbers of the `BriefKontext`. Nothing of the main window is
 * captured, so both entry points install the same handler.
 */
#include "mainwindow/ui/textverarbeitung_connections.h"

#include "documents/ui/an_wen_dlg.h"
#include "documents/ui/tv_was_dlg.h"
#include "mainwindow/ui/brief_connections.h"
#include "mainwindow/ui/main_form.h"

namespace kovaro {

void ConnectTextverarbeitung(TMain& main)
{
    (void)main;
    InstallExterneTextverarbeitung();
}

void InstallExterneTextverarbeitung()
{
    ExterneTextverarbeitungStart() = [](TAnWenDlg& anWen, const QString& pfad, const BriefKontext& brief) {
        TTVWasDlg dlg(&anWen, anWen.parentWidget());
        dlg.Dokument = brief.dokument;
        dlg.DatenquelleFertig = brief.datenVorbereitet;
        dlg.StartLetter(pfad, brief.onr, brief.enr, brief.bewKnr, brief.eigKnr, brief.eigNr, brief.kontaktKnr);
    };
}

} // namespace kovaro
