// The new business year: the proposed periods (a year on, a leap day to the 28th), the checks of
// the entered dates and the name, the snapshot with its overwrite question, the meter carry-over
// (unread meters, former persons' accounts), an owners' association's heating period, and a move
// with both options off.
#include "statement_fixture.h"

#include "foundation/anteile_snapshot.h"
#include "foundation/haus_auswahl.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "statements/neues_wirtschaftsjahr.h"
#include "statements/ui/neues_ws_dlg.h"
#include "support/layout_check.h"
#include "support/scripted_presenter.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

using neueswj::Perioden;

// These checks run on the rules alone, with no dialog and no database. An array holds the
// statement start and end, then the heating start and end, as dd.MM.yyyy text. ErsterFehler
// answers with the position, counted from zero, of the first entry it rejects, and with nothing
// when the entries pass.
TEST(NewBusinessYearRules, ProposalsAndChecks)
{
    // Copies the proposal into a QStringList, so that all four entries can be compared with one
    // expected list.
    const auto vorschlag = [](Perioden p) {
        const std::array<QString, 4> v = neueswj::Vorschlag(p);
        return QStringList(v.begin(), v.end());
    };
    EXPECT_EQ(vorschlag({QDate(2010, 7, 1), QDate(2011, 6, 30), QDate(2010, 1, 1), QDate(2010, 12, 31)}),
              (QStringList{"01.07.2011", "30.06.2012", "01.01.2011", "31.12.2011"}));
    // A period ending on a leap day: the proposal is a date the check accepts.
    const std::array<QString, 4> schalt = neueswj::Vorschlag({QDate(2007, 3, 1), QDate(2008, 2, 29), QDate(2007, 3, 1), QDate(2008, 2, 29)});
    EXPECT_EQ(schalt[1], QStringLiteral("28.02.2009"));
    // The proposal goes straight back into the check. Had the year simply been raised, 29.02.2009
    // would be rejected here and the user would meet an error without having typed anything.
    EXPECT_FALSE(neueswj::ErsterFehler(schalt, 0));
    EXPECT_EQ(neueswj::Vorschlag({})[0], QString()) << "no date, no proposal";
    // The proposed name takes its year from the start of the old statement period, so the three
    // invalid dates beside it do not matter.
    EXPECT_EQ(neueswj::SnapshotVorschlag({QDate(2010, 7, 1), {}, {}, {}}), QStringLiteral("Jahr 2010"));

    const std::array<QString, 4> gut{"01.01.2025", "31.12.2025", "01.01.2025", "31.12.2025"};
    EXPECT_FALSE(neueswj::ErsterFehler(gut, 0));
    // 2025 is not a leap year, so position 1 fails. The entries "x" and "" behind it are wrong as
    // well, but the first one wins.
    EXPECT_EQ(neueswj::ErsterFehler({"01.01.2025", "29.02.2025", "x", ""}, 0), 1);
    // A house of kind 2 has its heating dates checked just as kind 0 has, and an empty entry
    // counts as an error there.
    EXPECT_EQ(neueswj::ErsterFehler({"01.01.2025", "31.12.2025", "01.01.2025", ""}, 2), 3);
    EXPECT_FALSE(neueswj::ErsterFehler({"01.01.2025", "31.12.2025", "", ""}, 1)) << "no heating period in an owners' association";
    // For kind 1 the entered heating dates are dropped and the statement dates take their place,
    // although the last two entries here are valid dates of their own.
    const Perioden weg = neueswj::NeuePerioden({"01.07.2011", "30.06.2012", "01.01.2011", "31.12.2011"}, 1);
    EXPECT_EQ(weg.hkVon, QDate(2011, 7, 1));
    EXPECT_EQ(weg.hkBis, QDate(2012, 6, 30));
}

/// House with two units; unit 1 with a former resident's sub-account.
class NewBusinessYearTest : public StatementTest
{
protected:
    // Gives both units a known start: the periods of `aktuell`, and meter rows for the current
    // account 100100 and the former account 100101. The house must also be the selected one in
    // Vars, because the dialog's house label is checked later.
    void hausMitZaehlern(int onr, int art)
    {
        haus(onr, art, 2);
        Vars->Auswahl().Aendern({.objekt = onr, .hausText = QStringLiteral("%1 Haus").arg(onr)});
        exec(QStringLiteral("UPDATE OBJEKTE SET BKVON = '2010-07-01', BKBIS = '2011-06-30', HKVON = '2010-01-01', HKBIS = '2010-12-31' "
                            "WHERE ONR = %1")
                 .arg(onr));
        ehemalig(onr, 100101, QStringLiteral("J"));
        // Makes sure that the former account has a meter row. The UPDATE two lines below would
        // otherwise match nothing and fail silently.
        exec(QStringLiteral("UPDATE OR INSERT INTO WZAEHLER (ONR, KNR) VALUES (%1, 100101) MATCHING (ONR, KNR)").arg(onr));
        // The first meter is fully read (120 to 345). The second has a start of 50 and an end of
        // 0, which is how an unread meter looks.
        exec(QStringLiteral("UPDATE WZAEHLER SET ZANF1 = 120, ZENDE1 = 345, ZANF2 = 50, ZENDE2 = 0 WHERE ONR = %1 AND KNR = 100100").arg(onr));
        exec(QStringLiteral("UPDATE WZAEHLER SET ZANF1 = 10, ZENDE1 = 20 WHERE ONR = %1 AND KNR = 100101").arg(onr));
        mainConn().commitRetaining();
    }
    // Returns both meters as start/end pairs, such as "120.0000/345.0000 50.0000/0.0000". A NULL
    // in one column would make the whole joined text NULL, so the rows need a value in all four.
    QString zaehler(int onr, int knr)
    {
        return text(QStringLiteral("SELECT ZANF1 || '/' || ZENDE1 || ' ' || ZANF2 || '/' || ZENDE2 FROM WZAEHLER WHERE ONR = %1 AND KNR = %2")
                        .arg(onr)
                        .arg(knr));
    }
    QString perioden(int onr)
    {
        return text(QStringLiteral("SELECT BKVON || ' ' || BKBIS || ' ' || HKVON || ' ' || HKBIS FROM OBJEKTE WHERE ONR = %1").arg(onr));
    }
    // Must stay equal to the dates that hausMitZaehlern writes, so that the dialog starts from
    // what OBJEKTE holds.
    Perioden aktuell{QDate(2010, 7, 1), QDate(2011, 6, 30), QDate(2010, 1, 1), QDate(2010, 12, 31)};
};

// Follows the order the dialog needs: Vorbereiten fills the fields, OKBtnClick checks them and
// sets the result, and Ausfuehren writes to the database. The dialog is never shown; the test
// calls its handler directly.
TEST_F(NewBusinessYearTest, MovesThePeriodsSavesTheSnapshotAndCarriesTheMeters)
{
    hausMitZaehlern(981, 0);
    TNeuesWSDLG dlg;
    dlg.Vorbereiten(981, 0, aktuell);
    EXPECT_EQ(dlg.DTBKVonEdit->text(), QStringLiteral("01.07.2011"));
    EXPECT_EQ(dlg.DTBKBisEdit->text(), QStringLiteral("30.06.2012"));
    EXPECT_EQ(dlg.LabelBKAktuell->text(), QStringLiteral("(Aktuell: 01.07.2010 bis 30.06.2011)"));
    EXPECT_EQ(dlg.LabelONR->text(), QStringLiteral("Haus 981"));
    EXPECT_EQ(dlg.NameEdit->text(), QStringLiteral("Jahr 2010"));
    EXPECT_EQ(dlg.UeberschriftLabel->text(), QStringLiteral("Neuer Betriebskosten-Abrechnungszeitraum:"));
    EXPECT_TRUE(textsFit(&dlg, QStringLiteral("neues_ws_dlg")));

    // A wrong date keeps the dialog open; so does an empty name.
    dlg.DTHKBisEdit->setText(QStringLiteral("31.13.2011"));
    dlg.OKBtnClick();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    dlg.DTHKBisEdit->setText(QStringLiteral("31.12.2011"));
    dlg.NameEdit->clear();
    dlg.OKBtnClick();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // One message per refused click, in the order of the clicks: first the month 13, then the
    // empty name.
    EXPECT_EQ(messages->texts(), (QStringList{QStringLiteral("Bitte ein gültiges Datum eingeben."), QStringLiteral("Bitte einen Text eingeben.")}));
    dlg.NameEdit->setText(QStringLiteral("Jahr 2010"));
    dlg.OKBtnClick();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_TRUE(dlg.Ausfuehren());
    mainConn().commitRetaining();
    EXPECT_EQ(perioden(981), QStringLiteral("2011-07-01 2012-06-30 2011-01-01 2011-12-31"));
    EXPECT_TRUE(AnteileSnapshotVorhanden(mainConn(), 981, AnteileSnapshotName(981, QStringLiteral("Jahr 2010"))));
    // The end of 345 becomes the new start and the end is reset to 0. Carrying the second meter in
    // the same way would replace its start of 50 with 0.
    EXPECT_EQ(zaehler(981, 100100), QStringLiteral("345.0000/0.0000 50.0000/0.0000")) << "an unread meter keeps its start";
    EXPECT_EQ(zaehler(981, 100101), QStringLiteral("10.0000/20.0000 0.0000/0.0000")) << "former persons keep their readings";
    EXPECT_TRUE(messages->saw(QStringLiteral("Daten erfolgreich gespeichert.")));

    // The same name again: the question, "Nein" stays, "Ja" replaces.
    messages->clear();
    // Prepared with the old periods again, although OBJEKTE has moved on by now. That makes the
    // proposed name "Jahr 2010" once more, which collides with the snapshot just saved.
    TNeuesWSDLG zweites;
    zweites.Vorbereiten(981, 0, aktuell);
    // The answer has to be in place before the click, because the question is put and answered
    // inside OKBtnClick.
    messages->answer(mrNo);
    zweites.OKBtnClick();
    EXPECT_NE(zweites.result(), QDialog::Accepted);
    messages->answer(mrYes);
    zweites.OKBtnClick();
    ASSERT_EQ(zweites.result(), QDialog::Accepted);
    EXPECT_EQ(messages->messages().first().text, QStringLiteral("Sicherung überschreiben?"));
    // 999 is higher than both earlier starts, 120 and 345. Finding it as the maximum in WZAEHLBA
    // therefore shows that the second run wrote its own values, and the single BEZ shows that no
    // second snapshot appeared beside the first.
    exec(QStringLiteral("UPDATE WZAEHLER SET ZANF1 = 999 WHERE ONR = 981 AND KNR = 100100"));
    ASSERT_TRUE(zweites.Ausfuehren());
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(DISTINCT BEZ) FROM WZAEHLBA WHERE ONR = 981")), 1);
    EXPECT_EQ(num(QStringLiteral("SELECT MAX(ZANF1) FROM WZAEHLBA WHERE ONR = 981 AND KNR = 100100")), 999) << "replaced";
}

TEST_F(NewBusinessYearTest, OwnersAssociationAndNoOptions)
{
    hausMitZaehlern(982, 1);
    TNeuesWSDLG dlg;
    dlg.Vorbereiten(982, 1, aktuell);
    // isVisibleTo asks whether the panel would show if the dialog did. isVisible would be false
    // for any panel here, since the dialog is not on screen.
    EXPECT_FALSE(dlg.HeizPanel->isVisibleTo(&dlg));
    EXPECT_EQ(dlg.UeberschriftLabel->text(), QStringLiteral("Neuer WEG-Abrechnungszeitraum:"));
    // The hidden field holds text that is no date, and OK must still accept, because an entry the
    // user cannot see must not block the dialog.
    dlg.DTHKVonEdit->setText(QStringLiteral("kein Datum"));
    dlg.SpeichernCheck->setChecked(false);
    dlg.VortragenCheck->setChecked(false);
    dlg.OKBtnClick();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_TRUE(dlg.Ausfuehren());
    mainConn().commitRetaining();
    // The old heating period was the calendar year 2010, so a plain move by a year would have
    // given 2011-01-01 to 2011-12-31.
    EXPECT_EQ(perioden(982), QStringLiteral("2011-07-01 2012-06-30 2011-07-01 2012-06-30")) << "heating follows the statement period";
    EXPECT_EQ(zaehler(982, 100100), QStringLiteral("120.0000/345.0000 50.0000/0.0000")) << "nothing carried";
    EXPECT_TRUE(AnteileSnapshotNamen(mainConn(), 982).isEmpty());
}

TEST_F(NewBusinessYearTest, APeriodEndingOnALeapDay)
{
    hausMitZaehlern(983, 0);
    TNeuesWSDLG dlg;
    dlg.Vorbereiten(983, 0, {QDate(2007, 3, 1), QDate(2008, 2, 29), QDate(2007, 3, 1), QDate(2008, 2, 29)});
    EXPECT_EQ(dlg.DTBKBisEdit->text(), QStringLiteral("28.02.2009"));
    dlg.OKBtnClick();
    // On failure the dialog's own messages are printed, which names the entry check that refused
    // the proposal.
    EXPECT_EQ(dlg.result(), QDialog::Accepted) << messages->texts().join(u'\n').toStdString();
}

} // namespace
} // namespace kovaro::test
