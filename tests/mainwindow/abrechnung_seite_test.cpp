/*
 * Checks the settlement page by itself, together with the functions that turn a house kind and a
 * joint or separate choice into statement modes. The fixture gives the houses the period
 * 01.03.2024 to 28.02.2025, fills some of the page's call sites with recorders and builds the page
 * last. A test then changes the house row or a call site, has the page refreshed, clicks a step
 * and compares what the recorders hold. The page sees call sites set after it was built, but the
 * state of its steps follows only with the next RefreshAbrechnungsseite(). The current house and
 * the last statement mode live in the global Vars, so SetUp() sets them anew for each test.
 */
#include "bookkeeping/books_fixture.h"

#include "foundation/datasets/report_dataset.h"
#include "foundation/haus_auswahl.h"
#include "foundation/tvars.h"
#include "statements/abrechnung_schritte.h"
#include "mainwindow/ui/abrechnung_seite.h"
#include "mainwindow/ui/main_commands.h"
#include "reports/bericht_kopf.h"
#include "support/layout_check.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace kovaro::test {

using namespace abrechnung;

TEST(AbrechnungSchritte, ListKindsModesAndSides)
{
    // One call of WegSammelIart(): the mode goes in as modusVorher and may be changed by the call,
    // so modusNachher is checked besides the returned kind.
    struct Case
    {
        const char* name;
        int hausArt;
        int modusVorher;
        int iart;
        int modusNachher;
    };
    // Only a mixed house without a mode gets one: 0 becomes 2. Mode 3 stays and gives list kind 3,
    // while mode 5 gives kind 2 and is left as it is. The owners' association gives kind 1 and
    // keeps its 0.
    const Case cases[] = {
        {"owners' association", 1, 0, 1, 0},
        {"mixed, joint statement", 2, 3, 3, 3},
        {"mixed, separate statement", 2, 2, 2, 2},
        {"mixed, no statement yet", 2, 0, 2, 2},
        {"mixed, after a budget plan", 2, 5, 2, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because the function writes to its argument and the table is const.
        int modus = c.modusVorher;
        EXPECT_EQ(WegSammelIart(c.hausArt, modus), c.iart);
        EXPECT_EQ(modus, c.modusNachher);
    }
    // The joint flag counts only in a mixed house (kind 2). For kind 1 the answer is fixed: the
    // statement gives 3 even with false, and the budget plan gives 4 even with true.
    EXPECT_EQ(WegAbrModus(1, false), 3);
    EXPECT_EQ(WegAbrModus(2, true), 3);
    EXPECT_EQ(WegAbrModus(2, false), 2);
    EXPECT_EQ(WiplAbrModus(1, true), 4);
    EXPECT_EQ(WiplAbrModus(2, true), 5);
    EXPECT_EQ(WiplAbrModus(2, false), 4);
    EXPECT_EQ(BescheinigungSeiteEigentuemer(1, false), 3);
    EXPECT_EQ(BescheinigungSeiteEigentuemer(2, true), 3);
    EXPECT_EQ(BescheinigungSeiteEigentuemer(2, false), 2);
    // A leap day moves to the 28th of the year before.
    const Zeitraum v = VorjahresZeitraum({QDate(2024, 3, 1), QDate(2024, 2, 29)});
    // The two dates do not form a real period, as the start lies after the end. Each is moved back
    // a year by itself.
    EXPECT_EQ(v.von, QDate(2023, 3, 1));
    EXPECT_EQ(v.bis, QDate(2023, 2, 28));
}

// Page fixture on top of the bookkeeping data. The recorders collect each call in order, so a test
// can compare both the number of calls and their arguments.
class AbrechnungSeiteTest : public BooksTest
{
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        // Without a WHERE clause, so that house 2 gets the same period as house 1.
        exec(QStringLiteral("UPDATE OBJEKTE SET BKVON = '2024-03-01', BKBIS = '2025-02-28'"));
        // House 1 becomes the current one. Its text comes back in the report headers, which the
        // control list test compares.
        Vars->Auswahl().Aendern({.objekt = 1, .hausText = QStringLiteral("001 Haus 1")});
        Vars->AnzObjekte = 2;
        // The mode is global and would carry over from an earlier test. The certificate test
        // relies on the 0 when it checks that a refused run leaves the mode alone.
        Vars->AbrModus = 0;
        aufrufe.Abrechnung = [this](const Lauf& l) { laeufe.push_back(l); };
        aufrufe.Bericht = [this](const QString& typ, ReportDataset& daten, const reports::BerichtKopf& kopf) {
            // The dataset comes by reference and belongs to the caller, so its row count is taken
            // during the call.
            berichte.emplace_back(typ, daten.rowCount());
            koepfe.push_back(kopf);
        };
        aufrufe.AnteileZaehler = [this](int modus, int seite, const Zeitraum& z, const Zeitraum& vorher) {
            anteile.push_back({modus, seite, z, vorher});
        };
        // Built after the call sites are filled, so the first state of the steps already reflects
        // them.
        page = std::make_unique<TAbrechnungsSeite>(commands, aufrufe, &window);
    }
    void TearDown() override
    {
        // The page goes before the books it reads from. Being a child of window, it also takes
        // itself off the parent's list here and is not deleted a second time with the window.
        page.reset();
        BooksTest::TearDown();
    }
    // Turns house 1 into another kind and shows it on the page. The order matters: first the row,
    // then the selection that holds the house's data, then the page that reads the selection.
    void art(int hausArt, const char* heizExtern = "J")
    {
        exec(QStringLiteral("UPDATE OBJEKTE SET BSONST = %1, HEIZEXTERN = '%2' WHERE ONR = 1").arg(hausArt).arg(QLatin1String(heizExtern)));
        Vars->Auswahl().NeuLaden(mainConn());
        page->RefreshAbrechnungsseite();
    }
    // Gives the visible tabs in page order, so the result can be compared directly with a list of
    // Nebenkosten, Weg and Wirtschaftsplan.
    [[nodiscard]] std::vector<int> sichtbareTabs() const
    {
        std::vector<int> tabs;
        for (int i = 0; i < 3; ++i)
            if (page->cxPageControlAbr()->isTabVisible(i))
                tabs.push_back(i);
        return tabs;
    }

    // The arguments of one AnteileZaehler call, in the order of its parameters, as the recorder
    // fills it by position.
    struct AnteileAufruf
    {
        int modus;
        int seite;
        Zeitraum z;
        Zeitraum vorher;
    };
    // Members are destroyed from the bottom up: declared in this order, window, commands and
    // aufrufe all outlive the page that uses them.
    QWidget window;
    MainCommands commands{&window};
    Aufrufe aufrufe;
    std::vector<Lauf> laeufe;
    std::vector<std::pair<QString, int>> berichte;
    std::vector<reports::BerichtKopf> koepfe; ///< the header of each report, as berichte
    std::vector<AnteileAufruf> anteile;
    std::unique_ptr<TAbrechnungsSeite> page;
};

TEST_F(AbrechnungSeiteTest, TabsAndStepsFollowTheHouseKind)
{
    art(0, "N");
    EXPECT_EQ(sichtbareTabs(), std::vector<int>{Nebenkosten});
    EXPECT_EQ(page->cxPageControlAbr()->currentIndex(), Nebenkosten);
    EXPECT_EQ(page->AbrTitelLabel()->text(), QStringLiteral("Nebenkostenabrechnung 01.03.2024 bis 28.02.2025"));
    // isHidden() asks for the widget's own flag and not for what is on screen, so it works
    // although the window is not shown in this test. The same step is hidden below when HEIZEXTERN
    // is 'J'.
    EXPECT_FALSE(page->schritt(QStringLiteral("cxButton2a"))->isHidden());

    art(2, "J");
    EXPECT_EQ(sichtbareTabs(), (std::vector<int>{Nebenkosten, Weg, Wirtschaftsplan}));
    // The residents' tab stays visible in a mixed house, yet the page moves on to the owners' tab.
    EXPECT_EQ(page->cxPageControlAbr()->currentIndex(), Weg);
    EXPECT_EQ(page->AbrTitelLabel()->text(), QStringLiteral("WEG-Abrechnung 01.03.2024 bis 28.02.2025"));
    EXPECT_TRUE(page->schritt(QStringLiteral("cxButton2a"))->isHidden());
    EXPECT_TRUE(page->schrittText(QStringLiteral("cxButton2a"))->isHidden());
    EXPECT_FALSE(page->EBGemeinsamRadio->parentWidget()->isHidden());

    // The owners' tab chosen last is shown again, also in an owners' association.
    page->cxPageControlAbr()->setCurrentIndex(Wirtschaftsplan);
    // An owners' association has no residents' tab and no choice between joint and separate, so
    // the parent of the radio buttons is hidden as well.
    art(1, "N");
    EXPECT_EQ(sichtbareTabs(), (std::vector<int>{Weg, Wirtschaftsplan}));
    EXPECT_EQ(page->cxPageControlAbr()->currentIndex(), Wirtschaftsplan);
    EXPECT_EQ(page->AbrTitelLabel()->text(), QStringLiteral("Wirtschaftsplan"));
    EXPECT_TRUE(page->EBGemeinsamRadio->parentWidget()->isHidden());
    EXPECT_FALSE(page->schritt(QStringLiteral("cxButton2a"))->isHidden());
    EXPECT_EQ(page->wiplJahr(), QDate::currentDate().year());
}

TEST_F(AbrechnungSeiteTest, TheHeadingShowsTheNewBusinessYearAtOnce)
{
    art(0, "N");
    window.show();
    // Stands in for the new business year dialog: it writes the later period and reports success
    // with true. It is set after the page was built, hence the refresh below.
    aufrufe.NeuesWirtschaftsjahr = [](int onr, int, const HausKontext&) {
        exec(QStringLiteral("UPDATE OBJEKTE SET BKVON = '2025-03-01', BKBIS = '2026-02-28' WHERE ONR = %1").arg(onr));
        return true;
    };
    page->RefreshAbrechnungsseite();
    // Makes sure that the refresh alone leaves the old period in the heading, so the change
    // further down comes from the click.
    ASSERT_EQ(page->AbrTitelLabel()->text(), QStringLiteral("Nebenkostenabrechnung 01.03.2024 bis 28.02.2025"));
    page->MietAnzZaehlerstaendeSpeichernButtonClick();
    // Runs the waiting events, so that an update of the heading that was only queued by the click
    // is also done before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(page->AbrTitelLabel()->text(), QStringLiteral("Nebenkostenabrechnung 01.03.2025 bis 28.02.2026"));

    // The step committed the books: they go again for the next test.
    for (const char* sql : {"DELETE FROM VORAUSZ", "DELETE FROM WOHNUNG", "DELETE FROM OBJBANKEN", "DELETE FROM KONTEN",
                            "DELETE FROM OBJEKTE WHERE ONR > 0", "DELETE FROM LIEFERAN", "DELETE FROM VERWALTER", "DELETE FROM BANKEN"})
        exec(QString::fromLatin1(sql));
    // The deletes have to be committed as well, or the rows stored by the step would come back
    // with a rollback.
    mainConn().commit();
}

TEST_F(AbrechnungSeiteTest, StatementRunsPassTheirModes)
{
    // A mixed house is needed here: only there do the radio buttons change the mode that is
    // passed.
    art(2);
    page->EBGemeinsamRadio->setChecked(true);
    page->WEGAbrButtonClick();
    page->EBGetrenntRadio->setChecked(true);
    page->WEGAbrButtonClick();
    page->MietNKButtonClick();
    page->WiplGemeinsamRadio->setChecked(true);
    page->WiplEinzelnButtonClick();
    // One recorded run for each click, in click order: joint owners' statement 3, separate 2,
    // residents 1, joint budget plan 5. An assertion that stops the test, as the lines below index
    // into the list.
    ASSERT_EQ(laeufe.size(), 4u);
    EXPECT_EQ(laeufe[0].abrModus, 3);
    EXPECT_EQ(laeufe[1].abrModus, 2);
    EXPECT_EQ(laeufe[2].abrModus, 1);
    EXPECT_EQ(laeufe[3].abrModus, 5);
    EXPECT_EQ(laeufe[0].ueberschrift, QStringLiteral("WEG-Abrechnung 01.03.2024 bis 28.02.2025"));
    // A statement run leaves this field at 0; the certificate test below gets 1 in it.
    for (const Lauf& l : laeufe)
        EXPECT_EQ(l.bescheinigung, 0);
}

TEST_F(AbrechnungSeiteTest, CertificatesNeedTheirStatementAndPassTheSide)
{
    art(2);
    page->EBGetrenntRadio->setChecked(true);
    messages->clear();
    // No statement is stored yet, so the step gives one message, starts no run and leaves the
    // global mode at 0.
    page->cxButtonHDClick();
    EXPECT_TRUE(laeufe.empty());
    EXPECT_EQ(Vars->AbrModus, 0);
    ASSERT_EQ(messages->texts().size(), 1);
    EXPECT_EQ(messages->texts().first(),
              QStringLiteral("Bitte zuerst \"1. WEG-Abrechnung\" durchführen. Bescheinigung kann nicht erstellt werden."));

    // The owners' statement the certificate asks for: same house, exactly the page's period and an
    // account of the 200000 range.
    exec(QStringLiteral("INSERT INTO NKMASTER (ONR, KNR, ABRVON, ABRBIS) VALUES (1, 200100, '2024-03-01', '2025-02-28')"));
    page->cxButtonHDClick();
    ASSERT_EQ(laeufe.size(), 1u);
    // Side 2 follows from the separate choice in a mixed house, as
    // BescheinigungSeiteEigentuemer(2, false) gives it. With the joint choice it would be 3.
    EXPECT_EQ(laeufe[0].seite, 2);
    EXPECT_EQ(laeufe[0].bescheinigung, 1);
    EXPECT_EQ(laeufe[0].abrModus, 60);
    ASSERT_TRUE(laeufe[0].zeitraum);
    EXPECT_EQ(laeufe[0].zeitraum->von, QDate(2024, 3, 1));
    EXPECT_FALSE(page->cxPageControlAbr()->isHidden());

    // The residents' certificate finds no residents' statement.
    messages->clear();
    // The stored row belongs to an owner's account, so this step is refused and the number of runs
    // stays at 1. Only the row for account 100100 below lets it through, with side 1.
    page->cxButtonHDBewClick();
    EXPECT_EQ(laeufe.size(), 1u);
    EXPECT_EQ(messages->texts().size(), 1);
    exec(QStringLiteral("INSERT INTO NKMASTER (ONR, KNR, ABRVON, ABRBIS) VALUES (1, 100100, '2024-03-01', '2025-02-28')"));
    page->cxButtonHDBewClick();
    ASSERT_EQ(laeufe.size(), 2u);
    EXPECT_EQ(laeufe[1].seite, 1);
}

TEST_F(AbrechnungSeiteTest, MeterReadingsShowThePeriodAndTheYearBefore)
{
    art(0);
    // The argument arrives unchanged as the mode, 1 and then 0, while the side is worked out by
    // the page.
    page->AnteileZaehlerClick(1);
    page->AnteileZaehlerClick(0);
    ASSERT_EQ(anteile.size(), 2u);
    EXPECT_EQ(anteile[0].modus, 1);
    EXPECT_EQ(anteile[0].seite, 1);
    EXPECT_EQ(anteile[0].z.von, QDate(2024, 3, 1));
    EXPECT_EQ(anteile[0].vorher.von, QDate(2023, 3, 1));
    // Each date is moved back by one year: 28.02.2025 becomes 28.02.2024. The 29th of the leap
    // year 2024 is not added to the earlier period.
    EXPECT_EQ(anteile[0].vorher.bis, QDate(2024, 2, 28));
    EXPECT_EQ(anteile[1].modus, 0);
}

TEST_F(AbrechnungSeiteTest, AllocationControlListTotals)
{
    art(0);
    std::vector<QStringList> angeboten;
    QString wahl;
    // Stands in for the choice of a cost. It captures wahl by reference, so assigning wahl before
    // a click decides what that click gets as its answer.
    aufrufe.UmlageKontrollWahl = [&](const QStringList& namen) {
        angeboten.push_back(namen);
        return std::optional<QString>(wahl);
    };
    messages->clear();
    // Without NKDETAIL rows the message comes first: neither the choice nor a report is reached.
    page->MietUmlKontrollButtonClick();
    EXPECT_TRUE(messages->saw(QStringLiteral("Die Umlagekontroll-Liste ist leer.")));
    EXPECT_TRUE(berichte.empty());
    EXPECT_TRUE(angeboten.empty());

    struct Zeile
    {
        int nr;
        const char* kname;
        const char* kanrs;
        const char* gesamt;
        const char* anteil;
    };
    // Water costs 100.00 and is shared out as 40.00 + 60.01 = 100.01, one cent too much;
    // electricity comes out even at 50.00. This gives the differences checked at the end.
    for (const Zeile& z : {Zeile{1, "Wasser", "1", "100.00", "40.00"}, Zeile{2, "Wasser", "1", "100.00", "60.01"},
                           Zeile{3, "Strom", "2", "50.00", "50.00"}})
        exec(QStringLiteral("INSERT INTO NKDETAIL (NR, ONR, KNR, KNAME, KANRS, KBEW, KBRUTTOGESAMT, KBRUTTOANTEIL, KBBEZ, KBNRS) "
                            "VALUES (%1, 1, 100100, '%2', '%3', 'B', %4, %5, 'Bewohner', '1')")
                 .arg(z.nr)
                 .arg(QLatin1String(z.kname), QLatin1String(z.kanrs), QLatin1String(z.gesamt), QLatin1String(z.anteil)));

    page->MietUmlKontrollButtonClick();
    ASSERT_EQ(angeboten.size(), 1u);
    // Water has two rows but is offered once, and the names keep the order of the rows.
    EXPECT_EQ(angeboten[0], (QStringList{QStringLiteral("Wasser"), QStringLiteral("Strom")}));
    wahl = QStringLiteral("Wasser");
    page->MietUmlKontrollButtonClick();
    wahl = QStringLiteral("Strom");
    page->MietUmlKontrollButtonClick();
    // The first click, made before wahl is assigned, prints all 3 rows as TUmlKontroll. A chosen
    // cost uses TUmlKontroll1 with its own rows only: 2 for water, 1 for electricity.
    EXPECT_EQ(berichte, (std::vector<std::pair<QString, int>>{
                            {QStringLiteral("TUmlKontroll"), 3}, {QStringLiteral("TUmlKontroll1"), 2}, {QStringLiteral("TUmlKontroll1"), 1}}));
    // Each report's header: the house, the costs and the difference of what was chosen.
    ASSERT_EQ(koepfe.size(), 3u);
    // A cost counts once in the total although each of its rows repeats it: 100.00 + 50.00 =
    // 150,00 €, not 250,00 €. The second value is shares minus costs, 150.01 - 150.00 = 0,01 €.
    const std::pair<const char*, const char*> summen[] = {{"150,00 €", "0,01 €"}, {"100,00 €", "0,01 €"}, {"50,00 €", "0,00 €"}};
    for (size_t i = 0; i < koepfe.size(); ++i) {
        EXPECT_EQ(koepfe[i].haus, QStringLiteral("001 Haus 1")) << i;
        EXPECT_EQ(koepfe[i].erg[0], QString::fromUtf8(summen[i].first)) << i;
        EXPECT_EQ(koepfe[i].erg[1], QString::fromUtf8(summen[i].second)) << i;
    }
}

TEST_F(AbrechnungSeiteTest, StepsWithoutTheirWindowAreNotOfferedAndTheirStateIsTheStoredStatement)
{
    art(2, "N");
    // Connected in this fixture: the statement run and the report print.
    const std::pair<const char*, bool> schritte[] = {
        {"MietNKButton", true},          {"MietNKSammel", true},          {"MietUmlKontrollButton", false},
        {"MietKontrollButton", false},   {"MietGNButton", false},         {"MietNeueVZButton", false},
        {"MietAnzZaehlerstaendeSpeichernButton", false},                  {"cxButtonHDBew", true},
        {"WEGAbrButton", true},          {"WEGRuecklagenButton", false},  {"WEGGeldButton", true},
        {"WEGSammelListButton", true},   {"WEGKontrollListButton", false}, {"WEGGNButton", false},
        {"WEGAntZaehlerstaendeSpeichern", false},                         {"cxButtonHD", true},
        {"cxButtonRLVermoegen", false},  {"WiplGelanteKostenButton", false}, {"cxButton2a", false},
        {"WiplGesButton", false},        {"WiplEinzelnButton", true},     {"WiplNeuHausgeldButton", false},
    };
    // A step and its text are enabled and disabled together, and the tooltip is set only while
    // they are off.
    for (const auto& [name, offen] : schritte) {
        SCOPED_TRACE(name);
        const QString id = QString::fromLatin1(name);
        // Stops the test at a name the page does not know, before the pointer is used below.
        ASSERT_NE(page->schritt(id), nullptr);
        EXPECT_EQ(page->schritt(id)->isEnabled(), offen);
        EXPECT_EQ(page->schrittText(id)->isEnabled(), offen);
        EXPECT_EQ(page->schritt(id)->toolTip(), offen ? QString() : QStringLiteral("Noch nicht verfügbar"));
    }
    aufrufe.KontrollListen = [](int) {};
    page->RefreshAbrechnungsseite();
    EXPECT_TRUE(page->schritt(QStringLiteral("MietKontrollButton"))->isEnabled()) << "a step is offered once connected";

    // The navigation bar follows the availability of its commands.
    const auto navKnopf = [this](const char* id) { return page->dxNavBarListen()->findChild<QToolButton*>(QString::fromLatin1(id)); };
    ASSERT_NE(navKnopf("Hausabechnung1Click"), nullptr);
    for (const char* id : {"Hausabechnung1Click", "Einnahmeberschurechnung1Click", "USTListe1Click", "Heizkostenabrechnung1Click"}) {
        EXPECT_FALSE(navKnopf(id)->isEnabled()) << id;
        EXPECT_EQ(navKnopf(id)->toolTip(), QStringLiteral("Noch nicht verfügbar")) << id;
    }
    // An empty handler is enough to make the command available. The button in the bar follows with
    // the refresh of the page.
    commands.setHandler(QStringLiteral("Heizkostenabrechnung1Click"), [] {});
    page->RefreshAbrechnungsseite();
    EXPECT_TRUE(navKnopf("Heizkostenabrechnung1Click")->isEnabled());

    // One name for the first step in every hint.
    for (const QLabel* l : page->cxPageControlAbr()->widget(Nebenkosten)->findChildren<QLabel*>())
        EXPECT_FALSE(l->text().contains(QStringLiteral("\"1. Nebenkosten\""))) << l->text().toStdString();

    // "bereits erstellt" only with a stored statement of this house and this period.
    const auto erstellt = [this](const char* name) {
        // A label that is not found counts as not shown. The two EXPECT_TRUE checks further down
        // prove that both names exist.
        const auto* l = page->findChild<QLabel*>(QString::fromLatin1(name));
        return l && !l->isHidden();
    };
    EXPECT_FALSE(erstellt("MietNKErstelltHinweis")) << "a new house has no statement";
    EXPECT_FALSE(erstellt("WEGAbrErstelltHinweis"));
    // Three near misses for the residents' hint: the right house with last year's period, the
    // right period for house 2, and the right house and period on an owner's account. The last one
    // is a match for the owners' hint.
    exec(QStringLiteral("INSERT INTO NKMASTER (ONR, KNR, ABRVON, ABRBIS) VALUES (1, 100100, '2023-03-01', '2024-02-29')"));
    exec(QStringLiteral("INSERT INTO NKMASTER (ONR, KNR, ABRVON, ABRBIS) VALUES (2, 100100, '2024-03-01', '2025-02-28')"));
    exec(QStringLiteral("INSERT INTO NKMASTER (ONR, KNR, ABRVON, ABRBIS) VALUES (1, 200100, '2024-03-01', '2025-02-28')"));
    page->RefreshAbrechnungsseite();
    EXPECT_FALSE(erstellt("MietNKErstelltHinweis")) << "last year's, or another house's";
    EXPECT_TRUE(erstellt("WEGAbrErstelltHinweis"));
    // A single residents' account is enough, and it need not be the first: here it is 100200.
    exec(QStringLiteral("INSERT INTO NKMASTER (ONR, KNR, ABRVON, ABRBIS) VALUES (1, 100200, '2024-03-01', '2025-02-28')"));
    page->RefreshAbrechnungsseite();
    EXPECT_TRUE(erstellt("MietNKErstelltHinweis"));

    window.resize(1024, 700);
    // The page gets its size directly, as this fixture gives the window no layout that would pass
    // its own size on.
    page->resize(1024, 700);
    for (int tab : {Nebenkosten, Weg, Wirtschaftsplan}) {
        page->cxPageControlAbr()->setCurrentIndex(tab);
        EXPECT_TRUE(textsFit(&window, QStringLiteral("abrechnung_seite_%1").arg(tab)));
    }
}

} // namespace kovaro::test
