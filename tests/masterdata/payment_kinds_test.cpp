// Payment kinds of a house: eight per side with dense accounts, deletion from the end only, the
// class frozen by postings, the duplicate-priority warning and the Austrian VAT rates.
#include "house_fixture.h"

#include "foundation/tvars.h"
#include "masterdata/ui/h_stamm_dlg.h"
#include "masterdata/ui/hz_arten_dlg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Fixture with a committed house and an opened THStammDlg for each test. The tests drive the
// dialog's handlers directly, answer the modal THZartenDlg through a ModalDriver, and then read
// VORAUSZ and KONTEN to see what was stored.
class PaymentKindTest : public HouseTest
{
protected:
    void SetUp() override
    {
        HouseTest::SetUp();
        // The dialogs commit: every test gets a house of its own.
        static int naechstes = 50;
        // GoogleTest builds a new fixture object for each test, so the counter has to be static to
        // go on from 50 to 51 and so forth within a run.
        onr = naechstes++;
        haus(onr, 2);
        // The house is committed before the dialog opens on it, so a later rollback cannot take it
        // away.
        mainConn().commitRetaining();
        dlg = std::make_unique<THStammDlg>();
        ASSERT_TRUE(dlg->Oeffnen(onr));
        dlg->Vorbereiten();
    }
    void TearDown() override
    {
        // The dialog goes before the base class tears down the environment it was opened in.
        dlg.reset();
        HouseTest::TearDown();
    }
    /// "&Neu" on the residents' side with a name (and what else `extra` sets before saving).
    void neu(const QString& name, const std::function<void(THZartenDlg&)>& extra = {})
    {
        ModalDriver driver;
        // The step has to be queued before NewZahlungsart(), because that call returns only once
        // the modal dialog is closed.
        driver.then<THZartenDlg>([name, extra](THZartenDlg& z) {
            z.BezEdit->setText(name);
            if (extra)
                extra(z);
            z.SpeichernClick();
            // Saving may leave the dialog open, for instance after a warning. Without the reject()
            // the modal call would then not return.
            if (z.isVisible())
                z.reject();
        });
        dlg->NewZahlungsart(true);
        // A step still pending would mean that the dialog never appeared.
        EXPECT_EQ(driver.pending(), 0);
    }
    // One line per kind in the form "60010 VZ 2 10 2": account, name, class, priority. Classes
    // below 15 are the residents' side.
    QStringList bewohnerArten()
    {
        return column(QStringLiteral("SELECT KNR || ' ' || BEZ || ' ' || KKLASSE || ' ' || PRIOR FROM VORAUSZ WHERE ONR = %1 AND "
                                     "KKLASSE < 15 ORDER BY NR").arg(onr));
    }
    std::unique_ptr<THStammDlg> dlg;
    int onr = 0;
};

TEST_F(PaymentKindTest, EightPerSideDenseAccountsDeletedFromTheEnd)
{
    // The house already has the reserved first kind, so seven new ones, 2 to 8, fill the side.
    for (int n = 2; n <= 8; ++n)
        neu(QStringLiteral("VZ %1").arg(n));
    const QStringList arten = bewohnerArten();
    ASSERT_EQ(arten.size(), 8);
    // Accounts go up in tens with the position: the second kind has 60010, the eighth 60000 + 7 *
    // 10 = 60070. Each new kind also gets its position as priority, so no duplicate warning
    // appears and the message list stays empty.
    EXPECT_EQ(arten.value(1), QStringLiteral("60010 VZ 2 10 2"));
    EXPECT_EQ(arten.value(7), QStringLiteral("60070 VZ 8 10 8")) << "the eighth kind";
    EXPECT_EQ(text(QStringLiteral("SELECT KBEZ || ' ' || KKLASSE FROM KONTEN WHERE ONR = %1 AND KNR = 60070").arg(onr)), QStringLiteral("VZ 8 10"));
    EXPECT_TRUE(messages->messages().isEmpty());

    // A driver without steps: a dialog that opened for the ninth kind would be recorded as
    // unexpected.
    ModalDriver keinDialog;
    dlg->NewZahlungsart(true);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Es können max. 8 verschiedene Zahlungsarten definiert werden!")});
    EXPECT_TRUE(keinDialog.unexpected().isEmpty());

    messages->clear();
    // Grid rows count from 0, so row 3 is the fourth kind and has others behind it; row 0 is the
    // reserved one. Both are turned down without a question, so no answer is queued.
    dlg->BewGrid->setCurrentCell(3, 0);
    dlg->DeleteZahlungsart();
    dlg->BewGrid->setCurrentCell(0, 0);
    dlg->DeleteZahlungsart();
    EXPECT_EQ(messages->texts(),
              (QStringList{QStringLiteral("Bitte löschen Sie zuerst die letzte VZ in der Liste. (Es kann immer nur die zuletzt eingegebene VZ "
                                          "gelöscht werden.)"),
                           QStringLiteral("Der erste Eintrag ist für Miete/Hausgeld reserviert und kann nicht gelöscht werden.")}));

    // The last one goes after the question; with a posting on it the next last stays.
    messages->clear();
    messages->answer(mrYes);
    dlg->BewGrid->setCurrentCell(7, 0);
    dlg->DeleteZahlungsart();
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Wollen Sie \"VZ 8\" wirklich löschen?")});
    EXPECT_EQ(bewohnerArten().size(), 7);
    // 60060 belongs to "VZ 7", which is the last row (index 6) now that "VZ 8" is gone. The single
    // arg() call replaces both %1.
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, BETRAG) VALUES (7, %1, 1200, %1, 60060, 50)").arg(onr));
    messages->clear();
    messages->answer(mrYes);
    dlg->BewGrid->setCurrentCell(6, 0);
    dlg->DeleteZahlungsart();
    // Yes is queued, yet the posting prevents the deletion. saw() looks for one message and leaves
    // open which others were shown.
    EXPECT_TRUE(messages->saw(QStringLiteral("Für diese oder nachfolgende Zahlungsarten wurden bereits Buchungen/Sollstellungen")));
    EXPECT_EQ(bewohnerArten().size(), 7);
}

TEST_F(PaymentKindTest, APostingFreezesTheClassButNotNameAndInterval)
{
    // Index 1 of the class box is stored as class 11, as the row read back below shows. The kind
    // is the second of the house and so has account 60010.
    neu(QStringLiteral("Betriebskosten"), [](THZartenDlg& z) { z.ZArtCBox->setCurrentIndex(1); });
    exec(QStringLiteral("INSERT INTO BUCHUNG (BNR, ONRSOLL, KSOLL, ONRHABEN, KHABEN, BETRAG) VALUES (8, %1, 1200, %1, 60010, 80)").arg(onr));
    dlg->BewGrid->setCurrentCell(1, 0);
    {
        // The block ends this driver before the one for the owners' side is created.
        ModalDriver driver;
        driver.then<THZartenDlg>([](THZartenDlg& z) {
            EXPECT_FALSE(z.ZArtCBox->isEnabled());
            EXPECT_EQ(z.ZArtCBox->currentText(), QStringLiteral("Betriebskosten-VZ"));
            EXPECT_FALSE(z.MonatCBox->isVisibleTo(&z)) << "monthly: no month choice";
            // The interval comes first because it fills the month box: quarterly offers three
            // entries. Both boxes store their index plus one, so index 1 becomes SOLL 2 and index
            // 2 becomes MONAT 3.
            z.SollCBox->setCurrentIndex(1);
            EXPECT_EQ(z.MonatCBox->count(), 3) << "quarterly: months 1 to 3";
            z.MonatCBox->setCurrentIndex(2);
            z.BezEdit->setText(QStringLiteral("BK-VZ neu"));
            z.SpeichernClick();
        });
        dlg->EditZahlungsart(true);
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_TRUE(messages->saw(QStringLiteral("Die Zahlungsart kann deshalb nicht mehr geändert werden.\nBezeichnung, Sollstellung und "
                                             "Priorität können geändert werden.")));
    EXPECT_EQ(text(QStringLiteral("SELECT BEZ || ' ' || KKLASSE || ' ' || SOLL || ' ' || MONAT FROM VORAUSZ WHERE ONR = %1 AND KNR = 60010").arg(onr)),
              QStringLiteral("BK-VZ neu 11 2 3"));
    // The new name has to reach the account as well as the payment kind.
    EXPECT_EQ(text(QStringLiteral("SELECT KBEZ FROM KONTEN WHERE ONR = %1 AND KNR = 60010").arg(onr)), QStringLiteral("BK-VZ neu"));

    // The owners' side only tells what may change.
    messages->clear();
    dlg->EigGrid->setCurrentCell(0, 0);
    ModalDriver eig;
    eig.then<THZartenDlg>([](THZartenDlg& z) {
        // Priorities are not offered on the owners' side.
        EXPECT_FALSE(z.cbDBPrio->isVisibleTo(&z));
        EXPECT_EQ(z.ZArtCBox->currentText(), QStringLiteral("Hausgeld"));
        z.reject();
    });
    dlg->EditZahlungsart(false);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Für die Zahlungsart Hausgeld kann die Bezeichnung und der Zeitraum der "
                                                            "Sollstellung geändert werden.")});
}

TEST_F(PaymentKindTest, DuplicatePriorityIsWarnedAboutAfterSaving)
{
    ModalDriver driver;
    driver.then<THZartenDlg>([this](THZartenDlg& z) {
        z.BezEdit->setText(QStringLiteral("Heizkosten"));
        // Index 0 is priority 1, which the reserved first kind already holds. A new kind would
        // otherwise be given 2, its position.
        z.cbDBPrio->setCurrentIndex(0);
        z.SpeichernClick();
        ASSERT_EQ(messages->messages().size(), 1);
        const MessageRequest& m = messages->messages().first();
        EXPECT_EQ(m.style, MessageRequest::Style::TaskDialog);
        EXPECT_EQ(m.title, QStringLiteral("Plausibilitätsprüfung"));
        EXPECT_EQ(m.text, QStringLiteral("Sie haben Zahlungen mit der selben Priorität eingegeben."));
        EXPECT_TRUE(z.isVisible()) << "the dialog stays open";
        // The warning comes after the row is written, so leaving with reject() does not take the
        // kind back; the checks below still find it.
        z.reject();
    });
    dlg->NewZahlungsart(true);
    EXPECT_EQ(driver.pending(), 0);
    EXPECT_EQ(bewohnerArten().value(1), QStringLiteral("60010 Heizkosten 10 1")) << "saved as it was posted";
    // The check keeps reporting false as long as two kinds share a priority.
    EXPECT_FALSE(dlg->CheckPrioritaeten(true));
}

TEST_F(PaymentKindTest, AustrianRatesOnlyInAustria)
{
    neu(QStringLiteral("Deutsch"), [](THZartenDlg& z) { EXPECT_FALSE(z.MwstPanel->isVisibleTo(&z)); });
    // The house dialog was opened before this change, so the country is looked up when the payment
    // kind dialog opens.
    Vars->Land = 2;
    neu(QStringLiteral("Österreich"), [](THZartenDlg& z) {
        EXPECT_TRUE(z.MwstPanel->isVisibleTo(&z));
        EXPECT_EQ(z.GMwstCBox->itemText(2), QStringLiteral("20,00 %"));
        z.GMwstCBox->setCurrentIndex(2);
        z.PMwstCBox->setCurrentIndex(3);
    });
    // Vars is shared global state, so the country is set back.
    Vars->Land = 1;
    // COALESCE turns a NULL rate into -1: the kind saved without the panel has no rates at all.
    // The MIN(NR) condition leaves out the reserved first kind. Rates are stored as fractions, so
    // "20,00 %" reads back as 0.2000.
    EXPECT_EQ(column(QStringLiteral("SELECT BEZ || ' ' || COALESCE(MWSTSATZ_G, -1) || ' ' || COALESCE(MWSTSATZ_P, -1) FROM VORAUSZ "
                                    "WHERE ONR = %1 AND KKLASSE < 15 AND NR > (SELECT MIN(NR) FROM VORAUSZ WHERE ONR = %1) ORDER BY NR").arg(onr)),
              (QStringList{QStringLiteral("Deutsch -1.0000 -1.0000"), QStringLiteral("Österreich 0.2000 0.1000")}));
}

} // namespace
} // namespace kovaro::test
