// Every window built so far, shown offscreen: no caption, header or item text may be cut for want
// of room. The pictures go to build/testwork/screenshots/ for a person to look at.
#include "mainwindow_fixture.h"

#include "bookkeeping/ui/bank_ed_dlg.h"
#include "bookkeeping/ui/bank_list_dlg.h"
#include "bookkeeping/ui/bank_ort_dlg.h"
#include "bookkeeping/ui/bank_ort_e_dlg.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "foundation/ui/ant_zu_dlg.h"
#include "foundation/ui/frei_ein_dlg.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/lauf_b_form.h"
#include "foundation/ui/log_in_dlg.h"
#include "foundation/ui/look.h"
#include "foundation/ui/netz_ini_dlg.h"
#include "foundation/ui/new_password_dlg.h"
#include "foundation/ui/num_aus_dlg.h"
#include "foundation/ui/passw_first_dlg.h"
#include "foundation/ui/password_dlg.h"
#include "foundation/ui/splash_screen_form.h"
#include "foundation/ui/tip2_dlg.h"
#include "foundation/ui/verw_daten_dlg.h"
#include "foundation/ui/verw_list_dlg.h"
#include "foundation/ui/waehr_edit_form.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/oberflaeche_neu_alt_form.h"
#include "mainwindow/ui/ribbon_bar.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "mainwindow/ui/was_ist_neu_dlg.h"
#include "support/layout_check.h"
#include "support/modal_driver.h"

#include <QApplication>

namespace kovaro::test {

namespace {

class WindowTexts : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ApplyApplicationStyle(12);
    }

    /// Shows the window, saves its picture and expects every text to fit.
    static void expectFits(QWidget& window, const QString& name) { EXPECT_TRUE(textsFit(&window, name)); }
};

TEST_F(WindowTexts, MainWindowInBothInterfacesAtBothScreenSizes)
{
    for (const bool klassik : {false, true}) {
        for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
            KlassikStil = klassik;
            TMain main;
            main.setMinimumSize(0, 0);
            main.resize(size);
            main.setStartupComplete(true);
            main.CountHaeuser();
            main.ApplyOberflaeche();
            main.SelectHaus(7, true);
            const QString base = QStringLiteral("texts_main_%1_%2x%3")
                                     .arg(klassik ? QStringLiteral("classic") : QStringLiteral("ribbon"))
                                     .arg(size.width())
                                     .arg(size.height());
            if (klassik) {
                expectFits(main, base);
                continue;
            }
            for (int tab = 0; tab < main.ribbon()->tabCount(); ++tab) {
                main.ribbon()->setCurrentTab(tab);
                expectFits(main, base + QStringLiteral("_tab%1").arg(tab));
            }
        }
    }
    KlassikStil = false;
}

TEST_F(WindowTexts, TheMainWindowWithoutHouses)
{
    exec(QStringLiteral("DELETE FROM WOHNUNG"));
    exec(QStringLiteral("DELETE FROM OBJEKTE"));
    KlassikStil = false;
    TMain main;
    main.setMinimumSize(0, 0);
    main.resize(1024, 768);
    main.setStartupComplete(true);
    main.CountHaeuser();
    main.ApplyOberflaeche();
    main.SelectHaus(-1, true);
    expectFits(main, QStringLiteral("texts_main_ribbon_empty"));
}

TEST_F(WindowTexts, DialogsOfTheStart)
{
    TSplashScreenForm splash;
    splash.setText(QStringLiteral("Die Datenbank wird angelegt..."));
    expectFits(splash, QStringLiteral("texts_splash"));
    TOberflaecheNeuAltForm oberflaeche;
    expectFits(oberflaeche, QStringLiteral("texts_oberflaeche"));
    TPasswFirstDlg first;
    expectFits(first, QStringLiteral("texts_passw_first"));
    TWasIstNeuDlg wasIstNeu(QDate(2026, 3, 1));
    expectFits(wasIstNeu, QStringLiteral("texts_was_ist_neu"));
    TNetzIniDlg netz(dm());
    expectFits(netz, QStringLiteral("texts_netz_ini"));

    ModalDriver driver;
    driver.then<TVerwDatenDlg>([](TVerwDatenDlg& d) {
        expectFits(d, QStringLiteral("texts_verw_daten"));
        d.reject();
    });
    TVerwDatenDlg verw;
    ManagerRecord record;
    record.nr = 5;
    record.verwName = QStringLiteral("Hausverwaltung Müller GmbH");
    (void)verw.Edit(record, true);
    driver.then<TLogInDlg>([](TLogInDlg& d) {
        expectFits(d, QStringLiteral("texts_log_in"));
        d.reject();
    });
    TLogInDlg login;
    (void)login.Execute(true);
    EXPECT_EQ(driver.pending(), 0);
}

TEST_F(WindowTexts, SharedDialogs)
{
    TVerwListDlg verwList;
    expectFits(verwList, QStringLiteral("texts_verw_list"));
    THausAuswDlg haus;
    expectFits(haus, QStringLiteral("texts_haus_ausw"));
    TLaufBForm lauf;
    lauf.setText(QStringLiteral("Kontostände werden aktualisiert..."));
    expectFits(lauf, QStringLiteral("texts_lauf_b"));
    TNewPasswordDlg newPassword;
    expectFits(newPassword, QStringLiteral("texts_new_password"));
    TPasswordDlg password;
    expectFits(password, QStringLiteral("texts_password"));
    TNumAusDlg numAus;
    expectFits(numAus, QStringLiteral("texts_num_aus"));
    TFreiEinDlg freiEin;
    expectFits(freiEin, QStringLiteral("texts_frei_ein"));
    TAntZuDlg antZu;
    expectFits(antZu, QStringLiteral("texts_ant_zu"));
    TTip2Dlg tip;
    expectFits(tip, QStringLiteral("texts_tip2"));
    TWaehrEditForm waehr;
    expectFits(waehr, QStringLiteral("texts_waehr_edit"));
}

TEST_F(WindowTexts, AccountDialogs)
{
    exec(QStringLiteral("INSERT INTO BANKEN (NR, ART, KURZBEZ, BEZEICHNUNG, BLZ, KONTO, INHABER) VALUES "
                        "(1, 0, 'Giro', 'Sparkasse Mittelstadt', '37050198', '1234567890', 'Hausverwaltung Müller GmbH')"));
    TBankListDlg banks;
    banks.BankNr = 0;
    expectFits(banks, QStringLiteral("texts_bank_list"));
    TBankEdDlg bankEd;
    expectFits(bankEd, QStringLiteral("texts_bank_ed"));
    TBankOrtDlg bankOrt;
    expectFits(bankOrt, QStringLiteral("texts_bank_ort"));
    TBankOrtEDlg bankOrtE;
    expectFits(bankOrtE, QStringLiteral("texts_bank_ort_e"));
    TKtoAuswDlg konten;
    konten.Haus = 1;
    expectFits(konten, QStringLiteral("texts_kto_ausw"));
}

} // namespace

} // namespace kovaro::test
