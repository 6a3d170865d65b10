// The statement wizards, control lists, shares overview and new business year as the main window
// connects them: the commands are offered, each opens its window (closed again here), the owners'
// wizard shows the caption of its menu entry, and the settlement page's call sites are filled.
#include "parkblick_fixture.h"

#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_connections.h"
#include "mainwindow/ui/main_form.h"
#include "masterdata/haus_stammdaten.h"
#include "masterdata/ui/h_stamm_dlg.h"
#include "statements/ui/neues_ws_dlg.h"
#include "statements/ui/abr_anteile_kont_dlg.h"
#include "statements/ui/abr_step_dlg.h"
#include "statements/ui/kontroll_dlg.h"
#include "statements/ui/weg_step_dlg.h"
#include "support/modal_driver.h"
#include "support/scripted_presenter.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QLabel>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

using AbrechnungAssistentTest = ParkblickHauptfensterTest;

TEST_F(AbrechnungAssistentTest, CommandsOpenTheirWindows)
{
    // Each id must carry a handler, otherwise isAvailable() is false and the failure names the id.
    // ZaehlerstaendeClick and WEGAbrechnunggetrenntClick are checked here only and not triggered
    // below.
    MainCommands& c = main->commands();
    for (const char* id : {"KontrollListen1Click", "NKAbrechnungBewohnerClick", "WEGAbrechnunggetrenntClick",
                           "WEGAbrechnungEBgemeinsamClick", "AnteileClick", "ZaehlerstaendeClick"})
        EXPECT_TRUE(c.isAvailable(QString::fromLatin1(id))) << id;
    const abrechnung::Aufrufe& a = main->callSites.Abrechnung;
    EXPECT_TRUE(a.Bericht && a.KontrollListen && a.AnteileZaehler && a.NeuesWirtschaftsjahr);

    QString ueberschrift;
    int modus = 0;
    // The driver answers the modal windows in the order of the then() calls, so the four triggers
    // below have to keep the same order. It is set up first because each trigger returns only
    // after its window is closed.
    ModalDriver driver;
    driver.then<TKontrollDlg>([](TKontrollDlg& d) { d.CancelBtnClick(); })
        .then<TAbrStepDlg>([&](TAbrStepDlg& d) {
            // Read while the residents' wizard is open, because the owners' wizard that follows
            // changes the same global: 1 here, 3 at the end of the test.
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
    // Nothing pending means all four queued windows really opened. A window nobody queued would
    // show up in unexpected().
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u' ').toStdString();
    EXPECT_EQ(modus, 1);
    EXPECT_EQ(ueberschrift, QStringLiteral("WEG-Abrechnung (Einzelabrechnung für Eigentümer)"));
    EXPECT_EQ(Vars->AbrModus, 3);
}

/// A suite of its own: the windows above commit the fixture's rows.
class HausDialogWirtschaftsjahrTest : public AbrechnungAssistentTest
{
};

TEST_F(HausDialogWirtschaftsjahrTest, TheHouseDialogMovesItsRowToTheNextYear)
{
    // Fixed periods make the expected dates certain: 2024-01-01 has to become 2025-01-01 and
    // 2024-12-31 has to become 2025-12-31.
    exec(QStringLiteral("UPDATE OBJEKTE SET BKVON = '2024-01-01', BKBIS = '2024-12-31', HKVON = '2024-01-01', HKBIS = '2024-12-31' "
                        "WHERE ONR = 2"));
    std::optional<HausSatz> satz = HausSatz::Lesen(mainConn(), 2);
    ASSERT_TRUE(satz);
    ModalDriver driver;
    driver.then<TNeuesWSDLG>([](TNeuesWSDLG& d) {
        d.SpeichernCheck->setChecked(false);
        d.OKBtnClick();
    });
    // The call site is used directly, without a house dialog. It changes the row handed to it, so
    // satz shows the new dates without being read again.
    ASSERT_TRUE(THStammDlg::callSites().NeuesWirtschaftsjahr(main.get(), *satz, 1));
    EXPECT_EQ(satz->date(QStringLiteral("BKVON")), QDate(2025, 1, 1));
    EXPECT_EQ(satz->date(QStringLiteral("HKBIS")), QDate(2025, 12, 31));
    EXPECT_TRUE(messages->saw(QStringLiteral("Daten erfolgreich gespeichert.")));
    // Drops whatever is not committed. A 2025 read after this can therefore come only from a
    // commit made inside the call; otherwise the query would not find the new year.
    mainConn().rollbackRetaining();
    EXPECT_EQ(num(QStringLiteral("SELECT EXTRACT(YEAR FROM BKVON) FROM OBJEKTE WHERE ONR = 2")), 2025)
        << "stored when the message says so";
}

/// A suite of its own: storing the new year commits the fixture's rows too.
class NeuesWirtschaftsjahrTest : public AbrechnungAssistentTest
{
};

TEST_F(NeuesWirtschaftsjahrTest, TheNewYearIsStoredEvenWhenTheHouseWindowIsCancelledAfterwards)
{
    exec(QStringLiteral("UPDATE OBJEKTE SET BKVON = '2024-01-01', BKBIS = '2024-12-31', HKVON = '2024-01-01', HKBIS = '2024-12-31' "
                        "WHERE ONR = 2"));
    // The 2024 periods are committed before the window opens, so the rollback at the end can go
    // back no further than to them. A new year that was only pending would then read 2024.
    mainConn().commitRetaining();
    THStammDlg dlg;
    ASSERT_TRUE(dlg.Oeffnen(2));
    dlg.show();
    ModalDriver driver;
    driver.then<TNeuesWSDLG>([](TNeuesWSDLG& d) {
        d.SpeichernCheck->setChecked(false);
        d.OKBtnClick();
    });
    // The click returns after the driver has confirmed the inner dialog, so the checks below
    // already see the result while the house window is still open.
    dlg.NeuesWJBtn->click();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(messages->saw(QStringLiteral("Daten erfolgreich gespeichert."))) << messages->texts().join(u'|').toStdString();
    EXPECT_EQ(dlg.BKVonEdit->date(), QDate(2025, 1, 1));
    dlg.reject(); // "Abbruch": what the window itself held goes back
    mainConn().rollbackRetaining();
    EXPECT_EQ(num(QStringLiteral("SELECT EXTRACT(YEAR FROM BKVON) FROM OBJEKTE WHERE ONR = 2")), 2025);
    EXPECT_EQ(num(QStringLiteral("SELECT EXTRACT(YEAR FROM HKBIS) FROM OBJEKTE WHERE ONR = 2")), 2025);
}

} // namespace
} // namespace kovaro::test
