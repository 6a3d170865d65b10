// Meter readings: which meters the readings dialog shows, the reading check and the meter-key
// shares it keeps, the conversion factor, the switch between start-and-end and consumption entry,
// the reading dates derived from the occupancy, and the meter names dialog.
#include "unit_fixture.h"

#include "foundation/datasets/record_dataset.h"
#include "foundation/haus_auswahl.h"
#include "foundation/main_dm.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "masterdata/einheit_stammdaten.h"
#include "masterdata/ui/z_namen_dlg.h"
#include "masterdata/ui/zaehler_edit_dlg.h"
#include "masterdata/ui/zaehler_umrechfaktor_dlg.h"
#include "masterdata/zaehler.h"
#include "support/layout_check.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

// Sets up a rental house with meter keys and works the readings dialog through its public fields
// and methods. A test normally calls hausMitZaehlern, adjusts rows or totals, opens the window
// with dialog and enters values with ablesen. Results show up in three places: the shares row, the
// totals in Vars and the WZAEHLER table.
class ZaehlerTest : public UnitTest
{
protected:
    void TearDown() override
    {
        // The shares dataset belongs to the data module and not to the fixture, so the row opened
        // by hausMitZaehlern is closed here, before the base teardown.
        Main_DM->AnteileIBDataSet.close();
        UnitTest::TearDown();
    }

    /// House `onr` (rental) with unit 1 current, the keys given as {number, mask}, the shares row
    /// of the resident account open and the house totals loaded.
    void hausMitZaehlern(int onr, const QList<QPair<int, int>>& keys)
    {
        haus(onr, 0);
        einheit(onr, 1, QStringLiteral("EG"));
        for (const auto& [nr, mask] : keys)
            schluessel(onr, nr, 4, QStringLiteral("Zähler %1").arg(nr), mask);
        exec(QStringLiteral("UPDATE BEWOHNER SET BNAME = 'Meier', BVNAME = 'Eva' WHERE ONR = %1 AND KNR = 100100").arg(onr));
        mainConn().commitRetaining();
        // Comes after the keys were inserted, because aktuell loads the house's keys into Vars.
        aktuell(onr, 0);
        // The totals in memory start at 0 for every key. A test that needs other values sets them
        // after this call, as the one with 100 and 40 does.
        Vars->GesamtAnteil.fill(0);
        Main_DM->AnteileIBDataSet.open({onr, 100100});
    }

    static std::unique_ptr<TZaehlerEditDlg> dialog(const QList<int>& keys)
    {
        auto dlg = std::make_unique<TZaehlerEditDlg>();
        // The caller's keys go to index 1 and up, and they must be in place before Vorbereiten,
        // because they decide which meters are shown.
        for (int i = 0; i < keys.size(); ++i)
            dlg->ZaehlerSchluessel[size_t(i) + 1] = keys[i];
        dlg->Vorbereiten();
        return dlg;
    }

    /// Types start and end of meter n and leaves the end field.
    static void ablesen(TZaehlerEditDlg& dlg, int n, const QString& anfang, const QString& ende)
    {
        // QLineEdit::setText does not report that editing has finished, so the check that leaving
        // a field triggers has to be called by hand.
        dlg.AnfEdit[size_t(n)]->setText(anfang);
        dlg.FeldVerlassen(n, dlg.AnfEdit[size_t(n)]);
        dlg.EndeEdit[size_t(n)]->setText(ende);
        dlg.FeldVerlassen(n, dlg.EndeEdit[size_t(n)]);
    }

    QString anteil(int onr, int k)
    {
        return text(QStringLiteral("SELECT S%2 FROM ANTEILE WHERE ONR = %1 AND KNR = 100100").arg(onr).arg(k));
    }
};

TEST_F(ZaehlerTest, MetersAreShownOnlyThroughTheCallersMeterKeys)
{
    hausMitZaehlern(61, {{5, 1 | 4}, {6, 4 | 8}});
    {
        // The house has two meter keys, yet none is handed over here. The dialog must not fall
        // back on the keys of the house.
        auto dlg = dialog({});
        for (int n = 1; n <= 16; ++n)
            EXPECT_FALSE(dlg->Gezeigt(n)) << n;
    }
    // Key 5 covers meters 1 and 3, key 6 covers meters 3 and 4, which together gives 1, 3 and 4.
    // The -1 in the first place stands for no key and must add nothing.
    auto dlg = dialog({-1, 5, 6});
    QList<int> gezeigt;
    for (int n = 1; n <= 16; ++n)
        if (dlg->Gezeigt(n))
            gezeigt << n;
    EXPECT_EQ(gezeigt, (QList<int>{1, 3, 4}));
}

TEST_F(ZaehlerTest, ThePersonsLabelKeepsTheNamePartThatIsThere)
{
    hausMitZaehlern(75, {});
    einheit(75, 2, QStringLiteral("OG"));
    struct Fall
    {
        int knr;
        const char* set;
        const char* label;
    };
    // The owner's name comes from the address record that EIGENTUEMER.EIGNR points to, not from
    // the owner row itself.
    exec(QStringLiteral("INSERT INTO EIGADR (EIGNR, ENAME, EVNAME) VALUES (975, 'Wohnbau AG', NULL)"));
    exec(QStringLiteral("UPDATE EIGENTUEMER SET EIGNR = 975 WHERE ONR = 75 AND KNR = 200100"));
    const Fall faelle[] = {
        {100100, "BNAME = 'Meier', BVNAME = 'Eva'", "Bewohner: Meier, Eva"},
        {100100, "BNAME = 'Hausbau GmbH', BVNAME = NULL", "Bewohner: Hausbau GmbH"},
        {100200, "BNAME = NULL, BVNAME = 'Udo'", "Bewohner: Udo"},
        {200100, nullptr, "Eigentümer: Wohnbau AG"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.label);
        // The owner case has no column list, since its name was stored above. Without this check a
        // null pointer would go into the UPDATE text.
        if (f.set)
            exec(QStringLiteral("UPDATE BEWOHNER SET %1 WHERE ONR = 75 AND KNR = %2").arg(QLatin1String(f.set)).arg(f.knr));
        EXPECT_EQ(ZaehlerKontoLesen(mainConn(), 75, f.knr).nameLabel, QString::fromUtf8(f.label));
    }
}

TEST_F(ZaehlerTest, ReadingCheckAndMeterSharesOfTwoKeys)
{
    // Meter 2 belongs to both keys.
    hausMitZaehlern(62, {{5, 1 | 2}, {6, 2}});
    // Starting values other than 0 show that a reading changes the total by the difference in the
    // share and does not replace it.
    Vars->GesamtAnteil[5] = 100;
    Vars->GesamtAnteil[6] = 40;
    auto dlg = dialog({5, 6});

    // Taken literally, 0 - 120 would be negative and refused. An end of 0 gives no message, no
    // consumption text and a share of 0.
    ablesen(*dlg, 1, QStringLiteral("120"), QStringLiteral("0"));
    EXPECT_TRUE(messages->texts().isEmpty()) << "an end of 0 counts as not yet read";
    EXPECT_EQ(anteil(62, 5), QStringLiteral("0.0000"));
    EXPECT_EQ(dlg->VerbrauchLabel[1]->text(), QString());

    // 25.5 - 10 = 15.5 goes to both keys, because both masks contain meter 2. The totals rise from
    // 100 to 115.5 and from 40 to 55.5.
    ablesen(*dlg, 2, QStringLiteral("10"), QStringLiteral("25,5"));
    EXPECT_EQ(anteil(62, 5), QStringLiteral("15.5000"));
    EXPECT_EQ(anteil(62, 6), QStringLiteral("15.5000"));
    EXPECT_DOUBLE_EQ(Vars->GesamtAnteil[5], 115.5);
    EXPECT_DOUBLE_EQ(Vars->GesamtAnteil[6], 55.5);
    EXPECT_EQ(dlg->VerbrauchLabel[2]->text(), QStringLiteral("15,50"));

    // Unlike 0, an end of 100 is a real reading, and it lies below the start of 120. The message
    // appears, and share and total keep the values from the reading before.
    ablesen(*dlg, 1, QStringLiteral("120"), QStringLiteral("100"));
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Der Endstand muss größer oder gleich dem Anfangsstand sein.")});
    EXPECT_EQ(anteil(62, 5), QStringLiteral("15.5000")) << "a refused reading recomputes nothing";
    EXPECT_DOUBLE_EQ(Vars->GesamtAnteil[5], 115.5);

    // A factor shows in the caption and stays out of the shares.
    {
        // The factor dialog works on the same meter row as the readings dialog. A factor of 0 is
        // refused with a message, and the second attempt with 2 closes it as accepted.
        TZaehler_UmrechfaktorDlg f(dlg->Zaehler(), 2, dlg->windowTitle(), dlg->Gruppe[2]->title());
        f.FaktorEdit->setText(QStringLiteral("0"));
        f.SpeichernClick();
        EXPECT_TRUE(messages->saw(QStringLiteral("Geben Sie bitte einen Umrechnungsfaktor größer Null ein.")));
        f.FaktorEdit->setText(QStringLiteral("2"));
        f.SpeichernClick();
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    // Key 6 holds only meter 2, so a factor that entered the calculation would turn its share from
    // 15.5 into 31.
    dlg->CheckReading(2);
    EXPECT_EQ(anteil(62, 6), QStringLiteral("15.5000"));
}

TEST_F(ZaehlerTest, FactorCaptionAndNegativeDifferences)
{
    hausMitZaehlern(63, {{5, 1 | 2}});
    exec(QStringLiteral("UPDATE OBJEKTE SET ZAEHLNAM1 = 'Heizkörper Bad', ZAEHLNAM2 = 'Wasser' WHERE ONR = 63"));
    exec(QStringLiteral("UPDATE WOHNUNG SET ZAEHLNR1 = 'HK-4711' WHERE ONR = 63 AND ENR = 1"));
    // Meter 2 was exchanged: its end lies below its start.
    exec(QStringLiteral("UPDATE WZAEHLER SET ZANF1 = 10, ZENDE1 = 30, ZANF2 = 500, ZENDE2 = 20 WHERE ONR = 63 AND KNR = 100100"));
    mainConn().commitRetaining();
    Vars->GesamtAnteil[5] = 0;
    auto dlg = dialog({5});
    EXPECT_EQ(dlg->Gruppe[1]->title(), QStringLiteral("Heizkörper Bad Nr. HK-4711"));
    {
        // EditFactor opens its window modally, so the step has to be queued before the call. The
        // field is expected to show 1, although the test has stored no factor.
        ModalDriver driver;
        driver.then<TZaehler_UmrechfaktorDlg>([](TZaehler_UmrechfaktorDlg& f) {
            EXPECT_EQ(f.FaktorEdit->text(), QStringLiteral("1"));
            f.FaktorEdit->setText(QStringLiteral("2"));
            f.SpeichernClick();
        });
        dlg->EditFactor(1);
        EXPECT_EQ(driver.pending(), 0);
    }
    EXPECT_EQ(dlg->Gruppe[1]->title(), QStringLiteral("Heizkörper Bad Nr. HK-4711 [ x 2 ]"));
    // Meter 1 gives 30 - 10 = 20. Counting meter 2 as it stands would add 20 - 500 = -480, and
    // applying the factor would make 40, so exactly 20 rules out both.
    dlg->CheckReading(1);
    EXPECT_EQ(anteil(63, 5), QStringLiteral("20.0000")) << "meter 2 counts 0, the factor not at all";
    EXPECT_DOUBLE_EQ(Vars->GesamtAnteil[5], 20);
    // Accepting writes the row to the database; the factor set in the inner dialog is read back
    // from there.
    dlg->accept();
    EXPECT_EQ(text(QStringLiteral("SELECT ZUMRECH1 FROM WZAEHLER WHERE ONR = 63 AND KNR = 100100")), QStringLiteral("2.0000"));
}

TEST_F(ZaehlerTest, SwitchToConsumptionRewritesEveryRowOfTheHouseAndBackKeepsIt)
{
    hausMitZaehlern(64, {{5, 1}});
    // A former resident of the unit keeps a meter row of his own; the owner account has one too.
    exec(QStringLiteral("INSERT INTO WZAEHLER (ONR, KNR) VALUES (64, 100101)"));
    exec(QStringLiteral("UPDATE WZAEHLER SET ZANF1 = 100, ZENDE1 = 130 WHERE ONR = 64"));
    mainConn().commitRetaining();
    // The mode is stored before the dialog opens, so the window must come up with the
    // start-and-end button checked.
    ZaehlerModusSchreiben(64, true);
    auto dlg = dialog({5});
    EXPECT_TRUE(dlg->RadioButton1->isChecked());

    // Setting the button asks for confirmation at once. After No, the button, the flag in Vars and
    // all rows have to be as before.
    dlg->RadioButton2->setChecked(true); // answered No
    EXPECT_TRUE(dlg->RadioButton1->isChecked());
    EXPECT_TRUE(Vars->ZaehlerAnfangEnde);
    EXPECT_EQ(column(QStringLiteral("SELECT ZANF1 || '/' || ZENDE1 FROM WZAEHLER WHERE ONR = 64 ORDER BY KNR")),
              QStringList(3, QStringLiteral("100.0000/130.0000")));

    messages->clear();
    messages->answer(mrYes);
    dlg->RadioButton2->setChecked(true);
    EXPECT_FALSE(Vars->ZaehlerAnfangEnde);
    // Text 0 is the question that was just answered with Yes; the notice after the switch is text
    // 1.
    EXPECT_EQ(messages->texts().value(1),
              QStringLiteral("Sie haben die Erfassungsart umgeschaltet. Bitte geben Sie die Zählerstände  bzw. den Verbrauch ggf. neu ein."));
    // Each row keeps its consumption: 100/130 becomes 0/30, also for the former resident and the
    // owner, whose rows the dialog does not show.
    EXPECT_EQ(column(QStringLiteral("SELECT ZANF1 || '/' || ZENDE1 FROM WZAEHLER WHERE ONR = 64 ORDER BY KNR")),
              QStringList(3, QStringLiteral("0.0000/30.0000")));
    // isHidden is used because the dialog is never shown in this test. isVisible would be false
    // for both fields.
    EXPECT_TRUE(dlg->AnfEdit[1]->isHidden());
    EXPECT_FALSE(dlg->VerbrauchEdit[1]->isHidden());
    EXPECT_EQ(dlg->VerbrauchEdit[1]->text(), QStringLiteral("30"));

    // A negative consumption brings a message, but the typed text stays in the field. The switch
    // back below picks it up as the end value.
    dlg->VerbrauchEdit[1]->setText(QStringLiteral("-3"));
    dlg->FeldVerlassen(1, dlg->VerbrauchEdit[1]);
    EXPECT_TRUE(messages->saw(QStringLiteral("Geben Sie einen Verbrauch größer/gleich Null ein.")));

    messages->clear();
    // Switching back asks nothing and gives only a notice. The former readings 100/130 are not
    // restored: the start is 0 and the end takes over what the consumption field held.
    dlg->RadioButton1->setChecked(true);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Sie haben die Erfassungsart umgeschaltet. Bitte überprüfen Sie den Verbrauch.")});
    EXPECT_TRUE(Vars->ZaehlerAnfangEnde);
    EXPECT_EQ(dlg->AnfEdit[1]->text(), QStringLiteral("0"));
    EXPECT_EQ(dlg->EndeEdit[1]->text(), QStringLiteral("-3"));
    // Rejecting drops the typed -3, while the rows rewritten by the confirmed switch stay at 0/30.
    // The mode is also kept, so it is saved when switching and not when the dialog is accepted.
    dlg->reject();
    EXPECT_EQ(column(QStringLiteral("SELECT ZANF1 || '/' || ZENDE1 FROM WZAEHLER WHERE ONR = 64 ORDER BY KNR")),
              QStringList(3, QStringLiteral("0.0000/30.0000")));
    EXPECT_TRUE(ZaehlerModusLesen(64));
}

TEST_F(ZaehlerTest, ReadingDatesFollowTheOccupancyClippedToThePeriods)
{
    hausMitZaehlern(65, {{5, 1 | 2}});
    // Meter 1 is marked 'J' and follows the BK period; meter 2 is marked 'N' and follows the HK
    // period. Different periods make it visible which one each meter used.
    exec(QStringLiteral("UPDATE OBJEKTE SET ZAEHLBK1 = 'J', ZAEHLBK2 = 'N', HKVON = '2026-03-01', HKBIS = '2027-02-28' WHERE ONR = 65"));
    mainConn().commitRetaining();
    struct Fall
    {
        const char* name;
        const char* beginn; // empty: none
        const char* ende;
        QDate bkVon, bkBis, hkVon, hkBis;
    };
    // The window runs from the later start to the earlier end. Moving in on 2026-04-01 replaces
    // both period starts. Moving out on 2026-02-15 ends both windows, although the HK period only
    // begins on 2026-03-01, so the expected end lies before the start there.
    const Fall faelle[] = {
        {"no occupancy dates", "", "", {2026, 1, 1}, {2026, 12, 31}, {2026, 3, 1}, {2027, 2, 28}},
        {"moved in mid-year", "2026-04-01", "", {2026, 4, 1}, {2026, 12, 31}, {2026, 4, 1}, {2027, 2, 28}},
        {"moved out early", "2020-01-01", "2026-02-15", {2026, 1, 1}, {2026, 2, 15}, {2026, 3, 1}, {2026, 2, 15}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // A date is put in quotes while a missing one becomes a bare NULL. Both columns are
        // written each time, so no date is left over from the case before.
        exec(QStringLiteral("UPDATE BEWOHNER SET VBEGINN = %1, VENDE = %2 WHERE ONR = 65 AND KNR = 100100")
                 .arg(*f.beginn ? QStringLiteral("'%1'").arg(QLatin1String(f.beginn)) : QStringLiteral("NULL"))
                 .arg(*f.ende ? QStringLiteral("'%1'").arg(QLatin1String(f.ende)) : QStringLiteral("NULL")));
        // Nothing is typed in; opening and accepting the dialog is enough to write the derived
        // dates.
        auto dlg = dialog({5});
        dlg->accept();
        EXPECT_EQ(text(QStringLiteral("SELECT ZDANF1 || ' ' || ZDENDE1 || ' ' || ZDANF2 || ' ' || ZDENDE2 FROM WZAEHLER "
                                      "WHERE ONR = 65 AND KNR = 100100")),
                  QStringList({f.bkVon.toString(Qt::ISODate), f.bkBis.toString(Qt::ISODate), f.hkVon.toString(Qt::ISODate),
                               f.hkBis.toString(Qt::ISODate)})
                      .join(u' '));
    }
    // Without house periods the stand-in dates remain.
    exec(QStringLiteral("UPDATE OBJEKTE SET BKVON = NULL, BKBIS = NULL WHERE ONR = 65"));
    exec(QStringLiteral("UPDATE BEWOHNER SET VBEGINN = NULL, VENDE = NULL WHERE ONR = 65 AND KNR = 100100"));
    const Lesefenster2 w = ZaehlerLesefenster(mainConn(), 65, 100100);
    EXPECT_EQ(w.bk.von, QDate(1988, 1, 1));
    EXPECT_EQ(w.bk.bis, QDate(2088, 1, 1));
}

TEST_F(ZaehlerTest, WalkingPostsTheRowAndStopsAtTheEnds)
{
    hausMitZaehlern(66, {{5, 1}});
    einheit(66, 2, QStringLiteral("OG"));
    exec(QStringLiteral("UPDATE BEWOHNER SET BNAME = 'Kurz', BVNAME = 'Jan' WHERE ONR = 66 AND KNR = 100200"));
    mainConn().commitRetaining();
    auto dlg = dialog({5});
    // The list gives the order of walking. The dialog starts on 100100, so a step back only brings
    // the message.
    dlg->KontoListe = {QStringLiteral("100100"), QStringLiteral("100200")};
    dlg->Wechseln(-1);
    EXPECT_EQ(messages->texts(), QStringList{QStringLiteral("Erster Datensatz.")});
    ablesen(*dlg, 1, QStringLiteral("5"), QStringLiteral("9"));
    // The entered row must be posted before the next account is loaded; the query below finds the
    // 9 in the database although the dialog has not been accepted.
    dlg->Wechseln(1);
    EXPECT_EQ(dlg->Konto(), 100200);
    EXPECT_EQ(dlg->BELabel->text(), QStringLiteral("Bewohner: Kurz, Jan"));
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Wohnung 2 OG"));
    EXPECT_EQ(text(QStringLiteral("SELECT ZENDE1 FROM WZAEHLER WHERE ONR = 66 AND KNR = 100100")), QStringLiteral("9.0000"));
    dlg->Wechseln(1);
    EXPECT_TRUE(messages->saw(QStringLiteral("Letzter Datensatz.")));
    dlg->reject();
    // Key part 1 is the account, since the dataset is opened with {onr, knr}. After the walk to
    // 100200 the row would otherwise belong to another account than the caller expects.
    EXPECT_EQ(Main_DM->AnteileIBDataSet.key(1), 100100) << "the shares row returns to the account the dialog opened on";
}

TEST_F(ZaehlerTest, NamesDialogOfAnOwnersAssociationAndTheImport)
{
    haus(67, 1);
    haus(68, 0);
    // 'X' is neither 'J' nor 'N', and meter 3 gets no mark at all. Saving is expected to write 'N'
    // for both.
    exec(QStringLiteral("UPDATE OBJEKTE SET ZAEHLBK1 = 'J', ZAEHLBK2 = 'X', ZAEHLNAM1 = 'Strom' WHERE ONR = 67"));
    exec(QStringLiteral("UPDATE OBJEKTE SET ZAEHLBK3 = 'J', ZAEHLNAM3 = 'Gas', ZAEHLEINH3 = 'kWh' WHERE ONR = 68"));
    mainConn().commitRetaining();
    aktuell(67, 1);
    auto row = HausDatensatz(mainConn());
    ASSERT_TRUE(row->open({67}));
    {
        TZNamenDlg dlg(*row);
        EXPECT_TRUE(dlg.BKHKPanel->isHidden());
        EXPECT_EQ(dlg.NameEdit[1]->text(), QStringLiteral("Strom"));
        dlg.NameEdit[2]->setText(QStringLiteral("Wasser"));
        dlg.SpeichernClick();
    }
    // The dialog's save button only fills the row; this call writes it. The concatenation below
    // would be NULL if one of its columns were still NULL, so it also shows that meter 3 received
    // a mark.
    row->post();
    EXPECT_EQ(column(QStringLiteral("SELECT ZAEHLBK1 || ZAEHLBK2 || ZAEHLBK3 || ZAEHLNAM2 FROM OBJEKTE WHERE ONR = 67")),
              QStringList{QStringLiteral("JNNWasser")});

    ASSERT_TRUE(row->open({67}));
    TZNamenDlg dlg(*row);
    // The callback takes the place of the house selection window. It gets the current house number
    // and returns the chosen one.
    dlg.HausWaehlen = [](int) { return std::optional<int>(67); };
    dlg.ImportClick();
    EXPECT_EQ(dlg.NameEdit[3]->text(), QString()) << "picking the house itself imports nothing";
    dlg.HausWaehlen = [](int akt) {
        EXPECT_EQ(akt, 67);
        return std::optional<int>(68);
    };
    dlg.ImportClick();
    // The import replaces all the names and does not merge: house 68 has no name for meter 1, so
    // 'Strom' disappears. Its 'J' for meter 3 checks the BK button, and meter 1 falls to HK.
    EXPECT_EQ(dlg.NameEdit[1]->text(), QString());
    EXPECT_EQ(dlg.NameEdit[3]->text(), QStringLiteral("Gas"));
    EXPECT_EQ(dlg.EinheitEdit[3]->text(), QStringLiteral("kWh"));
    EXPECT_TRUE(dlg.BKRadio[3]->isChecked());
    EXPECT_TRUE(dlg.HKRadio[1]->isChecked());
    EXPECT_FALSE(row->changed()) << "nothing reaches the row before saving";
}

TEST_F(ZaehlerTest, PicturesOfTheReadingsDialogInBothModes)
{
    // The first mask covers meters 1 to 5 and the second meter 6, so six groups with long and
    // short texts are laid out. Meters 4 and 5 stay without a name of their own.
    hausMitZaehlern(69, {{5, 1 | 2 | 4 | 8 | 16}, {6, 32}});
    exec(QStringLiteral("UPDATE OBJEKTE SET ZAEHLNAM1 = 'Kaltwasser Küche', ZAEHLEINH1 = 'm³', ZAEHLNAM2 = 'Warmwasser Bad', "
                        "ZAEHLEINH2 = 'm³', ZAEHLNAM3 = 'Heizkörper Wohnzimmer', ZAEHLEINH3 = 'Einh.', ZAEHLNAM6 = 'Strom Keller', "
                        "ZAEHLEINH6 = 'kWh' WHERE ONR = 69"));
    exec(QStringLiteral("UPDATE WOHNUNG SET ZAEHLNR1 = 'KW-123456', ZAEHLNR3 = 'HKV-88' WHERE ONR = 69 AND ENR = 1"));
    exec(QStringLiteral("UPDATE WZAEHLER SET ZANF1 = 1234.5, ZENDE1 = 1301.25, ZUMRECH3 = 1.5 WHERE ONR = 69 AND KNR = 100100"));
    mainConn().commitRetaining();
    ZaehlerModusSchreiben(69, true);
    const QString ordner = bilderOrdner();
    auto dlg = dialog({5, 6});
    dlg->BELabel->setText(QStringLiteral("Bewohner: Meier, Eva"));
    dlg->setWindowTitle(QStringLiteral("Wohnung 1 EG"));
    dlg->resize(1024, 768);
    dlg->show();
    // Pending layout and paint events have to run before the picture is taken and the texts are
    // measured.
    QApplication::processEvents();
    EXPECT_TRUE(dlg->grab().save(ordner + QStringLiteral("/zaehlerstaende_anfang_ende.png")));
    EXPECT_TRUE(textsFit(dlg.get(), QStringLiteral("Zählerstände")));
    // The answer must be ready before the button changes, because the confirmation is asked inside
    // setChecked.
    messages->answer(mrYes);
    dlg->RadioButton2->setChecked(true);
    QApplication::processEvents();
    EXPECT_TRUE(dlg->grab().save(ordner + QStringLiteral("/zaehlerstaende_verbrauch.png")));
    EXPECT_TRUE(textsFit(dlg.get(), QStringLiteral("Zählerstände, Verbrauch")));
    dlg->reject();

    auto row = HausDatensatz(mainConn());
    ASSERT_TRUE(row->open({69}));
    TZNamenDlg namen(*row);
    namen.show();
    QApplication::processEvents();
    EXPECT_TRUE(namen.grab().save(ordner + QStringLiteral("/zaehlernamen.png")));
    EXPECT_TRUE(textsFit(&namen, QStringLiteral("Zählernamen")));
    EXPECT_TRUE(textsFitSmallest(&namen, QStringLiteral("small_z_namen"), true));
    // The factor dialog is opened on a meter row of its own here, without the readings dialog
    // around it. Meter 3 is chosen because it was given a factor of 1.5 above.
    auto wz = ZaehlerDatensatz(mainConn());
    ASSERT_TRUE(wz->open({69, 100100}));
    TZaehler_UmrechfaktorDlg faktor(*wz, 3, QStringLiteral("Wohnung 1 EG"), QStringLiteral("Heizkörper Wohnzimmer"));
    faktor.show();
    QApplication::processEvents();
    EXPECT_TRUE(faktor.grab().save(ordner + QStringLiteral("/umrechnungsfaktor.png")));
    EXPECT_TRUE(textsFit(&faktor, QStringLiteral("Umrechnungsfaktor")));
    EXPECT_TRUE(textsFitSmallest(&faktor, QStringLiteral("small_zaehler_umrechfaktor"), true));
}

} // namespace
} // namespace kovaro::test
