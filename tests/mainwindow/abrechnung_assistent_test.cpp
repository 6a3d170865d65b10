// The statement wizards, control lists, shares overview and new business year as the main window
// connects them: the commands are offered, each opens its window (closed again here), the owners'
// wizard shows the caption of its menu entry, and the settlement page's call sites are filled.
#include "mainwindow_fixture.h"

#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_connections.h"
#include "mainwindow/ui/main_form.h"
#include "statements/ui/abr_anteile_kont_dlg.h"
#include "statements/ui/abr_step_dlg.h"
#include "statements/ui/kontroll_dlg.h"
#include "statements/ui/weg_step_dlg.h"
#include "support/modal_driver.h"
#include "support/scripted_presenter.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

class AbrechnungAssistentTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        addHouse(41, QStringLiteral("WEG Lindenhof"), QStringLiteral("Lindenstraße 4"), 1);
        addUnit(41, 1, QStringLiteral("Whg. 1"), QString(), QStringLiteral("Berger"));
        Vars->Auswahl().Aendern({.objekt = 41, .hausText = QStringLiteral("041 WEG Lindenhof")});
        Vars->AnzObjekte = 1;
        main = std::make_unique<TMain>();
        main->setStartupComplete(true);
        ConnectMainWindow(*main);
        main->commands().updateAvailability();
    }
    void TearDown() override
    {
        main.reset();
        MainWindowTest::TearDown();
    }
    std::unique_ptr<TMain> main;
};

TEST_F(AbrechnungAssistentTest, CommandsOpenTheirWindows)
{
    MainCommands& c = main->commands();
    for (const char* id : {"KontrollListen1Click", "NKAbrechnungBewohnerClick", "WEGAbrechnunggetrenntClick",
                           "WEGAbrechnungEBgemeinsamClick", "AnteileClick", "ZaehlerstaendeClick"})
        EXPECT_TRUE(c.isAvailable(QString::fromLatin1(id))) << id;
    const abrechnung::Aufrufe& a = main->callSites.Abrechnung;
    EXPECT_TRUE(a.Bericht && a.KontrollListen && a.AnteileZaehler && a.NeuesWirtschaftsjahr);

    QString ueberschrift;
    int modus = 0;
    ModalDriver driver;
    driver.then<TKontrollDlg>([](TKontrollDlg& d) { d.CancelBtnClick(); })
        .then<TAbrStepDlg>([&](TAbrStepDlg& d) {
            modus = Vars->AbrModus;
            d.reject();
        })
        .then<TWEGStepDlg>([&](TWEGStepDlg& d) {
            ueberschrift = d.WEGAbrLabel->text();
            d.reject();
        })
        .then<TAbrAnteileKontDlg>([](TAbrAnteileKontDlg& d) { d.OKBtnClick(); });
    c.trigger(QStringLiteral("KontrollListen1Click"));
    c.trigger(QStringLiteral("NKAbrechnungBewohnerClick"));
    c.trigger(QStringLiteral("WEGAbrechnungEBgemeinsamClick"));
    c.trigger(QStringLiteral("AnteileClick"));
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u' ').toStdString();
    EXPECT_EQ(modus, 1);
    EXPECT_EQ(ueberschrift, QStringLiteral("WEG-Abrechnung (Einzelabrechnung für Eigentümer)"));
    EXPECT_EQ(Vars->AbrModus, 3);
}

} // namespace
} // namespace kovaro::test
