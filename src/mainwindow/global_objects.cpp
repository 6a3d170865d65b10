/*
 * Builds the global objects so that each exists before the next one that takes it, and points the
 * matching global at it at once. Teardown runs backwards and also unhooks the balance callback.
 */
#include "mainwindow/global_objects.h"

#include "bookkeeping/dm_2.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "foundation/vars_teile.h"
#include "mainwindow/u2_dm.h"
#include "reports/konto_saldo.h"
#include "reports/u1_dm.h"

namespace kovaro {

GlobalObjects::GlobalObjects(const QString& progDir, Umfang umfang)
{
    m_varsTeile = std::make_unique<VarsTeile>();
    m_vars = std::make_unique<TVars>(*m_varsTeile);
    Vars = m_vars.get();
    Vars->OnCreate(progDir);
    m_mainDM = std::make_unique<TMain_DM>();
    Main_DM = m_mainDM.get();
    Vars->mainDM = Main_DM;
    m_dm2 = std::make_unique<TDM_2>(*Main_DM);
    DM_2 = m_dm2.get();
    // The lambda captures nothing and reads `DM_2` when it is called, so it must be unregistered
    // before `DM_2` goes null.
    SetKontoSaldoAltQuelle([](int onr, int knr, const QDate& datum, bool mitSoll, bool nachWDatum) {
        return DM_2->GetKontoSaldoAlt(onr, knr, datum, mitSoll, nachWDatum);
    });
    if (umfang == Umfang::OhneListen)
        return;
    m_u1 = std::make_unique<TU1_DM>(*Main_DM);
    U1_DM = m_u1.get();
    m_u2 = std::make_unique<TU2_DM>(*Main_DM);
    U2_DM = m_u2.get();
}

// Under `OhneListen` the own list modules are null, so a module that a suite set itself fails the
// comparison and its pointer stays.
GlobalObjects::~GlobalObjects()
{
    // Each pointer goes null before its object, so nothing torn down later reaches a dead one.
    if (U2_DM == m_u2.get())
        U2_DM = nullptr;
    m_u2.reset();
    if (U1_DM == m_u1.get())
        U1_DM = nullptr;
    m_u1.reset();
    SetKontoSaldoAltQuelle(nullptr);
    DM_2 = nullptr;
    m_dm2.reset();
    Main_DM = nullptr;
    m_mainDM.reset();
    Vars = nullptr;
    m_vars.reset();
    m_varsTeile.reset();
}

} // namespace kovaro
