// "Verwalterdaten" as the program connects it: a typed sort code fills the bank's name from the
// bank-code table as the house bank and resident windows do, and "Liste" opens the bank directory.
#include "mainwindow_fixture.h"

#include "bookkeeping/ui/bank_ort_dlg.h"
#include "connections_reset.h"
#include "foundation/ui/verw_daten_dlg.h"
#include "mainwindow/ui/main_connections.h"
#include "mainwindow/ui/main_form.h"
#include "reports/u1_dm.h"
#include "support/layout_check.h"
#include "support/modal_driver.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace kovaro::test {
namespace {

// Fixture with a known bank code in the table, a connected main window and a reports module. The
// tests create the dialog by themselves; its look-ups work because ConnectMainWindow has set them
// up beforehand.
class VerwalterBankTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Works whether or not the code is already in the table: MATCHING (BLZ) updates an
        // existing row, so the bank's name is the expected one either way.
        exec(QStringLiteral("UPDATE OR INSERT INTO ONLBBLZ (BLZ, BANK) VALUES (37040044, 'Commerzbank Köln') MATCHING (BLZ)"));
        main = std::make_unique<TMain>();
        main->setStartupComplete(true);
        ConnectMainWindow(*main);
        m_u1 = std::make_unique<TU1_DM>(*Main_DM);
        // U1_DM is a plain global pointer and m_u1 owns the object. TearDown therefore clears the
        // pointer first and deletes the object afterwards.
        U1_DM = m_u1.get();
    }
    void TearDown() override
    {
        U1_DM = nullptr;
        m_u1.reset();
        main.reset();
        VerbindungenLoesen();
        MainWindowTest::TearDown();
    }

    std::unique_ptr<TMain> main;
    std::unique_ptr<TU1_DM> m_u1;
};

TEST_F(VerwalterBankTest, ATypedSortCodeFillsTheBanksName)
{
    TVerwDatenDlg dlg;
    QLineEdit* blz = dlg.field(QStringLiteral("BLZ"));
    QLineEdit* bank = dlg.field(QStringLiteral("BANK"));
    blz->setText(QStringLiteral("37040044"));
    // setText() does not send editingFinished, so the test sends the signal that leaving the field
    // would cause.
    emit blz->editingFinished();
    EXPECT_EQ(bank->text(), QStringLiteral("Commerzbank Köln"));
    // The name field was empty, so it is filled without a question.
    EXPECT_TRUE(messages->texts().isEmpty());

    // A name of the user's own is replaced only when he agrees; an unknown code leaves it.
    bank->setText(QStringLiteral("Meine Bank"));
    messages->answer(mrNo);
    emit blz->editingFinished();
    EXPECT_EQ(bank->text(), QStringLiteral("Meine Bank"));
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Neue Bezeichnung 'Commerzbank Köln' aus BLZ-Datenbank übernehmen?")});
    blz->setText(QStringLiteral("99999999"));
    emit blz->editingFinished();
    EXPECT_EQ(bank->text(), QStringLiteral("Meine Bank"));

    // The page is brought to the front and given a fixed size so that the text check measures it
    // as laid out on screen.
    dlg.pages()->setCurrentIndex(1);
    dlg.resize(1024, 768);
    EXPECT_TRUE(textsFit(&dlg, QStringLiteral("verwalterdaten_bank")));
}

TEST_F(VerwalterBankTest, TheListOpensTheBankDirectoryAndTakesItsChoiceBack)
{
    exec(QStringLiteral("INSERT INTO BANKORT (BANK, BLZ, ART) VALUES ('Volksbank Süd', '370 400 44', 0)"));
    TVerwDatenDlg dlg;
    dlg.field(QStringLiteral("BANK"))->setText(QStringLiteral("Volksbank Süd"));
    ModalDriver fahrer;
    QString gezeigt;
    // The handler runs while ListeClick() is still waiting for the modal directory; AuswahlClick()
    // takes the entry and closes it.
    fahrer.then<TBankOrtDlg>([&gezeigt](TBankOrtDlg& d) {
        gezeigt = d.Bank;
        d.AuswahlClick();
    });
    dlg.ListeClick();
    EXPECT_EQ(fahrer.pending(), 0);
    EXPECT_EQ(gezeigt, QStringLiteral("Volksbank Süd")) << "the directory opens on the bank typed";
    EXPECT_EQ(dlg.field(QStringLiteral("BANK"))->text(), QStringLiteral("Volksbank Süd"));
    // The sort code proves that the choice came back, as the name had been typed already. It
    // arrives as the directory holds it, blanks included.
    EXPECT_EQ(dlg.field(QStringLiteral("BLZ"))->text(), QStringLiteral("370 400 44"));
}

} // namespace
} // namespace kovaro::test
