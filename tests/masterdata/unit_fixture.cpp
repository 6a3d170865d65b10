/*
 * Prepares houses and units for the master-data tests and drives the unit dialog without a user.
 * SetUp connects the data module's recalculation hook to RecalcGesamtAnteile on the main
 * connection, and TearDown takes it out again. A test inserts its rows with einheit and schluessel
 * first and calls aktuell afterwards, because the unit count and the keys are read into the shared
 * Vars at that moment. bearbeiten builds on that selection: it hands the current object and house
 * text from Vars to the dialog.
 */
#include "unit_fixture.h"

#include "foundation/haus_auswahl.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "masterdata/einheit_stammdaten.h"
#include "masterdata/gesamt_anteile.h"
#include "masterdata/ui/e_stamm_dlg.h"
#include "support/sql_helpers.h"

namespace kovaro::test {

void UnitTest::SetUp()
{
    HouseTest::SetUp();
    dm().RecalcGesamtAnteile = [](int onr) { RecalcGesamtAnteile(mainConn(), *Vars, onr); };
    Vars->GotoBefehl = -1;
    Vars->NamenSucheNachDialog = false;
    Vars->GeldSymbol = QStringLiteral("€");
}

void UnitTest::TearDown()
{
    // Cleared before the base teardown, the reverse of SetUp, so nothing in HouseTest::TearDown
    // can recalculate through the hook.
    dm().RecalcGesamtAnteile = nullptr;
    HouseTest::TearDown();
}

void UnitTest::aktuell(int onr, int art)
{
    Vars->Auswahl().Waehlen(mainConn(), onr);
    EXPECT_EQ(Vars->Auswahl().Kontext().hausArt(), art) << "the house was made with another kind";
    Vars->Auswahl().Aendern({.hausText = QStringLiteral("%1  Haus").arg(onr, 3, 10, QLatin1Char('0')),
                             .anzEinheiten = int(num(QStringLiteral("SELECT COUNT(*) FROM WOHNUNG WHERE ONR = %1").arg(onr)))});
    Vars->LoadUmlageschluessel(onr, false);
}

void UnitTest::einheit(int onr, int enr, const QString& ebez)
{
    NeueEinheitEinfuegen(mainConn(), onr, enr);
    exec(QStringLiteral("UPDATE WOHNUNG SET EBEZ = '%3' WHERE ONR = %1 AND ENR = %2").arg(onr).arg(enr).arg(ebez));
}

void UnitTest::schluessel(int onr, int nr, int art, const QString& bez, int zsumme)
{
    // The number picks the table and the account: key 5 goes to BUSCHLU with account 40005, key 52
    // to EUSCHLU with account 40052.
    exec(QStringLiteral("INSERT INTO %1 (LFDNR, NR, ONR, BEZ, EINHEIT, ART, ZSUMME) VALUES (GEN_ID(BUSCHLU_LFDNR_GEN, 1), %2, %3, '%4', "
                        "'qm', %5, %6)")
             .arg(nr < 50 ? QStringLiteral("BUSCHLU") : QStringLiteral("EUSCHLU"))
             .arg(nr)
             .arg(onr)
             .arg(bez)
             .arg(art)
             .arg(zsumme));
    exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KKSTNR, KUSCHLNR1) VALUES (%1, %2, 'Kosten %3', 30, 1, %3)")
             .arg(onr)
             .arg(40000 + nr)
             .arg(nr));
}

double UnitTest::ga(int onr, int n)
{
    return queryColumn(mainConn(), QStringLiteral("SELECT GA%2 FROM OBJEKTE WHERE ONR = %1").arg(onr).arg(n)).value(0).toDouble();
}

bool UnitTest::bearbeiten(int enr, int art, const std::function<void(TEStammDlg&)>& schritt,
                          const std::function<void(ModalDriver&)>& danach)
{
    ModalDriver driver;
    // Steps are queued before EditWohnung runs, since its modal loop blocks this function. A
    // window that schritt leaves open is cancelled, otherwise the loop would not return.
    if (schritt)
        driver.then<TEStammDlg>([&](TEStammDlg& dlg) {
            schritt(dlg);
            if (dlg.isVisible())
                dlg.AbbruchBtnClick();
        });
    if (danach)
        danach(driver);
    TEStammDlg dlg(Vars->AktObjekt, Vars->AktHausText);
    dlg.HausArt = art;
    dlg.EinheitNr = enr;
    dlg.BewKNR = BewohnerKonto(enr);
    dlg.EigKNR = EigentuemerKonto(enr);
    const bool ergebnis = dlg.EditWohnung(Vars->AktHausText);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_TRUE(driver.unexpected().isEmpty()) << driver.unexpected().join(u',').toStdString();
    return ergebnis;
}

} // namespace kovaro::test
