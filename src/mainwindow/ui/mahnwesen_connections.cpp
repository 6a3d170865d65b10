/*
 * Connects two payment dialogs to the main window: the dunning list and the deposit list of the
 * unit dialog. Commands chosen in the dunning list run as ordinary main-window commands on the
 * row's house and account, with the selection put back afterwards. The deposit dialog works on the
 * resident row through two callbacks, which move values in and out without posting the row.
 */
#include "mainwindow/ui/mahnwesen_connections.h"

#include "foundation/db/zeilensperre.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "foundation/ui/satz_halten.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "masterdata/ui/e_stamm_dlg.h"
#include "payments/ui/bu_kaut_list_dlg.h"
#include "payments/ui/mahn_list_dlg.h"

namespace kovaro {

namespace {

/// A command of the main window on the row's house and account; the current house comes back after.
void mahnKontoBefehl(TMain& main, const QString& befehl, int onr, int knr)
{
    // Vars is shared state, so both values are saved before the switch. With house 3 current and a
    // row of house 5, SelectHaus runs for 5, the command runs, and SelectHaus runs for 3 again;
    // for a row of house 3 that last call is skipped.
    const int alt = Vars->AktObjekt;
    const int altKnr = Vars->GotoKNR;
    main.SelectHaus(onr, false);
    Vars->GotoKNR = knr;
    main.commands().trigger(befehl);
    Vars->GotoKNR = altKnr;
    if (alt != onr)
        main.SelectHaus(alt, false);
}

std::pair<int, int> zeigeMahnliste(TMain& main)
{
    TMahnListDlg dlg(&main);
    dlg.Kontenblatt = [&main](int onr, int knr) { mahnKontoBefehl(main, QStringLiteral("dxBarButtonKontenblattClick"), onr, knr); };
    dlg.OffenePosten = [&main](int onr, int knr) { mahnKontoBefehl(main, QStringLiteral("OffenePostenbersicht2Click"), onr, knr); };
    dlg.Zahlungsuebersicht = [&main](int onr, int knr) { mahnKontoBefehl(main, QStringLiteral("Zahlungsbersicht1Click"), onr, knr); };
    // The three callbacks have to be set before this call. NavHaus and NavEinheit are read after
    // it, when the dialog has its final values.
    dlg.ShowDunningList();
    return {dlg.NavHaus, dlg.NavEinheit};
}

/// The deposit management of the unit dialog: the deposit data live in the dialog's resident row.
void kautionenDerEinheit(QWidget* parent, int onr, int knr, const QString& zeile1, const QString& zeile2)
{
    // Held as the deposit management holds it: the entries are edited in one window at a time.
    const std::unique_ptr<db::Zeilensperre> sperre = SatzHalten(MainConnection(), QStringLiteral("KAUTION"), QStringLiteral("%1/%2").arg(onr).arg(knr),
                                                                QStringLiteral("Die Kaution konnte nicht gelesen werden."));
    // No lock, no dialog; the lock object lives to the end of the function and so covers the whole
    // exec.
    if (!sperre)
        return;
    TBuKautListDlg dlg(onr, knr, false, parent);
    dlg.SetKopf(zeile1, zeile2);
    RecordDataset& b = Main_DM->BewohnerIBDataSet;
    dlg.StammLesen = [&b] {
        KautionsStammdaten d;
        d.vereinbart = moneyOfValue(b.value(QStringLiteral("KAUT_VEREINBART")));
        d.kontoart = b.text(QStringLiteral("KAUT_BEZ_KONTO"));
        d.konto = b.text(QStringLiteral("KAUT_KONTO"));
        d.blz = b.text(QStringLiteral("KAUT_BLZ"));
        d.bank = b.text(QStringLiteral("KAUT_BANK"));
        d.abgerechnet = b.date(QStringLiteral("KAUT_ABGERECHNET"));
        return d;
    };
    dlg.StammSchreiben = [&b](const KautionsStammdaten& d) {
        b.set(QStringLiteral("KAUT_VEREINBART"), d.vereinbart.toDecimal());
        b.setText(QStringLiteral("KAUT_BEZ_KONTO"), d.kontoart);
        b.setText(QStringLiteral("KAUT_KONTO"), d.konto);
        b.setText(QStringLiteral("KAUT_BLZ"), d.blz);
        b.setText(QStringLiteral("KAUT_BANK"), d.bank);
        // An invalid date goes in as an empty DbValue.
        b.set(QStringLiteral("KAUT_ABGERECHNET"), d.abgerechnet.isValid() ? db::DbValue(d.abgerechnet) : db::DbValue());
    };
    dlg.FormShow();
    dlg.exec();
}

} // namespace

void ConnectMahnwesenUndKautionen(TMain& main)
{
    main.callSites.ShowMahnliste = [&main](int) { return zeigeMahnliste(main); };
    TEStammDlg::aktionen().Kautionen = kautionenDerEinheit;
}

} // namespace kovaro
