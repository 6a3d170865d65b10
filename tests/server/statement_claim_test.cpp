// A statement run claims its house against other workstations through the server, as network
// workstations meet: the second one is refused, and the claim of a killed program is taken over.

#include "workstation_fixture.h"

#include "bookkeeping/bank_sperre.h"
#include "foundation/db/connection.h"
#include "foundation/tvars.h"
#include "statements/abr_ausfuehrung.h"
#include "statements/ui/abr_ausw_dlg.h"
#include "support/modal_driver.h"

namespace kovaro::test {
namespace {

// Each suite has a database of its own, whose books the first test lays out and commits.
class StatementClaimTest : public WorkstationTest
{
};
class StatementDialogClaimTest : public WorkstationTest
{
};
class KilledStatementClaimTest : public WorkstationTest
{
};

TEST_F(StatementClaimTest, ASecondWorkstationIsRefusedOnTheSameHouseOnly)
{
    auto zweite = anotherWorkstation();
    {
        AbrHausSperre erste(mainConn(), 5);
        ASSERT_TRUE(erste.gehalten());
        EXPECT_FALSE(AbrHausSperre(zweite->IBDatabase1, 5).gehalten());
        EXPECT_TRUE(AbrHausSperre(zweite->IBDatabase1, 6).gehalten()) << "another house";
        BankSperre bank(zweite->IBDatabase1);
        EXPECT_TRUE(bank.Sperren(5)) << "bank 5 is not house 5";
        bank.Freigeben(5);
    }
    EXPECT_TRUE(AbrHausSperre(zweite->IBDatabase1, 5).gehalten()) << "released at the end of the run";
}

TEST_F(StatementDialogClaimTest, TheDialogOfTheSecondWorkstationIsNotShown)
{
    auto zweite = anotherWorkstation();
    AbrHausSperre andere(zweite->IBDatabase1, Vars->AktObjekt);
    ASSERT_TRUE(andere.gehalten());
    ModalDriver fahrer;
    TAbrAuswDlg dlg;
    Vars->AbrModus = 1;
    EXPECT_FALSE(dlg.RunAbrechnung({}));
    EXPECT_TRUE(fahrer.unexpected().isEmpty()) << "no dialog";
    EXPECT_TRUE(messages->saw(Vars->MsgInBearbeitung));
}

TEST_F(KilledStatementClaimTest, TheClaimOfAKilledProgramIsTakenOver)
{
    {
        auto weg = anotherWorkstation();
        AbrHausSperre sperre(weg->IBDatabase1, 7);
        ASSERT_TRUE(sperre.gehalten());
        weg->IBDatabase1.detach(); // killed: its row stays behind
    }
    auto dritte = anotherWorkstation(); // more than one user attached
    EXPECT_TRUE(AbrHausSperre(mainConn(), 7).gehalten());
}

} // namespace
} // namespace kovaro::test
