// The routines of the main window that several commands share, and the go-to protocol: a modal
// dialog leaves a request in TVars and closes, the main window then runs the command it names.
#include "mainwindow/ui/main_form.h"

#include "foundation/haus_auswahl.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/wait_cursor.h"
#include "mainwindow/main_befehle.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "masterdata/einheit_stammdaten.h"

#include <QStatusBar>

namespace kovaro {

namespace {

/// The go-to flag for the run of one request; a chained request inside keeps it set.
class GotoFlag
{
public:
    // The initialiser list saves the old value before the body sets the flag, so a nested instance
    // saves true and puts true back; only the outermost one returns the flag to false. The
    // destructor restores it when a command throws, too.
    explicit GotoFlag(bool& flag) : m_flag(flag), m_before(flag) { m_flag = true; }
    ~GotoFlag() { m_flag = m_before; }
    GotoFlag(const GotoFlag&) = delete;
    GotoFlag& operator=(const GotoFlag&) = delete;

private:
    bool& m_flag;
    bool m_before;
};

// Tells the user when the house count is below 1 and returns false; the callers then stop before
// they touch their callback.
bool hatHaus()
{
    if (Vars->AnzObjekte < 1) {
        MsgDlg(KeinHausText, mtInformation, 0, mbOK);
        return false;
    }
    return true;
}

} // namespace

void TMain::ExecuteGotoCommand()
{
    GotoFlag flag(m_gotoAktiv);
    // Code and account are copied before any command runs, so a command that leaves a new request
    // in TVars cannot change the branch taken here.
    const int code = Vars->GotoBefehl;
    const int knr = Vars->GotoKNR;
    switch (code) {
    case 14:
    case 15:
        // The last two digits separate the cases: 201500 opens the unit's master data, 201502 the
        // former occupants. The last callback argument is true for accounts below 200000, so
        // 101502 passes true and 201502 false.
        if (knr % 100 == 0) {
            m_commands->trigger(QStringLiteral("WStammdatenClick"));
        } else if (callSites.OpenFormerOccupant) {
            const QList<FruehererBewohner> rows = FruehereBewohnerLesen(MainConnection(), Vars->AktObjekt, knr);
            callSites.OpenFormerOccupant(rows, knr, knr < 200000);
        } else {
            m_commands->Unhandled(QStringLiteral("OpenFormerOccupant"));
        }
        return;
    case 20:
    case 21:
    case 22:
        // Both commands run under the same flag, the letter first and the master data after it.
        m_commands->trigger(QStringLiteral("Textverarbeitung1Click"));
        m_commands->trigger(QStringLiteral("WStammdatenClick"));
        return;
    default:
        break;
    }
    // A code without a command id gives an empty string and the request ends without doing
    // anything.
    const QString id = GotoBefehlId(code);
    if (!id.isEmpty())
        m_commands->trigger(id);
}

void TMain::ShowManuelleSollstellung(int gn)
{
    m_commands->trigger(gn == 0 ? QStringLiteral("NormaleVorauszahlung1Click") : QStringLiteral("GuthabenNachzahlung1Click"));
}

void TMain::ShowLastschriften(int mode)
{
    if (!hatHaus())
        return;
    // Checked before the status text is set, so an unconnected callback leaves the status bar as
    // it was.
    if (!callSites.ShowLastschriften) {
        m_commands->Unhandled(QStringLiteral("ShowLastschriften"));
        return;
    }
    statusBar()->showMessage(QStringLiteral("Lastschriftenliste wird generiert. Bitte einen Moment warten..."));
    // Mode 11 is the DTAUS file of mode 1, one file per bank code.
    callSites.ShowLastschriften(mode == 11 ? 1 : mode, mode == 11);
    statusBar()->clearMessage();
}

void TMain::ShowUeberweisungen(int mode)
{
    if (!hatHaus())
        return;
    if (callSites.ShowUeberweisungen)
        callSites.ShowUeberweisungen(mode);
    else
        m_commands->Unhandled(QStringLiteral("ShowUeberweisungen"));
}

void TMain::ShowHausAbrechnung(int sammel, int art)
{
    if (!hatHaus())
        return;
    if (callSites.ShowHausAbrechnung)
        callSites.ShowHausAbrechnung(sammel != 0, art);
    else
        m_commands->Unhandled(QStringLiteral("ShowHausAbrechnung"));
}

// Unlike the list commands above, this needs no house and also runs on an empty database.
void TMain::ShowDatensicherung(int mode)
{
    if (callSites.ShowDatensicherung)
        callSites.ShowDatensicherung(mode);
    else
        m_commands->Unhandled(QStringLiteral("ShowDatensicherung"));
}

void TMain::StartTextverarbeitung(int vorlageIndex)
{
    if (!callSites.Textverarbeitung) {
        m_commands->Unhandled(QStringLiteral("StartTextverarbeitung"));
        return;
    }
    BriefAufruf brief;
    brief.haus = Vars->AktObjekt;
    brief.vorlageIndex = vorlageIndex;
    const int knr = Vars->GotoKNR;
    // GotoKNR keeps its value after a request, so it counts only while the flag is set and only
    // from 100000 to 299999; otherwise the current unit is used.
    const bool gotoKonto = m_gotoAktiv && knr >= 100000 && knr < 300000;
    if (gotoKonto) {
        // The letter goes to the unit of the request's account, which need not be the current one.
        brief.einheit = (knr % 100000) / 100;
        // For 201502 the unit is 1502 / 100 = 15, the owner account is 201502 itself and the
        // occupant account is derived from unit 15. For 101502 the roles are swapped.
        brief.eigKnr = knr >= 200000 ? knr : EigentuemerKonto(brief.einheit);
        brief.bewKnr = knr >= 200000 ? BewohnerKonto(brief.einheit) : knr;
    } else {
        brief.einheit = Vars->AktEinheit;
        brief.eigKnr = EigentuemerKonto(brief.einheit);
        brief.bewKnr = BewohnerKonto(brief.einheit);
    }
    // The conditional applies to the whole "or" expression: 2 for a go-to account from 200000 or
    // for any letter in a house of kind 1, else 1.
    brief.seite = (gotoKonto && knr >= 200000) || Vars->Auswahl().Kontext().hausArt() == 1 ? 2 : 1;
    callSites.Textverarbeitung(brief);
}

void TMain::RecalcHausanteile()
{
    WaitCursor wait;
    statusBar()->showMessage(QStringLiteral("Aktualisiere Zählerstände..."));
    // Without the data module or its callback nothing is recalculated, and the status text is
    // still cleared.
    if (Main_DM && Main_DM->RecalcGesamtAnteile)
        Main_DM->RecalcGesamtAnteile(Vars->AktObjekt);
    statusBar()->clearMessage();
}

} // namespace kovaro
