// Two workstations and the windows that hold a record while they edit it (the unit's master data,
// the house's, a scheduled payment, the preferences): while one workstation edits, the other is kept
// out with the message, also after the first one committed something else; once the first lets go,
// the second gets in. Nothing one saves overwrites what the other saved unseen.

#include "masterdata/unit_fixture.h"
#include "workstation_fixture.h"

#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "foundation/ui/listen_ed_dlg.h"
#include "foundation/voreinstellungen.h"
#include "masterdata/einheit_stammdaten.h"
#include "masterdata/haus_stammdaten.h"
#include "masterdata/ui/e_stamm_dlg.h"
#include "masterdata/ui/h_stamm_dlg.h"
#include "payments/ui/zt_edit_dlg.h"
#include "payments/zt_edit.h"
#include "support/modal_driver.h"
#include "support/sql_helpers.h"

#include <QLineEdit>

namespace kovaro::test {
namespace {

class ZeilensperreWorkstationsTest : public UnitTest
{
protected:
    static void SetUpTestSuite()
    {
        s_viaServer = true;
        UnitTest::SetUpTestSuite();
        conn().detach(); // the suite's own second attachment would count as another workstation
    }
    void SetUp() override
    {
        UnitTest::SetUp();
        if (num(QStringLiteral("SELECT COUNT(*) FROM OBJEKTE WHERE ONR = 40")) == 0) {
            haus(40, 0);
            einheit(40, 1, QStringLiteral("EG links"));
        }
        exec(QStringLiteral("UPDATE BEWOHNER SET BNAME = 'Schulz', BHANDY = '0171 100' WHERE ONR = 40 AND KNR = 100100"));
        mainConn().commitRetaining();
        aktuell(40, 0);
    }

    static std::unique_ptr<TMain_DM> andererPc() { return workstationOn(database()); }
    /// Something else this workstation saves meanwhile (its shared transaction commits).
    static void etwasAnderesSpeichern()
    {
        db::UnitOfWork einheit(mainConn());
        exec(QStringLiteral("UPDATE OBJEKTE SET NOTIZ = 'gespeichert' WHERE ONR = 40"));
        einheit.commit();
    }
};

TEST_F(ZeilensperreWorkstationsTest, AUnitInItsWindowKeepsTheOtherWorkstationOutUntilItIsClosed)
{
    auto anderer = andererPc();
    EXPECT_TRUE(bearbeiten(1, 0, [&](TEStammDlg& dlg) {
        EXPECT_FALSE(EinheitSperren(anderer->IBDatabase1, 40, 1)) << "kept out while this window edits";
        etwasAnderesSpeichern();
        anderer->IBDatabase1.commitRetaining();
        EXPECT_FALSE(EinheitSperren(anderer->IBDatabase1, 40, 1)) << "also after this workstation committed something else";
        EXPECT_TRUE(EinheitSperren(anderer->IBDatabase1, 40, 2)) << "another unit is free";
        qobject_cast<QLineEdit*>(dlg.feld('B', QStringLiteral("BHANDY")))->setText(QStringLiteral("0171 111"));
        dlg.OKBtnClick();
    }));
    EXPECT_EQ(queryInt(anderer->IBDatabase1, QStringLiteral("SELECT COUNT(*) FROM BEWOHNER WHERE ONR = 40 AND BHANDY = '0171 111'"), -1),
              1);
    EXPECT_TRUE(EinheitSperren(anderer->IBDatabase1, 40, 1)) << "given back when the window closed";
}

TEST_F(ZeilensperreWorkstationsTest, AUnitTheOtherWorkstationEditsDoesNotOpenHereNotEvenAfterItCommitted)
{
    auto anderer = andererPc();
    // The other workstation's unit window holds the unit and saves something else meanwhile.
    auto dort = EinheitSperren(anderer->IBDatabase1, 40, 1);
    ASSERT_TRUE(dort);
    anderer->IBDatabase1.commitRetaining();
    messages->clear();
    EXPECT_FALSE(bearbeiten(1, 0, {})) << "no window opens";
    EXPECT_EQ(messages->texts(), QStringList{Vars->MsgInBearbeitung});

    // The other workstation saves its mobile number and closes; this one opens and sees it.
    execSql(anderer->IBDatabase1, QStringLiteral("UPDATE BEWOHNER SET BHANDY = '0171 222' WHERE ONR = 40 AND KNR = 100100"));
    anderer->IBDatabase1.commitRetaining();
    dort.reset();
    messages->clear();
    EXPECT_TRUE(bearbeiten(1, 0, [](TEStammDlg& dlg) {
        EXPECT_EQ(qobject_cast<QLineEdit*>(dlg.feld('B', QStringLiteral("BHANDY")))->text(), QStringLiteral("0171 222"));
        dlg.OKBtnClick();
    }));
    EXPECT_TRUE(messages->messages().isEmpty()) << messages->texts().join(u'|').toStdString();
}

TEST_F(ZeilensperreWorkstationsTest, TheHouseThePaymentAndThePreferencesAreKeptTheSameWay)
{
    auto anderer = andererPc();
    db::Connection& dort = anderer->IBDatabase1;

    // The house's window.
    {
        ModalDriver driver;
        driver.then<THStammDlg>([&](THStammDlg& dlg) {
            EXPECT_FALSE(HausSperren(dort, 40));
            etwasAnderesSpeichern();
            EXPECT_FALSE(HausSperren(dort, 40)) << "after a commit here";
            dlg.reject();
        });
        THStammDlg dlg;
        QString kurz, lang;
        bool art = false, gespeichert = false;
        dlg.EditHaus(40, kurz, lang, art, gespeichert);
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_TRUE(HausSperren(dort, 40));
    {
        auto haeltDort = HausSperren(dort, 40);
        messages->clear();
        ModalDriver keinFenster;
        THStammDlg dlg;
        QString kurz, lang;
        bool art = false, gespeichert = false;
        dlg.EditHaus(40, kurz, lang, art, gespeichert);
        EXPECT_TRUE(keinFenster.unexpected().isEmpty()) << "the house window does not open";
        EXPECT_EQ(messages->texts(), QStringList{Vars->MsgInBearbeitung});
    }

    // A scheduled payment in its editor.
    exec(QStringLiteral("INSERT INTO ZTERMIN (ZTNR, HAUS, TEXT, BETRAG, KONTO, LIEFNR, UART, FAELLIG) "
                        "VALUES (500, 40, 'Wartung', 80, 4000, 70001, 2, '2026-04-01')"));
    mainConn().commitRetaining();
    {
        TZTEditDlg editor;
        editor.Ztnr = 500;
        ASSERT_TRUE(editor.Vorbereiten()) << messages->texts().join(u'|').toStdString();
        EXPECT_FALSE(ZTerminSperren(dort, 500));
        etwasAnderesSpeichern();
        EXPECT_FALSE(ZTerminSperren(dort, 500)) << "after a commit here";
        editor.CancelBtnClick();
    }
    EXPECT_TRUE(ZTerminSperren(dort, 500));

    // The preferences.
    {
        ModalDriver driver;
        driver.then<TListenEdDlg>([&](TListenEdDlg& dlg) {
            EXPECT_FALSE(VoreinstellungenStatus::sperren(dort, 1));
            etwasAnderesSpeichern();
            EXPECT_FALSE(VoreinstellungenStatus::sperren(dort, 1)) << "after a commit here";
            dlg.ZurueckBtnClick();
        });
        TListenEdDlg dlg;
        (void)dlg.Execute();
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_TRUE(VoreinstellungenStatus::sperren(dort, 1));
}

} // namespace
} // namespace kovaro::test
