#include "documents/ui/dokumente_handoff.h"

#include "documents/ui/nw_list_dlg.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"

namespace kovaro {

bool DokumenteHandoff::NachweisErstellen(int onr, const QString& dokumentPfad)
{
    TNwListDlg liste(m_fenster);
    liste.PresetONR = onr;
    liste.PresetKNR = -1;
    liste.PresetEIGNR = -1;
    liste.PresetLIEF = -1;
    liste.InitFilters(false);
    return liste.NeuFuerDokument(dokumentPfad);
}

bool DokumenteHandoff::FaxAbsenderVorhanden()
{
    return Vars && Vars->FaxMoeglich;
}

bool DokumenteHandoff::SendDokument(const SendDokumentAuftrag& auftrag)
{
    (void)auftrag;
    MsgDlg(QStringLiteral("Senden ist nicht möglich, weil die Dokumentenverwaltung nicht verfügbar ist."), mtInformation, 0,
           mbOK);
    return false;
}

} // namespace kovaro
