// The posting window on one workstation while another moves the house to its next business year:
// the period check of a new posting takes the period as it is stored when the posting is saved.

#include "workstation_fixture.h"

#include "bookkeeping/buchungs_zustand.h"
#include "bookkeeping/ui/buchen_dlg.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "foundation/db/query.h"
#include "foundation/haus_auswahl.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/number_edit.h"

#include <QComboBox>
#include <QLineEdit>

namespace kovaro::test {
namespace {

// Drives the posting dialog against the server database and checks its question about the billing
// period after a second workstation has committed a new business year for the same house. SetUp
// provides the stored period, the ini switches and the globals the dialog runs with, buchen enters
// one posting into the open dialog, and the answer queued in messages decides whether it is saved.
// The dialog is built before the other workstation commits, so a question naming the new period
// must rest on data read after that commit.
class BuchenZeitraumWorkstationsTest : public WorkstationTest
{
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        exec(QStringLiteral("UPDATE OBJEKTE SET BKVON = '2025-01-01', BKBIS = '2025-12-31'"));
        // Left uncommitted, this update would keep the OBJEKTE rows locked, and the second
        // workstation's UPDATE of house 1 would run into a conflict.
        mainConn().commitRetaining();
        IniFile ini(iniPath(ini::KovaIni));
        for (const char* key : {"KauszugNr", "Buch-Datum", "ClearBuchMask"})
            ini.WriteBool(QStringLiteral("Voreinstellungen"), QString::fromLatin1(key), false);
        ini.WriteBool(QStringLiteral("Voreinstellungen"), QStringLiteral("BuchWarnDatum"), true);
        BuchAnsicht = 0;
        BankingModus = false;
        Vars->Auswahl().Aendern({.objekt = 1});
        KtoAuswDlg = new TKtoAuswDlg;
    }
    void TearDown() override
    {
        // The dialog goes first, while the global account dialog from SetUp still exists. That one
        // is a raw pointer, so it is deleted and nulled by hand before the next test creates its
        // own.
        dlg.reset();
        delete KtoAuswDlg;
        KtoAuswDlg = nullptr;
        // Drops whatever a test left pending, so the commit below carries nothing but the deletes.
        mainConn().rollback();
        for (const char* sql : {"DELETE FROM BUCHZAHL", "DELETE FROM SPLITBUCH", "DELETE FROM BUCHUNG", "DELETE FROM OBJBANKEN",
                                "DELETE FROM OBJEKTE WHERE ONR > 0", "DELETE FROM KONTEN", "DELETE FROM VERWALTER",
                                "DELETE FROM LIEFERAN", "DELETE FROM BANKEN"})
            exec(QString::fromLatin1(sql));
        mainConn().commit();
        WorkstationTest::TearDown();
    }

    /// 100,00 of garden costs from the bank, dated 15.12.2025.
    void buchen()
    {
        dlg->DatumBuchEdit->setText(QStringLiteral("15.12.2025"));
        // Setting text from code moves no focus, so the exit handlers are called by hand in field
        // order. A failed assertion here leaves only this helper; the calling test runs on.
        ASSERT_TRUE(dlg->DatumBuchEditExit());
        dlg->KtoSMaskEdit->setText(QStringLiteral("4000"));
        dlg->KtoSMaskEditOnExit();
        dlg->BTextCBox->setEditText(QStringLiteral("Gartenpflege"));
        dlg->BetragNumberEdit->setText(QStringLiteral("100,00"));
        dlg->BetragExit();
        dlg->OKBtnClick();
    }

    // Held by pointer so that a test chooses when the dialog is built and TearDown can destroy it
    // before KtoAuswDlg.
    std::unique_ptr<TBuchenDlg> dlg;
};

TEST_F(BuchenZeitraumWorkstationsTest, APeriodMovedElsewhereWhileTheWindowIsOpenIsAskedAbout)
{
    dlg = std::make_unique<TBuchenDlg>();
    dlg->BuchenVorbereiten();
    dlg->SetAnsicht(0);

    // Another workstation sets the house's new business year.
    {
        auto zweiter = anotherWorkstation();
        db::Query(zweiter->IBDatabase1, QStringLiteral("UPDATE OBJEKTE SET BKVON = '2026-01-01', BKBIS = '2026-12-31' WHERE ONR = 1"))
            .exec();
        zweiter->IBDatabase1.commit();
    }

    // Queued beforehand, because the question comes up inside buchen and has to find its answer
    // there.
    messages->answer(mrNo);
    buchen();
    ASSERT_EQ(messages->texts().size(), 1) << messages->texts().join(u'|').toStdString();
    EXPECT_TRUE(messages->texts()[0].startsWith(QStringLiteral("Das Buchungsdatum 15.12.2025 liegt außerhalb des aktuell eingestellten "
                                                               "Abrechnungszeitraums 01.01.2026 - 31.12.2026.")))
        << messages->texts()[0].toStdString();
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG")), 0) << "No keeps the posting out";

    // Without clearing, the first question would still be in the list and the count of one below
    // would fail.
    messages->clear();
    messages->answer(mrYes);
    buchen();
    EXPECT_EQ(messages->texts().size(), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM BUCHUNG WHERE BETRAG = 100")), 1);
}

} // namespace
} // namespace kovaro::test
