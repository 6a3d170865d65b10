// The check of the maintenance reserve before an owners' statement, and its notice.
#include "run_fixture.h"

#include "bookkeeping/dm_2.h"
#include "foundation/ini_file.h"
#include "foundation/installation.h"
#include "foundation/tvars.h"
#include "statements/ruecklage_check.h"
#include "statements/ui/hinweis_rl_dlg.h"
#include "support/layout_check.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Drives CheckRuecklageAnteile through recorded notices instead of the dialog. wegHaus and
// position write the house's data, pruefe runs the check with the callback from aufzeichnen, and
// the tests then read hinweise for what was shown and lauf.rlAnteile for the owners' shares.
class ReserveCheckTest : public RunTest
{
protected:
    struct Hinweis
    {
        QString konto;
        double ist, gebucht, soll;
    };
    std::vector<Hinweis> hinweise;
    // Answers by position: entry 0 answers the first notice, entry 1 the second. While it is
    // empty, every notice is answered with false.
    std::vector<bool> antworten;

    HinweisRuecklage aufzeichnen()
    {
        return [this](const QString& konto, double ist, double gebucht, double soll) {
            hinweise.push_back({konto, ist, gebucht, soll});
            // The notice was just pushed, so size() - 1 is its own index. A list that is not empty
            // needs an answer for each notice, because at() throws when one is missing.
            return antworten.empty() ? false : antworten.at(hinweise.size() - 1);
        };
    }

    /// An owners' association with owners 200100 (share 25) and 200200 (75) of 100, both all year,
    /// each due 1,200.00 house money and paying `bezahlt1` and `bezahlt2` (below 0: nothing due); the reserve position's
    /// addition account 5900 plans 1,200.00 and has `gebucht` booked.
    static void wegHaus(int onr, double bezahlt1, double bezahlt2, double gebucht)
    {
        hausMitBank(onr, 1, 2);
        // The house total of key 50 and the owners' S50 values below form the fractions 25/100 and
        // 75/100. The addition account made by position() is spread by the same key.
        exec(QStringLiteral("UPDATE OBJEKTE SET GA50 = 100 WHERE ONR = %1").arg(onr));
        exec(QStringLiteral("UPDATE ANTEILE SET S50 = 25 WHERE ONR = %1 AND KNR = 200100").arg(onr));
        exec(QStringLiteral("UPDATE ANTEILE SET S50 = 75 WHERE ONR = %1 AND KNR = 200200").arg(onr));
        position(onr, 5900, 1200, gebucht);
        for (auto [knr, bezahlt] : {std::pair{200100, bezahlt1}, std::pair{200200, bezahlt2}}) {
            imLauf(onr, knr, 1, d(2026, 1, 1), d(2026, 12, 31));
            if (bezahlt < 0)
                continue; // nothing due
            const int bnr = soll(onr, knr, 60100, 1200, d(2026, 1, 1));
            // With 0 the target posting stays and no payment is written, so the owner owes the
            // full 1,200.00. A negative value has already left the loop body and has no target
            // posting either.
            if (bezahlt != 0)
                zahlung(onr, knr, bnr, 15, bezahlt, d(2026, 1, 5));
        }
        mainConn().commitRetaining();
    }
    static void position(int onr, int kzuf, double geplant, double gebucht)
    {
        // KUSCHLPROZ1 holds hundredths of a percent, so 10000 puts the whole account on key 50.
        // KWBRUTTO is the planned amount that the tests expect back as the notice's soll.
        exec(QStringLiteral("INSERT INTO KONTEN (ONR, KNR, KBEZ, KKLASSE, KBEW, KKSTNR, KUSCHLNR1, KUSCHLPROZ1, KWBRUTTO) "
                            "VALUES (%1, %2, 'Zuführung Rücklage', 1, 'N', 1, 50, 10000, %3)")
                 .arg(onr)
                 .arg(kzuf)
                 .arg(geplant));
        // A reserve position still without an addition account is filled first, and only when
        // there is none is a second one inserted. This lets the same helper serve wegHaus and a
        // later call for another account of the same house.
        if (num(QStringLiteral("SELECT COUNT(*) FROM RUECKPOS WHERE ONR = %1 AND KZUF IS NULL").arg(onr)) > 0)
            exec(QStringLiteral("UPDATE RUECKPOS SET KZUF = %2 WHERE ONR = %1 AND KZUF IS NULL").arg(onr).arg(kzuf));
        else
            exec(QStringLiteral("INSERT INTO RUECKPOS (ONR, NAME, KZUF) VALUES (%1, 'Zweite', %2)").arg(onr).arg(kzuf));
        if (gebucht != 0)
            kosten(onr, kzuf, gebucht, d(2026, 12, 1));
    }
    // The house is taken from Vars->AktObjekt and not from a parameter, so the house under test
    // must be the current one. The check also fills lauf.rlAnteile, which the tests read
    // afterwards.
    bool pruefe() { return CheckRuecklageAnteile(mainConn(), *DM_2, Vars->AktObjekt, lauf.rlAnteile, d(2026, 1, 1), d(2026, 12, 31), aufzeichnen()); }
};

TEST_F(ReserveCheckTest, AllPaidAndBookedShowsNothingAndFillsTheTable)
{
    wegHaus(440, 1200, 1200, 1200);
    EXPECT_TRUE(pruefe());
    EXPECT_TRUE(hinweise.empty());
    ASSERT_EQ(lauf.rlAnteile.size(), 2u);
    const RLAnteil& a = lauf.rlAnteile[0];
    EXPECT_EQ(a.KNR, 200100);
    EXPECT_DOUBLE_EQ(a.IstHausgeld, 1200);
    EXPECT_DOUBLE_EQ(a.SollHausgeld, 1200);
    // The planned 1,200.00 times 25/100 gives 300.00 for the first owner; the second gets 75/100,
    // which is 900.00.
    EXPECT_DOUBLE_EQ(a.SollZufuehrung, 300);
    // Both end days count: 1 January to 31 December 2026 is 365 days.
    EXPECT_EQ(a.Tage, 365);
    EXPECT_DOUBLE_EQ(lauf.rlAnteile[1].SollZufuehrung, 900);
}

TEST_F(ReserveCheckTest, UnpaidHouseMoneyLowersTheActualAddition)
{
    struct Fall
    {
        const char* name;
        double bezahlt1, bezahlt2;
        double ist;
    };
    // The first owner's part of the addition is 300.00 and follows the paid fraction of the house
    // money: 600 of 1,200 gives 150.00, and with the second owner's 900.00 the actual addition is
    // 1,050.00. Paying 1,500 still counts as 300.00, and with nothing due the part is 0, leaving
    // 900.00.
    const Fall faelle[] = {
        {"half paid: 150.00 of 300.00 missing", 600, 1200, 1050},
        {"paid more than due adds nothing", 1500, 1200, 1200 - 0.0},
        {"nothing due: the whole share is missing", -1, 1200, 900},
    };
    int onr = 441;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Notices of the case before would otherwise be counted again and break the expected size
        // of one.
        hinweise.clear();
        wegHaus(onr, f.bezahlt1, f.bezahlt2, 1200);
        const bool weiter = pruefe();
        // Comparing doubles exactly works here because the value comes straight from the table and
        // 1200 is represented exactly.
        if (f.ist == 1200) {
            EXPECT_TRUE(weiter);
            EXPECT_TRUE(hinweise.empty());
        } else {
            EXPECT_FALSE(weiter) << "the notice only goes back";
            ASSERT_EQ(hinweise.size(), 1u);
            EXPECT_EQ(hinweise[0].konto, QStringLiteral("5900"));
            EXPECT_DOUBLE_EQ(hinweise[0].ist, f.ist);
            EXPECT_DOUBLE_EQ(hinweise[0].gebucht, 1200);
            EXPECT_DOUBLE_EQ(hinweise[0].soll, 1200);
        }
        // Each case gets a house of its own, 441 to 443, so the accounts and postings of one case
        // do not add to the next.
        ++onr;
    }
}

TEST_F(ReserveCheckTest, TwoDifferingPositionsShowTwoNoticesAndTheLastAnswerCounts)
{
    wegHaus(445, 600, 1200, 1200);
    // The second position plans 600.00 and has nothing booked. The first owner's quarter is
    // 150.00, of which half is paid, so 75.00 is missing and the actual addition is 525.00.
    position(445, 5901, 600, 0);
    mainConn().commitRetaining();
    antworten = {false, true};
    EXPECT_TRUE(pruefe());
    ASSERT_EQ(hinweise.size(), 2u);
    EXPECT_DOUBLE_EQ(hinweise[1].ist, 600 - 75);
    // The target shares of both positions add up per owner: 300.00 from account 5900 and 150.00
    // from 5901.
    EXPECT_DOUBLE_EQ(lauf.rlAnteile[0].SollZufuehrung, 300 + 150);

    // The answers are looked up by the number of notices recorded so far. Without clearing, the
    // next notice would be the third and at() would throw on a list of two.
    hinweise.clear();
    antworten = {true, false};
    EXPECT_FALSE(pruefe());
    EXPECT_EQ(hinweise.size(), 2u);
}

TEST_F(ReserveCheckTest, TheNoticesOnlyButtonGoesBack)
{
    THinweisRLDlg dlg;
    // The click is queued before Execute and runs once the dialog's event loop does; without it
    // Execute would wait for a user.
    QTimer::singleShot(0, dlg.ZurueckBtn, &QPushButton::click);
    EXPECT_FALSE(dlg.Execute(QStringLiteral("5900"), 1050, 1200, 1200));
    // 1,050.00 less 1,200.00, with the sign kept and in German number format.
    EXPECT_EQ(dlg.DifferenzLabel->text(), QStringLiteral("-150,00"));
    EXPECT_EQ(dlg.KontoLabel->text(), QStringLiteral("Konto 5900"));
    EXPECT_EQ(dlg.SollLabel->text(), QStringLiteral("1.200,00"));
}

// The notice's link to the further notes shows only with a web page named in kovaro.conf.
TEST_F(ReserveCheckTest, TheNoticeLinksToTheNotesOnlyWithAWebPage)
{
    QTemporaryDir ordner;
    const QString alt = Vars->ProgDir;
    // The settings file is looked up under ProgDir, so an empty temporary folder guarantees that
    // the first case finds no address.
    Vars->ProgDir = ordner.path() + u'/';
    struct Fall
    {
        const char* adresse;
        bool sichtbar;
    };
    // The order matters: all cases share one settings file, so the case without an entry has to
    // come before those that write one. An address that is not a web page must leave the link
    // hidden.
    for (const Fall& f : {Fall{nullptr, false}, Fall{"file:///etc/passwd", false}, Fall{"https://example.org/ruecklagen.pdf", true}}) {
        SCOPED_TRACE(f.adresse ? f.adresse : "none");
        if (f.adresse)
            IniFile(Installation::settingsFile(Vars->ProgDir))
                .WriteString(QStringLiteral("Verweise"), QStringLiteral("Ruecklagenhinweis"), QString::fromLatin1(f.adresse));
        // Built anew after the setting is written, since the link's state is checked right after
        // construction.
        THinweisRLDlg dlg;
        // The dialog is never shown, so isVisible() would be false in every case. isHidden()
        // reports only whether the label itself was hidden.
        EXPECT_EQ(!dlg.PdfVerweis->isHidden(), f.sichtbar);
        if (f.sichtbar) {
            EXPECT_TRUE(dlg.PdfVerweis->text().contains(QString::fromLatin1(f.adresse)));
            EXPECT_TRUE(dlg.PdfVerweis->text().contains(QStringLiteral("Weitere wichtige Hinweise dazu als PDF im Internet")));
            EXPECT_TRUE(textsFit(&dlg, QStringLiteral("hinweis_rl_dlg")));
        }
    }
    // Vars outlives the test, and the temporary folder is deleted at its end.
    Vars->ProgDir = alt;
}

} // namespace
} // namespace kovaro::test
