#include "mainwindow/ui/banking_connections.h"

#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/dm_2.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "foundation/tvars.h"
#include "lettingmanagement/ui/sev_bank_sammler.h"
#include "mainwindow/ui/main_form.h"
#include "masterdata/ui/lief_ed_dlg.h"
#include "payments/ui/online_b_dlg.h"

namespace kovaro {

namespace {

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

void ConnectBankingModul(TMain& main)
{
    main.commands().setHandler(QStringLiteral("BankingModul1Click"), [&main] {
        BankingLauf lauf;
        TBuchenDlg buchen(&main);
        buchen.BuchenVorbereiten();
        // A letting collector found on the statement is posted through the letting management.
        buchen.SEVSollstellungBuchen = SevSammlerAusBankBuchen;
        // DM_2's statement-number option is read when the dialog is made; the run keeps it off.
        DM_2->MitKAuszugNr = false;
        buchen.OnlineLaufBeginnen();
        TOnlineBDlg dlg(buchen, &main);
        (void)dlg.Execute();
    });
}

} // namespace kovaro
