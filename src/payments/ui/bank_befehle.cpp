#include "payments/ui/bank_befehle.h"

#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/dm_2.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "foundation/tvars.h"
#include "foundation/ui/command_registry.h"
#include "masterdata/ui/lief_ed_dlg.h"
#include "payments/ui/online_b_dlg.h"

#include <utility>


namespace kovaro {

namespace {

/// Sets a handler that opens its window through a call site of the main window; the command stays
/// disabled without it.
void bankdateiBefehl(CommandRegistry& c, const char* id, const std::function<bool()>& verbunden,
                     std::function<void()> handler)
{
    c.setHandler(QString::fromLatin1(id), std::move(handler));
    c.setAvailability(QString::fromLatin1(id), verbunden);
}

/// Statement mode, the contact dialog's banking layout and the statement-number option are the
/// module's for its run; whatever way the run ends, they return to what they were.
class BankingLauf
{
public:
    BankingLauf()
        : m_modus(BankingModus), m_aktiv(OnlineBankingAktiv), m_kAuszug(DM_2->MitKAuszugNr),
          m_haus(Vars ? Vars->AktObjekt : -1)
    {
        BankingModus = true;
        OnlineBankingAktiv = true;
        DM_2->MitKAuszugNr = false;
    }
    ~BankingLauf()
    {
        BankingModus = m_modus;
        OnlineBankingAktiv = m_aktiv;
        DM_2->MitKAuszugNr = m_kAuszug;
        if (Vars && m_haus > 0)
            (void)Vars->GetHausArt(m_haus);
    }
    BankingLauf(const BankingLauf&) = delete;
    BankingLauf& operator=(const BankingLauf&) = delete;

private:
    bool m_modus, m_aktiv, m_kAuszug;
    int m_haus;
};

} // namespace

void RegistriereBankBefehle(CommandRegistry& c, QWidget* fenster, BankAufrufe aufrufe)
{
    const std::function<void(int)> lastschriften = aufrufe.Lastschriften;
    for (auto [id, mode] : {std::pair{"dxBarLargeButtonLastschriftenClick", 11}, {"LastDTADisketteClick", 11},
                            {"DTADiskette1DisketteproKonto1Click", 1}, {"LastDINA4FormularClick", 0},
                            {"DINA4Formular2Click", 0}, {"ExportOnlineBankingQIFFormat1Click", 2}})
        bankdateiBefehl(c, id, aufrufe.LastschriftenVerbunden, [lastschriften, mode] { lastschriften(mode); });
    const std::function<void(int)> ueberweisungen = aufrufe.Ueberweisungen;
    for (auto [id, mode] : {std::pair{"UebDTADisketteClick", 3}, {"DTADiskette1DisketteproKonto2Click", 1},
                            {"UebDINA4FormularClick", 0}, {"ExportfrOnlineBankingQIFFormat1Click", 2}})
        bankdateiBefehl(c, id, aufrufe.UeberweisungenVerbunden, [ueberweisungen, mode] { ueberweisungen(mode); });

    c.setHandler(QStringLiteral("BankingModul1Click"), [fenster, sevSammler = aufrufe.SevSammlerBuchen] {
        BankingLauf lauf;
        TBuchenDlg buchen(fenster);
        buchen.BuchenVorbereiten();
        // A letting collector found on the statement is posted through the letting management.
        buchen.SEVSollstellungBuchen = sevSammler;
        // DM_2's statement-number option is read when the dialog is made; the run keeps it off.
        DM_2->MitKAuszugNr = false;
        buchen.OnlineLaufBeginnen();
        TOnlineBDlg dlg(buchen, fenster);
        (void)dlg.Execute();
    });
}

} // namespace kovaro
