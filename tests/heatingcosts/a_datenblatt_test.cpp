// The A-record request: the house lists of the A data-sheet page with their buttons, the data sheet
// in both exchange versions, the cover letter and the list of the A records taken over.
#include "heating_fixture.h"

#include "foundation/tvars.h"
#include "heatingcosts/a_datenblatt.h"
#include "heatingcosts/a_exp.h"
#include "heatingcosts/ergebnis_uebernahme.h"
#include "heatingcosts/ui/hxv_main_form.h"
#include "reports/page_renderer.h"
#include "reports/page_set.h"
#include "support/layout_check.h"
#include "support/scripted_presenter.h"
#include "support/sql_helpers.h"

#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace kovaro::test {
namespace {

using namespace heating;

// Flattens every line of every item on every page into one string with a newline between lines. A
// contains() check on the result therefore finds a phrase only if it stands within one printed
// line, unless the caller first turns the breaks into spaces.
QString aText(const reports::PageSet& seiten)
{
    QStringList t;
    for (const auto& seite : seiten.pages)
        for (const auto& item : seite.items)
            t << item.lines;
    return t.join(u'\n');
}

// Leaves the pages as PDF and PNG under the same name in the screenshot directory, for viewing by
// eye. A failed PDF write fails the calling test; the picture is an extra and is not checked.
void ablegen(const reports::PageSet& seiten, const QString& name)
{
    EXPECT_TRUE(reports::PageRenderer::writePdf(seiten, screenshotDir() + u'/' + name + QStringLiteral(".pdf")));
    reports::PageRenderer::renderImage(seiten, 0, 100).save(screenshotDir() + u'/' + name + QStringLiteral(".png"));
}

// The rows are written once and shared by all tests of the suite: manager 71 has houses 0, 7 and
// 71, manager 72 has house 72. The expected list counts and texts rest on this split, so a further
// house for manager 71 would change them.
class ADatenblattTest : public HeatingTest
{
protected:
    static void SetUpTestSuite()
    {
        HeatingTest::SetUpTestSuite();
        // The fax number is blank on purpose: the letter test expects the label "Fax:" to be
        // missing, while phone and mail appear with theirs.
        exec(QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME, VERWFIRMA, VERWSTR, VERWORT, VERWTEL, VERWFAX, VERWMAIL) "
                            "VALUES (71, 'Petra Lind', 'Lind Hausverwaltung', 'Markt 2', '12345 Ort', '0301234', '', "
                            "'info@lind.example')"));
        exec(QStringLiteral("INSERT INTO VERWALTER (NR, VERWNAME) VALUES (72, 'Andere')"));
        haus(7, 0, 2);
        haus(71, 0, 1);
        haus(72, 0, 1);
        exec(QStringLiteral("UPDATE OBJEKTE SET VERWNR = 71, OPLZORT = '12345 Ort' WHERE ONR IN (7, 71)"));
        exec(QStringLiteral("UPDATE OBJEKTE SET VERWNR = 72 WHERE ONR = 72"));
        // House 0 gets the same manager as 7 and 71, so when the page leaves it out, the manager
        // filter cannot be the reason.
        exec(QStringLiteral("UPDATE OBJEKTE SET VERWNR = 71 WHERE ONR = 0"));
        // The only A record taken over here; the list printed at the end of the letter test is
        // checked against its values.
        exec(QStringLiteral("INSERT INTO SET_A (ORDNUNGSBEGRIFF, KUNDENNR, ONR, ENR, NUTZERNR, OBEZ, OSTRASSE, OPLZORT, EBEZ) "
                            "VALUES ('1234567890010', 4711, 7, 1, '007001', 'Haus', 'Ofenweg 1', '12345 Ort', 'Wohnung 1')"));
        mainConn().commitRetaining();
    }
};

// One continuous walk through the page: each step starts from the lists, ticks and A_EXP rows the
// previous one left, so steps cannot be reordered or dropped on their own.
TEST_F(ADatenblattTest, PageListsTheManagersHousesAndEnablesTheSheetOnlyWhenEveryHouseHasItsUnits)
{
    // Vars outlives the test, so both settings are kept here and put back at the end.
    const bool alle = Vars->AlleObjekteZeigen;
    const int verwalter = Vars->AktVerwalter;
    Vars->AlleObjekteZeigen = false;
    Vars->AktVerwalter = 71;
    // A leftover choice for a house outside the list; the count of 0 further down shows that
    // opening the page empties A_EXP, whichever house a row belongs to.
    exec(QStringLiteral("INSERT INTO A_EXP (ONR, ENR, NUTZERNR) VALUES (72, 1, 'alt')"));
    mainConn().commitRetaining();

    ScriptedPresenter msgs;
    TMainForm form;
    std::vector<std::shared_ptr<reports::PageSet>> gezeigt;
    QList<int> gewaehlt;
    // Collects the page sets instead of showing them, so the size of the vector tells how many
    // documents the clicks have produced so far.
    form.SeitenZeigen = [&](std::shared_ptr<reports::PageSet> s, bool) { gezeigt.push_back(s); };
    // Stands in for the unit choice: it notes which house was asked for and stores unit 1 for it
    // in A_EXP, the rows that the sheet and the later counts rely on.
    form.WohnungenZeigen = [&](const ExportObjekt& haus, const QString&) {
        gewaehlt << haus.onr;
        AExpSpeichern(mainConn(), haus, {1});
        return true;
    };
    form.Btn_A_erstellenClick();
    EXPECT_EQ(form.Notebook->currentIndex(), TMainForm::ASatzdaten);
    ASSERT_EQ(form.SrcList_Aset->count(), 2); // house 0 and the other manager's house left out
    // The house number is padded to three digits, so 7 shows as 007; the check after moving the
    // house back reads the same three characters.
    EXPECT_TRUE(form.SrcList_Aset->item(0)->text().startsWith(QStringLiteral("007 -> Haus")));
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM A_EXP")), 0);
    EXPECT_FALSE(form.Btn_Wohnungen->isEnabled());
    EXPECT_FALSE(form.Btn_Exclude_A->isEnabled());

    form.Btn_Include_All_AClick();
    EXPECT_EQ(form.DstList_ASet->count(), 2);
    EXPECT_FALSE(form.Btn_Include_A->isEnabled());
    EXPECT_TRUE(form.Btn_Wohnungen->isEnabled());
    EXPECT_FALSE(form.Btn_Datenblatt->isEnabled());
    // Calling the handler directly goes past the disabled button, so this tests the handler's own
    // refusal: a message and no pages.
    form.Btn_DatenblattClick();
    EXPECT_TRUE(msgs.saw(QStringLiteral("Nicht bei allen Objekten wurden die Wohnungen ausgewählt.")));
    EXPECT_TRUE(gezeigt.empty());

    // A click on the box does not tick a house; the unit choice does.
    form.DstList_ASet->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(form.DstList_ASet->item(0)->checkState(), Qt::Unchecked);
    form.DstList_ASet->setCurrentRow(0);
    form.Btn_WohnungenClick();
    EXPECT_EQ(form.DstList_ASet->item(0)->checkState(), Qt::Checked);
    // One of two houses is ticked, which is not yet enough for the sheet.
    EXPECT_FALSE(form.Btn_Datenblatt->isEnabled());
    form.DstList_ASet->setCurrentRow(1);
    form.Btn_WohnungenClick();
    // The order 7, 71 shows that each click handed over the house of the current row.
    EXPECT_EQ(gewaehlt, (QList<int>{7, 71}));
    EXPECT_TRUE(form.Btn_Datenblatt->isEnabled());
    EXPECT_TRUE(form.Btn_Anschreiben_ASatz->isEnabled());
    form.show();
    form.showPage(TMainForm::ASatzdaten);
    EXPECT_TRUE(textsFit(&form, QStringLiteral("hxv_main_form_a_satz")));

    msgs.clear();
    form.Btn_DatenblattClick();
    EXPECT_TRUE(msgs.saw(QStringLiteral("Drucken Sie nachfolgenden Bericht aus")));
    ASSERT_EQ(gezeigt.size(), 1u);
    EXPECT_TRUE(aText(*gezeigt[0]).contains(QStringLiteral("71 -> Haus, Ofenweg 1, 12345 Ort")));

    // The letter goes out from the manager of the house whose units were chosen last.
    AbrFirma firma;
    firma.firma = QStringLiteral("Wärme & Co");
    firma.kundennr = QStringLiteral("4711");
    // Calls the letter callback at once with the prepared firm, so the pages have already arrived
    // when the click returns.
    form.FirmaWaehlen = [&](const std::function<void(const AbrFirma&)>& brief) { brief(firma); };
    form.Btn_Anschreiben_ASatzClick();
    ASSERT_EQ(gezeigt.size(), 2u);
    EXPECT_TRUE(aText(*gezeigt[1]).contains(QStringLiteral("Lind Hausverwaltung")));
    EXPECT_TRUE(form.Z.briefArt);

    // Moving the chosen houses back forgets their units; the last one disables the steps.
    form.DstList_ASet->setCurrentRow(0);
    form.Btn_Exclude_AClick();
    EXPECT_EQ(queryColumn(mainConn(), QStringLiteral("SELECT DISTINCT ONR FROM A_EXP")), QStringList{QStringLiteral("71")});
    EXPECT_EQ(form.SrcList_Aset->item(0)->text().left(3), QStringLiteral("007"));
    // House 71 has moved up to row 0 now that house 7 is gone.
    form.DstList_ASet->setCurrentRow(0);
    form.Btn_Exclude_AClick();
    EXPECT_EQ(form.DstList_ASet->count(), 0);
    EXPECT_EQ(num(QStringLiteral("SELECT COUNT(*) FROM A_EXP")), 0);
    for (QPushButton* b : {form.Btn_Wohnungen, form.Btn_Datenblatt, form.Btn_Anschreiben_ASatz, form.Btn_Exclude_All_A})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    EXPECT_TRUE(form.Btn_Include_A->isEnabled());

    // An empty list of chosen houses counts as complete.
    gezeigt.clear();
    form.Btn_DatenblattClick();
    EXPECT_EQ(gezeigt.size(), 1u);

    Vars->AlleObjekteZeigen = alle;
    Vars->AktVerwalter = verwalter;
}

TEST_F(ADatenblattTest, DataSheetShowsTheBillingKindOnlyInVersion21)
{
    const std::optional<ExportObjekt> haus = LadeExportObjekt(mainConn(), 7);
    ASSERT_TRUE(haus);
    // The name goes to the occupant that unit 1 of house 7 points to through BKNR; the sheet
    // prints it surname first, as "Berg, Ida".
    exec(QStringLiteral("UPDATE BEWOHNER SET BNAME = 'Berg', BVNAME = 'Ida' WHERE ONR = 7 AND "
                        "KNR = (SELECT BKNR FROM WOHNUNG WHERE ONR = 7 AND ENR = 1)"));
    mainConn().commitRetaining();
    // The sheet call takes no house, only the connection, version and date: what it prints is
    // chosen by these A_EXP rows, here units 1 and 2 of house 7.
    AExpSpeichern(mainConn(), *haus, {1, 2});

    QString err;
    const auto v21 = ADatenblattSeiten(mainConn(), ExchangeVersion::V21, QDate(2026, 12, 16), &err);
    ASSERT_TRUE(v21) << err.toStdString();
    const QString text21 = aText(*v21);
    for (const char* s : {"A-Satz Datenblatt", "7 -> Haus, Ofenweg 1, 12345 Ort", "Whg. :", "007001", "007002", "Wohnung 2",
                          "Berg, Ida", "Heizung/Warm und Kaltwasser",
                          "Datentransfer über D- und W-Satz, ohne Vorzeichen und mit Wohnzeitraumende"})
        EXPECT_TRUE(text21.contains(QString::fromUtf8(s))) << s << "\n" << text21.toStdString();
    ablegen(*v21, QStringLiteral("a_datenblatt_21"));

    // Same rows and date, only the version differs, so the missing billing texts can come from
    // nothing else.
    const auto v30 = ADatenblattSeiten(mainConn(), ExchangeVersion::V30, QDate(2026, 12, 16), &err);
    ASSERT_TRUE(v30);
    const QString text30 = aText(*v30);
    EXPECT_TRUE(text30.contains(QStringLiteral("Berg, Ida")));
    EXPECT_FALSE(text30.contains(QStringLiteral("Abrechnungsart")));
    EXPECT_FALSE(text30.contains(QStringLiteral("Datentransfer")));
    // The table is shared with the other tests, so the choice is taken out again.
    AExpLeeren(mainConn());
}

TEST_F(ADatenblattTest, LetterAndListOfARecords)
{
    AbrFirma firma;
    firma.firma = QStringLiteral("Wärme & Co");
    firma.str = QStringLiteral("Heizweg 3");
    firma.ort = QStringLiteral("54321 Stadt");
    firma.kundennr = QStringLiteral("4711");
    QString err;
    const auto brief = ABriefSeiten(mainConn(), 7, firma, ExchangeVersion::V30, QDate(2026, 12, 16), &err);
    ASSERT_TRUE(brief) << err.toStdString();
    // simplified() turns line breaks and runs of blanks into single spaces, so a sentence that
    // wraps in the letter is still found whole.
    const QString text = aText(*brief).simplified();
    for (const char* s : {"Lind Hausverwaltung", "Tel.: 0301234", "Mail: info@lind.example", "Wärme & Co", "Kundennr.: 4711",
                          "16.12.2026", "(ARGE-Standard 3.0)", "Nutzernummern der einzelnen Einheiten.",
                          "ohne Vorzeichen und mit dem Wohnzeitraumende geliefert werden."})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    EXPECT_FALSE(text.contains(QStringLiteral("Fax:"))); // blank values go without their label
    ablegen(*brief, QStringLiteral("a_brief"));
    EXPECT_TRUE(aText(*ABriefSeiten(mainConn(), 7, firma, ExchangeVersion::V21, QDate(2026, 12, 16)))
                    .simplified()
                    .contains(QStringLiteral("(ARGE-Standard 2.1)")));

    ScriptedPresenter msgs;
    TMainForm form;
    form.show();
    form.EinstellungenClick();
    EXPECT_TRUE(form.Btn_A_erstellen->isEnabled());
    EXPECT_TRUE(textsFit(&form, QStringLiteral("hxv_main_form_a_tab")));
    std::shared_ptr<reports::PageSet> liste;
    // Keeps only the latest page set, which is enough for the single list requested here.
    form.SeitenZeigen = [&](std::shared_ptr<reports::PageSet> s, bool) { liste = s; };
    form.Btn_ShowAll_AClick();
    ASSERT_TRUE(liste);
    const QString alle = aText(*liste);
    for (const char* s : {"Vorhandene A-Sätze :", "KundenNr :", "4711", "7 -> Haus, Ofenweg 1, 12345 Ort", "Ordnungsbegriff :",
                          "1234567890010", "007001", "Wohnung 1"})
        EXPECT_TRUE(alle.contains(QString::fromUtf8(s))) << s << "\n" << alle.toStdString();
    ablegen(*liste, QStringLiteral("a_alle"));
}

} // namespace
} // namespace kovaro::test
