// The banking window on workstations that share the database through the server: a bank being
// posted on one is not opened for posting on another, a lock left by a killed program is taken
// over, and the maintenance runs wait until the other workstations have left.

#include "workstation_fixture.h"

#include "bookkeeping/bank_sperre.h"
#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "foundation/db/connection.h"
#include "foundation/settings.h"
#include "foundation/ini_file.h"
#include "foundation/tvars.h"
#include "payments/ui/online_b_dlg.h"

#include <QPushButton>
#include <QTemporaryDir>

namespace kovaro::test {
namespace {

class BankingWorkstationTest : public WorkstationTest
{
protected:
    /// Only this program's attachment (and the other workstations a test opens) is on the database.
    static void SetUpTestSuite()
    {
        WorkstationTest::SetUpTestSuite();
        conn().detach();
    }
    void SetUp() override
    {
        WorkstationTest::SetUp();
        exec(QStringLiteral("UPDATE BANKEN SET ONLUMS = 1 WHERE NR = 1"));
        exec(QStringLiteral("INSERT INTO BAUSZUG940 (NR, STATUS, DATUM, BETRAG, SH, BKONTOC, ONR, KNR, GEBUCHT) VALUES "
                            "(1, 8, CURRENT_DATE, 10, 'H', 1, 1, 8000, 'N')"));
        exec(QStringLiteral("INSERT INTO ONLBLERN (NR, ONR, KNR, LERNTEXT) VALUES (1, 1, 8000, 'Parkplatz')"));
        mainConn().commitRetaining();
        IniFile(iniPath(ini::KovaIni)).WriteString(QStringLiteral("ONLBANKING"), QStringLiteral("Verzeichnis"), ordner.path());
        Vars->AlleObjekteZeigen = true;
        KtoAuswDlg = new TKtoAuswDlg;
        BankingModus = true;
        buchen = std::make_unique<TBuchenDlg>();
        buchen->BuchenVorbereiten();
        dlg = std::make_unique<TOnlineBDlg>(*buchen);
        dlg->Vorbereiten();
        dlg->BankListeWaehlen(1);
    }
    void TearDown() override
    {
        dlg.reset();
        buchen.reset();
        delete KtoAuswDlg;
        KtoAuswDlg = nullptr;
        BankingModus = false;
        Vars->AlleObjekteZeigen = false;
        mainConn().rollback();
        for (const char* sql : {"DELETE FROM BAUSZUG940", "DELETE FROM KOVALOCK", "DELETE FROM ONLBLERN", "DELETE FROM BUCHUNG",
                                "DELETE FROM OBJBANKEN", "DELETE FROM OBJEKTE WHERE ONR > 0", "DELETE FROM KONTEN",
                                "DELETE FROM VERWALTER", "DELETE FROM LIEFERAN", "DELETE FROM BANKEN"})
            exec(QString::fromLatin1(sql));
        mainConn().commit();
        WorkstationTest::TearDown();
    }

    QTemporaryDir ordner;
    std::unique_ptr<TBuchenDlg> buchen;
    std::unique_ptr<TOnlineBDlg> dlg;
};

// Each suite has a database of its own.
class BankingLockTest : public BankingWorkstationTest
{
};
class BankingMaintenanceTest : public BankingWorkstationTest
{
};

TEST_F(BankingLockTest, ABankPostedElsewhereIsNotOpenedUntilReleasedOrItsProgramIsGone)
{
    auto zweite = anotherWorkstation();
    BankSperre andere(zweite->IBDatabase1);
    ASSERT_TRUE(andere.Sperren(1));
    dlg->WeiterClick();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Ein anderer Benutzer bucht gerade das von Ihnen ausgewählten Bankkonto. "
                                                            "Wechseln Sie das Bankkonto oder warten Sie, bis der andere Benutzer "
                                                            "fertig gebucht hat.")});
    EXPECT_EQ(dlg->seite(), TOnlineBDlg::SeiteAuswahl);

    // The other program is killed: its row stays behind and is taken over.
    zweite->IBDatabase1.detach();
    auto dritte = anotherWorkstation(); // more than one user attached
    messages->clear();
    dlg->WeiterClick();
    EXPECT_EQ(dlg->seite(), TOnlineBDlg::SeiteVerbuchen);
    EXPECT_TRUE(BankSperre(mainConn()).Haelt(1));
    EXPECT_FALSE(BankSperre(dritte->IBDatabase1).Sperren(1)) << "now held here";
    dlg->Schliessen();
    EXPECT_TRUE(BankSperre(dritte->IBDatabase1).Sperren(1)) << "released on closing";
}

TEST_F(BankingMaintenanceTest, TheMaintenanceRunsWaitForTheOtherWorkstations)
{
    dlg->WartungZeigen();
    EXPECT_FALSE(dlg->LeerenBtn->isHidden());
    {
        auto zweite = anotherWorkstation();
        dlg->LeerenClick();
        dlg->LerndateiLoeschenClick();
        EXPECT_EQ(messages->texts().size(), 2);
        for (const QString& t : messages->texts())
            EXPECT_TRUE(t.startsWith(QStringLiteral("Andere Benutzer sind angemeldet."))) << t.toStdString();
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BAUSZUG940")), 1);
        EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ONLBLERN")), 1);
    }
    // Alone: each asks what it deletes; No keeps everything, Yes deletes.
    messages->clear();
    messages->answer(mrNo);
    dlg->LeerenClick();
    EXPECT_TRUE(messages->texts().value(0).startsWith(QStringLiteral("Wollen Sie alle eingelesenen Umsätze aller Bankkonten")));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BAUSZUG940")), 1);
    messages->answer(mrYes);
    dlg->LeerenClick();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BAUSZUG940")), 0);
    exec(QStringLiteral("UPDATE BANKEN SET ONLKASSE = 2, ONLGEBONR = 1, ONLGEBKNR = 4000 WHERE NR = 1"));
    mainConn().commitRetaining();
    messages->answer(mrYes);
    dlg->LerndateiLoeschenClick();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM ONLBLERN")), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BANKEN WHERE ONLKASSE IS NOT NULL OR ONLGEBONR IS NOT NULL")), 0);
}

} // namespace
} // namespace kovaro::test
