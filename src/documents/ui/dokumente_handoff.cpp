/*
 * Files an exported document in the archive and sends documents or statements by e-mail or fax.
 * Each call builds a recipient or archive dialog on the stack, fills its presets and lets it do
 * the work. SendDokument uses the two composition dialogs kept in m_email and m_fax, while
 * SendAbrechnungen makes its own for each call.
 */
#include "documents/ui/dokumente_handoff.h"

#include "documents/an_wen_empfaenger.h"
#include "documents/ui/an_wen_dlg.h"
#include "documents/ui/email_daten_dlg.h"
#include "documents/ui/fax_daten_dlg.h"
#include "documents/ui/nw_list_dlg.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"

namespace kovaro {

DokumenteHandoff::DokumenteHandoff(QWidget* fenster) : m_fenster(fenster) {}

DokumenteHandoff::~DokumenteHandoff() = default;

// The list window itself is not executed here; it only supplies its filters, set up after the
// presets, and the entry of the new record.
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

// Sender data and INI path are taken at the first call only; a later change in Vars does not reach
// the dialog already made.
TEMailDatenDlg& DokumenteHandoff::emailDlg()
{
    if (!m_email)
        m_email = std::make_unique<TEMailDatenDlg>(MainConnection(), EMailAbsenderAusVars(), iniPath(ini::KovaIni), m_fenster);
    return *m_email;
}

TFaxDatenDlg& DokumenteHandoff::faxDlg()
{
    if (!m_fax)
        m_fax = std::make_unique<TFaxDatenDlg>(MainConnection(), FaxAbsenderAusVars(), iniPath(ini::KovaIni), m_fenster);
    return *m_fax;
}

bool DokumenteHandoff::SendDokument(const SendDokumentAuftrag& auftrag)
{
    TAnWenDlg empfaenger(nullptr, m_fenster);
    empfaenger.Werte.BerichtAusgabe = auftrag.ausgabe;
    empfaenger.Werte.EmpfaengerGruppe = auftrag.empfaengerGruppe;
    empfaenger.Werte.EinzelEmpfaenger = false;
    empfaenger.NurAuswahl = false;
    // These two calls also create the dialogs on the first run. Without them the get() calls below
    // could hand over null pointers.
    emailDlg().setNachweisSichtbar(true);
    faxDlg().setNachweisSichtbar(true);
    empfaenger.EMailDatenDlg = m_email.get();
    empfaenger.FaxDatenDlg = m_fax.get();
    empfaenger.SendDokument(auftrag.onr, auftrag.enr, auftrag.bewKnr, auftrag.eigKnr, auftrag.eigNr, auftrag.kontaktKnr,
                            auftrag.pfad);
    return empfaenger.AnzahlGesendet > 0;
}

// Any output other than kVersandEMail is treated as fax. The first recipient line decides the
// group for the whole run: account 200015 gives 2, account 199999 gives 1.
bool DokumenteHandoff::SendAbrechnungen(const SendAbrechnungenAuftrag& auftrag, int& gesendet)
{
    // Set at once, so the caller finds a defined count even if an exception ends the run.
    gesendet = 0;
    const bool email = auftrag.ausgabe == kVersandEMail;
    TAnWenDlg empfaenger(nullptr, m_fenster);
    empfaenger.Werte.BerichtAusgabe = auftrag.ausgabe;
    // The lines begin with the account: owners' statements take the owners' templates.
    empfaenger.Werte.EmpfaengerGruppe = ParseKontoText(auftrag.empfaenger.value(0)).knr >= 200000 ? 2 : 1;
    empfaenger.ObjektNr = Vars ? Vars->AktObjekt : -1;
    // Every click of the statement output brings new files: fresh dialogs, so that neither the
    // lines nor the attachments of an earlier click remain.
    std::unique_ptr<TEMailDatenDlg> mail;
    std::unique_ptr<TFaxDatenDlg> fax;
    TVersandDatenDlg* dlg = nullptr;
    if (email) {
        mail = std::make_unique<TEMailDatenDlg>(MainConnection(), EMailAbsenderAusVars(), iniPath(ini::KovaIni), m_fenster);
        mail->BetreffVorgabe = auftrag.betreff;
        empfaenger.EMailDatenDlg = mail.get();
        dlg = mail.get();
    } else {
        fax = std::make_unique<TFaxDatenDlg>(MainConnection(), FaxAbsenderAusVars(), iniPath(ini::KovaIni), m_fenster);
        empfaenger.FaxDatenDlg = fax.get();
        dlg = fax.get();
    }
    // Applies to both kinds of dialog, which is why the common base pointer is used from here on.
    dlg->EmpfaengerBehalten = true;
    dlg->setEmpfaenger(auftrag.empfaenger);
    dlg->Anhaenge = auftrag.anhaenge;
    const bool ok = empfaenger.SendAbrechnungen(auftrag.ausgabe);
    // The count is handed back whatever the result, so the caller can tell how many went out even
    // when the return value is false.
    gesendet = empfaenger.AnzahlGesendet;
    return ok;
}

} // namespace kovaro
