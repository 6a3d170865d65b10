// The planned heating costs: the units' last heating costs over the old year's occupants, the
// spread of the planned total and the change of one unit, through the settlement page's step.
#include "wipl_fixture.h"

#include "association/ui/wipl_heiz_dlg.h"
#include "association/wipl_heiz.h"
#include "bookkeeping/ui/input_betrag_dlg.h"
#include "foundation/datasets/query_dataset.h"
#include "foundation/ui/number_edit.h"
#include "statements/abrechnung_schritte.h"
#include "mainwindow/ui/abrechnung_seite.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/wipl_connections.h"
#include "support/modal_driver.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace kovaro::test {
namespace {

// Sets up a house whose last heating costs are easy to add up by hand, with short readers for the
// planned and the last costs of a unit and for the planned total of the house.
class WiplHeizTest : public WiplTest
{
protected:
    /// Two units of an owners' association: unit 1 changed its owner in mid-2024 (both count),
    /// unit 2 has a former owner who left in 2023 (does not count); last statement 600 and 400.
    void einheiten(const char* heizSeite = "N")
    {
        haus(1);
        // The costs of the heating plant, from which the window takes its first total while
        // nothing is planned yet.
        exec(QStringLiteral("UPDATE OBJEKTE SET GESHEIZANLK = 10000 WHERE ONR = %1").arg(onr));
        // The heating account's KBEW decides the side: 'N' puts heating on the owners, 'J' on the
        // residents.
        konto(4200, 1, heizSeite, 3, "Heizkosten", "0", "BHEIZ='J'");
        exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME) VALUES (%1, 'Berger', 'Anna')").arg(onr * 10 + 1));
        exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME) VALUES (%1, 'Vogel', 'Paul')").arg(onr * 10 + 2));
        // Dates and amounts are kept as SQL text, so NULL can stand for an open end. Sub-number 0
        // is the present owner, 1 the former one.
        const struct
        {
            int enr;
            int sub;
            const char* beginn;
            const char* ende;
            const char* heizk;
            int eignr;
        } eig[] = {
            {1, 0, "'2024-07-01'", "NULL", "350", 1}, {1, 1, "'2019-01-01'", "'2024-06-30'", "250", 2},
            {2, 0, "'2023-06-01'", "NULL", "400", 2}, {2, 1, "'2015-01-01'", "'2023-05-31'", "999", 1},
        };
        for (int enr : {1, 2})
            exec(QStringLiteral("INSERT INTO WOHNUNG (ONR, ENR, EBEZ) VALUES (%1, %2, 'Wohnung %2')").arg(onr).arg(enr));
        for (const auto& e : eig) {
            // Builds the account from unit and sub-number: unit 1 with its former owner gives
            // 200000 + 100 + 1 = 200101.
            const int knr = 200000 + 100 * e.enr + e.sub;
            // Matching on house and account overwrites a row that already exists instead of
            // failing on its key.
            exec(QStringLiteral("UPDATE OR INSERT INTO EIGENTUEMER (ONR, KNR, ENR, EIGNR, EZBEGINN, EZENDE) VALUES (%1, %2, %3, %4, %5, %6) "
                                 "MATCHING (ONR, KNR)")
                     .arg(onr)
                     .arg(knr)
                     .arg(e.enr)
                     .arg(onr * 10 + e.eignr)
                     .arg(QString::fromLatin1(e.beginn), QString::fromLatin1(e.ende)));
            exec(QStringLiteral("UPDATE OR INSERT INTO ANTEILE (ONR, KNR, HEIZK) VALUES (%1, %2, %3) MATCHING (ONR, KNR)").arg(onr).arg(knr).arg(QString::fromLatin1(e.heizk)));
        }
        mainConn().commitRetaining();
    }
    QString anteil(const char* spalte, int knr)
    {
        return betrag(QStringLiteral("SELECT %1 FROM ANTEILE WHERE ONR=%2 AND KNR=%3").arg(QString::fromLatin1(spalte)).arg(onr).arg(knr));
    }
    QString hausGeplant() { return betrag(QStringLiteral("SELECT WIPLHEIZK FROM OBJEKTE WHERE ONR=%1").arg(onr)); }
};

TEST_F(WiplHeizTest, LastCostsCountTheOldYearsOwnersAndRepeatWithoutChange)
{
    einheiten();
    EXPECT_FALSE(wiplheiz::HeizSeiteBewohner(mainConn(), onr));
    // Runs twice on purpose. The first pass has already filled HEIZKWHG, and a second that added
    // to it would give 1200 instead of 350 + 250 = 600.
    for (int mal = 0; mal < 2; ++mal) {
        wiplheiz::HeizkostenNeuBerechnen(mainConn(), onr, false, QDate(2024, 1, 1), QDate(2024, 12, 31));
        EXPECT_EQ(anteil("HEIZKWHG", 200100), QStringLiteral("600.00")) << "new and former owner of the old year";
        EXPECT_EQ(anteil("HEIZKWHG", 200200), QStringLiteral("400.00")) << "a former owner before the old year does not count";
        EXPECT_EQ(anteil("HEIZKWHG", 200101), QStringLiteral("0.00")) << "former owners keep no unit total";
    }
    // A residents' heating account makes the residents' side the heating side.
    exec(QStringLiteral("UPDATE KONTEN SET KBEW = 'J' WHERE ONR = %1 AND KNR = 4200").arg(onr));
    // The side is read from the accounts at the time of the call, so changing the account is
    // enough.
    EXPECT_TRUE(wiplheiz::HeizSeiteBewohner(mainConn(), onr));
}

// Follows the numbers through the window: 10000 is spread over 600 and 400, one unit is then
// changed by hand, and a second change is cancelled. Clicks on the page and in the window block
// until their dialogs close, so the handlers are queued up front.
TEST_F(WiplHeizTest, WindowSpreadsThePlannedTotalAndStoresTheChangedTotalOnClosing)
{
    einheiten();
    QWidget window;
    MainCommands commands{&window};
    abrechnung::Aufrufe aufrufe;
    // Fills the callbacks behind the page's steps. It runs before the page is built, which
    // receives them.
    ConnectWirtschaftsplan(aufrufe, &window);
    TAbrechnungsSeite page(commands, aufrufe, &window);
    page.RefreshAbrechnungsseite();
    ASSERT_TRUE(page.schritt(QStringLiteral("cxButton2a"))->isEnabled());

    ModalDriver driver;
    driver.then<TWiplHeizDlg>([&](TWiplHeizDlg& dlg) {
        dlg.resize(1024, 768);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Geplante Heizkosten für %1 WEG Lindenhof").arg(onr));
        EXPECT_EQ(dlg.GeplantEdit->Value(), 10000.0) << "an empty plan starts from the heating-plant costs";
        // The last costs of both units, 600 + 400.
        EXPECT_EQ(dlg.LetzteLabel->text(), QString::fromUtf8("1.000,00 €"));
        QAbstractItemModel* m = dlg.Grid->model();
        ASSERT_EQ(m->rowCount(), 2);
        EXPECT_EQ(m->index(0, 2).data().toString(), QStringLiteral("Berger Anna"));
        EXPECT_EQ(m->index(0, 3).data().toString(), QStringLiteral("600,00"));
        // Spreads in proportion to the last costs: 10000 * 600 / 1000 = 6000 for the first unit
        // and 4000 for the second.
        dlg.BerechnenBitBtn->click();
        EXPECT_EQ(m->index(0, 4).data().toString(), QStringLiteral("6.000,00"));
        EXPECT_EQ(m->index(1, 4).data().toString(), QStringLiteral("4.000,00"));
        dlg.grab().save(workDir() + QStringLiteral("/wipl_heizkosten.png"));
        // The change applies to the current row, so that row is chosen before the click.
        dlg.Grid->setCurrentIndex(m->index(0, 0));
        dlg.AendernBitBtn->click(); // the amount dialog is driven below
        EXPECT_EQ(m->index(0, 4).data().toString(), QStringLiteral("6.500,00"));
        // A change by hand moves the total and leaves the other unit alone: 6500 + 4000 = 10500.
        EXPECT_EQ(dlg.GeplantEdit->Value(), 10500.0);
        EXPECT_EQ(dlg.Grid->currentIndex().row(), 0);
        dlg.Grid->setCurrentIndex(m->index(1, 0));
        dlg.AendernBitBtn->click(); // cancelled
        EXPECT_EQ(m->index(1, 4).data().toString(), QStringLiteral("4.000,00"));
        EXPECT_EQ(dlg.GeplantEdit->Value(), 10500.0);
        dlg.OKBtn->click();
    });
    // Two handlers for the same dialog type are used in the order of the two clicks above: the
    // first saves 6500, the second cancels.
    driver.then<TInputBetragDlg>([](TInputBetragDlg& b) {
        b.BetragEdit->SetValue(6500.0);
        b.SpeichernClick();
    });
    driver.then<TInputBetragDlg>([](TInputBetragDlg& b) { b.reject(); });
    page.schritt(QStringLiteral("cxButton2a"))->click();
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u',').toStdString();
    // Whatever the window left uncommitted is lost here, so the values below are the stored ones.
    mainConn().rollback();
    EXPECT_EQ(hausGeplant(), QStringLiteral("10500.00"));
    EXPECT_EQ(anteil("WIPLHEIZK", 200100), QStringLiteral("6500.00"));
    // Planning does not touch the last costs, which remain the basis for another spread.
    EXPECT_EQ(anteil("HEIZKWHG", 200100), QStringLiteral("600.00"));
}

// With no last costs the sum is zero and there is no proportion to spread by. Both units must end
// at 0.00 instead of dividing by zero.
TEST_F(WiplHeizTest, WithoutAStatementEveryUnitGetsZero)
{
    einheiten();
    // The 77 is a leftover plan; it has to be overwritten, or a spread that skipped its rows would
    // go unnoticed.
    exec(QStringLiteral("UPDATE ANTEILE SET HEIZK = NULL, WIPLHEIZK = 77 WHERE ONR = %1").arg(onr));
    wiplheiz::HeizkostenNeuBerechnen(mainConn(), onr, false, QDate(2024, 1, 1), QDate(2024, 12, 31));
    QueryDataset liste(mainConn());
    wiplheiz::ListeOeffnen(liste, onr, false);
    ASSERT_EQ(liste.rowCount(), 2);
    EXPECT_EQ(wiplheiz::LetzteSumme(liste), Money());
    wiplheiz::Umlegen(mainConn(), liste, m("10000,00"));
    EXPECT_EQ(anteil("WIPLHEIZK", 200100), QStringLiteral("0.00"));
    EXPECT_EQ(anteil("WIPLHEIZK", 200200), QStringLiteral("0.00"));
}

// The house has no units here. The change is refused with a message before an amount is asked for,
// while the total of the house can still be planned.
TEST_F(WiplHeizTest, AnEmptyListRefusesAChangeAndClosingStoresTheTotal)
{
    haus(1);
    mainConn().commitRetaining();
    TWiplHeizDlg dlg;
    dlg.Vorbereiten();
    EXPECT_EQ(dlg.Grid->model()->rowCount(), 0);
    // Calls the handler directly, so the check does not depend on whether the button is enabled
    // for an empty list.
    dlg.AendernBitBtnClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich.")));
    dlg.GeplantEdit->SetValue(1234.5);
    dlg.reject();
    mainConn().rollback();
    EXPECT_EQ(hausGeplant(), QStringLiteral("1234.50")) << "closing any way stores the planned total";
}

} // namespace
} // namespace kovaro::test
