/*
 * Compares the ribbon, the classic menu and the two tool bars of the main window with a table of
 * expected items, then checks key tips, groups that come and go, and settings read from and
 * written to the INI file. Each test gets its own window on house 7. A table row names its place
 * as text, which the fixture turns into the object whose own actions are searched. The style flag
 * KlassikStil is global, so the fixture sets it before the window is built and puts it back
 * afterwards.
 */
#include "mainwindow_fixture.h"

#include "foundation/haus_auswahl.h"
#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "mainwindow/ui/buchungen_connections.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "foundation/ui/ribbon_bar.h"
#include "foundation/zuletzt_dokumente.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "support/layout_check.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

namespace kovaro::test {

namespace {

/// One item of the layout: where it is ("Ribbon:<tab>/<group>", "Schnell", "Anwendung",
/// "Menü:<title>/<submenu>", "Leiste1", "Leiste2"), its caption, command and shortcut.
struct Item
{
    // Read as UTF-8 because of the umlauts. The digit after "Ribbon:" is the tab index counted
    // from 0, and the rest after the slash must equal the group name exactly, including the
    // leading blank of " Konten".
    const char* ort;
    // Compared exactly with the action's text, including the & before an access key, the && that
    // Qt shows as one ampersand, and trailing blanks.
    const char* caption;
    // Both the objectName of the action and the key under which the command's handler is
    // registered, so items at different places with the same id are twins.
    const char* id;
    // An empty text is checked too: the action must then have no shortcut.
    const char* shortcut = "";
};

// Each row is looked up on its own, so the order of the rows is free and an additional item in the
// window goes unnoticed. Twins may differ in caption and shortcut: HStammdatenClick has Ctrl+H in
// the classic menu but none on the ribbon, where Ctrl+H belongs to "Haus wechseln".
const Item kItems[] = {
    {"Ribbon:0/Haus", "Daten", "HStammdatenClick"},
    {"Ribbon:0/Haus", "Haus neu anlegen", "HNeuClick"},
    {"Ribbon:0/Haus", "Haus Kopieren", "Kopieren1Click"},
    {"Ribbon:0/Haus", "Haus löschen", "HLoeschenClick"},
    {"Ribbon:0/Haus", "Weitere Funktionen", "dxBarButtonWeitereFunktionenClick"},
    {"Ribbon:0/Haus", "Konten", "KontenClick"},
    {"Ribbon:0/Wohnung", "Daten", "WStammdatenClick"},
    {"Ribbon:0/Wohnung", "Wohnung neu anlegen", "WNeuanlegenClick"},
    {"Ribbon:0/Wohnung", "Wohnung löschen", "WLschenClick"},
    {"Ribbon:0/Wohnung", "Ausgezogene Bew.", "AlterBewohner1Click"},
    {"Ribbon:0/Wohnung", "Frühere Eig.", "AlterEigentmer1Click"},
    {"Ribbon:0/Adressen", "&Kontakte", "Kontakte1Click", "Ctrl+K"},
    {"Ribbon:0/Adressen", "Eigentümer", "Eigentmer2Click"},
    {"Ribbon:0/Adressen", "&Lieferanten", "LieferantenKreditoren1Click", "Ctrl+L"},
    {"Ribbon:0/Adressen", "Verwalter", "VerwalterClick"},
    {"Ribbon:0/Voreinstellungen", "Musterkonten", "Stammkonten1Click"},
    {"Ribbon:0/Voreinstellungen", "Einstellungen", "Voreinstellungen2Click"},
    {"Ribbon:1/Buchen", "&Buchen", "BEinAusClick", "Ctrl+B"},
    {"Ribbon:1/Sollstellungen", "&Automatische Sollstellung", "AutomatischeSollstellungClick", "Ctrl+A"},
    // Ctrl+E opens the letting management; the manual target posting shows no shortcut.
    {"Ribbon:1/Sollstellungen", "Manuelle Sollst&ellung", "NormaleVorauszahlung1Click", ""},
    {"Ribbon:1/Sollstellungen", "G/N Sollstellen", "GuthabenNachzahlung1Click"},
    {"Ribbon:1/Sollstellungen", "&Sollstellungen buchen", "ASollstBuchenClick", "Ctrl+S"},
    {"Ribbon:1/Zahlungsverkehr", "Lastschriften", "dxBarLargeButtonLastschriftenClick"},
    {"Ribbon:1/Zahlungsverkehr", "Überweisungen", "UebDTADisketteClick"},
    {"Ribbon:1/Mahnliste", "&Mahnen", "Mahnliste1Click", "Ctrl+M"},
    {"Ribbon:1/Modul", "Bankingm&odul", "BankingModul1Click", "Ctrl+O"},
    {"Ribbon:1/Zahlungsplaner", "&Zahlungstermin", "Zahlungstermine1Click", "Ctrl+Z"},
    {"Ribbon:1/ Konten", "DATEV-Export", "DATEVSchnittstelle1Click"},
    {"Ribbon:2/Liste", "&Drucken", "dxBarLargeButtonListenDruckenClick"},
    {"Ribbon:2/Kontenbereich auswählen", "Auswahl", "dxBarButtonListenAuswahlClick"},
    {"Ribbon:2/Objekt", "Ein Objekt auswählen", "dxBarButtonHausAuswClick"},
    {"Ribbon:3/Aktuelles Objekt", "Haus wechseln", "dxBarButtonAbrHausWechselnClick", "Ctrl+H"},
    {"Ribbon:3/Aktuelles Objekt", "Daten", "HStammdatenClick"},
    {"Ribbon:3/Aktuelles Objekt", "Anteile", "AnteileClick"},
    {"Ribbon:3/Aktuelles Objekt", "Zählerstände", "ZaehlerstaendeClick"},
    {"Ribbon:3/WEG", "Versammlung", "WEGVersammlung1Click"},
    {"Ribbon:3/Hilfe", "Hilfe", "dxBarLargeButtonHilfeClick"},
    {"Ribbon:4/Datenbank Einstellungen", "Kennwort", "dxBarLargeButtonKennwortClick"},
    {"Ribbon:4/Datenbank Einstellungen", "Datenbankreorganisation", "dxBarButtonDatenbankReorgClick"},
    {"Ribbon:4/Datenbank Einstellungen", "Netzwerkeinstellungen", "Netzwerk1Click"},
    {"Ribbon:4/Datenimport", "Aus früheren Kovaro Versionen", "DatenimportausfrherenVersionen1Click"},
    {"Ribbon:4/Datenimport", "Aus Fremddatenbanken", "DatenimportKontakteClick"},
    {"Ribbon:5/Online Hilfe", "Hilfe", "Inhalt1Click", "F1"},
    {"Ribbon:5/Online Hilfe", "Übersicht Kovaro", "bersichtKovaro1Click"},
    {"Ribbon:5/Online Hilfe", "Module Hilfe", "HilfezudenKovaroModulen1Click"},
    {"Ribbon:5/Links", "Kundenmeinungen", "dxBarLargeButtonKundenmeinungenClick"},
    {"Schnell", "Textverarbeitung", "Textverarbeitung1Click", "F2"},
    {"Schnell", "Dokumente && Nachweise", "Nachweise1Click", "Ctrl+N"},
    {"Schnell", "Buchen", "dxBarButtonQuickBuchenClick", "Ctrl+B"},
    {"Schnell", "Automatische Sollstellung", "AutomatischeSollstellungClick", "Ctrl+A"},
    {"Schnell", "Sollstellungen buchen", "ASollstBuchenClick", "Ctrl+S"},
    {"Schnell", "Lastschriften", "dxBarLargeButtonLastschriftenClick"},
    {"Schnell", "Überweisungen", "UebDTADisketteClick"},
    {"Schnell", "Mahnen", "Mahnliste1Click"},
    {"Schnell", "Bankingmodul", "BankingModul1Click", "Ctrl+O"},
    {"Schnell", "Datensicherung starten", "dxBarButtonDatensicherungClick"},
    {"Schnell", "Portalanwendung", "dxBarButtonPortalRegClick"},
    {"Anwendung", "Textverarbeitung starten", "Textverarbeitung1Click"},
    {"Anwendung", "Dokumente und Nachweise", "Nachweise1Click"},
    {"Anwendung", "Zahlungstermine", "ZahlLabelClick"},
    {"Anwendung", "Datensicherung", "dxBarButtonDatensicherungClick"},
    {"Anwendung", "Kovaro schließen", "Beenden1Click"},
    {"Menü:&Stammdaten", "&Verwalter", "VerwalterClick"},
    {"Menü:&Stammdaten", "&Kontakte", "Kontakte1Click", "Ctrl+K"},
    {"Menü:&Stammdaten", "&Lieferanten (Kreditoren)", "LieferantenKreditoren1Click", "Ctrl+L"},
    {"Menü:&Stammdaten", "&Dokumenten- und Nachweismanagement", "Nachweise1Click", "Ctrl+N"},
    {"Menü:&Stammdaten", "&Termine", "Termine1Click", "Ctrl+T"},
    {"Menü:&Stammdaten", "&Geräteverwaltung", "Gerteverwaltung1Click", "Ctrl+G"},
    {"Menü:&Stammdaten", "&Beenden", "Beenden1Click"},
    {"Menü:&Haus", "&Daten", "HStammdatenClick", "Ctrl+H"},
    {"Menü:&Haus/Konten&rahmen", "&Konten", "KontenClick"},
    {"Menü:&Haus/&Sonstiges", "&Alte Buchungen löschen", "Jahresabschlu1Click"},
    {"Menü:&Wohnung", "&Daten", "WStammdatenClick", "Ctrl+W"},
    {"Menü:&Buchhaltung", "&Buchen", "BEinAusClick", "Ctrl+B"},
    {"Menü:&Buchhaltung", "&Automatische Sollstellung", "AutomatischeSollstellungClick", "Ctrl+A"},
    {"Menü:&Buchhaltung/Manuelle &Sollstellung", "&Sondersollstellung für Einmalzahlungen", "NormaleVorauszahlung1Click", ""},
    {"Menü:&Buchhaltung", "&Sollstellungen buchen (Zahlungen)", "ASollstBuchenClick", "Ctrl+S"},
    {"Menü:&Buchhaltung", "Zahlungs&termine", "Zahlungstermine1Click", "Ctrl+Z"},
    {"Menü:&Buchhaltung/&Lastschriften erstellen", "&DTA (eine Datei pro BLZ)", "LastDTADisketteClick"},
    {"Menü:&Buchhaltung/&Überweisungen erstellen", "&DTA (eine Datei pro BLZ)", "UebDTADisketteClick"},
    {"Menü:B&rief", "&Textverarbeitung starten ", "Textverarbeitung1Click"},
    {"Menü:&Listen", "M&ahnliste", "Mahnliste1Click"},
    {"Menü:&Abrechnungen", "Heizkostenabrechnung", "Heizkostenabrechnung1Click"},
    {"Menü:&Module", "SE-Verwaltung (Sondereigentumsverwaltung)", "dxBarButtonSEVClick", "Ctrl+Alt+E"},
    {"Menü:&Module", "&Banking-Modul", "BankingModul1Click", "Ctrl+O"},
    {"Menü:S&onstiges", "&Namen suchen", "NamenSuchenClick", "Ctrl+F"},
    {"Menü:&Hilfe", "Kovaro Hilfe starten", "Inhalt1Click", "F1"},
    {"Menü:&Hilfe", "&Info...", "Info1Click"},
    {"Leiste1", "Haus", "HStammdatenClick"},
    {"Leiste1", "Wohnung", "WStammdatenClick"},
    {"Leiste1", "Buchen", "BEinAusClick"},
    {"Leiste1", "Sollstellen", "AutomatischeSollstellungClick"},
    {"Leiste1", "Soll.Buchen", "ASollstBuchenClick"},
    {"Leiste1", "Lastschrift", "LastDTADisketteClick"},
    {"Leiste1", "Überweisung", "UebDTADisketteClick"},
    {"Leiste1", "Sichern", "Datensicherung1Click"},
    {"Leiste1", "Suchen", "NamenSuchenClick"},
    {"Leiste1", "Brief", "Textverarbeitung1Click"},
    {"Leiste1", "Internet", "KovaroInternetServiceCenter1Click"},
    {"Leiste2", "Konten", "KontenClick"},
    {"Leiste2", "Kontoauszug", "Kontoauszug1Click"},
    {"Leiste2", "Z-Übersicht", "Zahlungsbersicht1Click"},
    {"Leiste2", "Journal", "Journal1Click"},
    {"Leiste2", "Bank", "BankkontoListClick"},
    {"Leiste2", "Finanzstatus", "Finanzstatus1Click"},
    {"Leiste2", "Dokumente", "Nachweise1Click"},
    {"Leiste2", "Zahl-Planer", "Zahlungstermine1Click"},
    {"Leiste2", "Mahnung", "Mahnliste1Click"},
    {"Leiste2", "Bankingmodul", "BankingModul1Click"},
    {"Leiste2", "Beenden", "Beenden1Click"},
};

/// The menu reached from the menu bar by the titles of a path ("&Haus/Konten&rahmen").
QMenu* menuAt(QMenuBar* bar, const QString& path)
{
    // The slash separates the levels, so a title cannot contain one. For "&Haus/Konten&rahmen" the
    // first round searches the menu bar and the second the entries of the menu "&Haus".
    const QStringList titles = path.split(u'/');
    QList<QAction*> actions = bar->actions();
    QMenu* menu = nullptr;
    for (const QString& t : titles) {
        // Cleared at each level, so that a missing submenu yields null and not the menu above it.
        menu = nullptr;
        for (QAction* a : actions)
            if (a->menu() && a->text() == t)
                menu = a->menu();
        // The caller turns null into an empty list of items, which makes the row fail with its
        // place named.
        if (!menu)
            return nullptr;
        actions = menu->actions();
    }
    return menu;
}

} // namespace

// Builds a ribbon window on the mixed house 7 for each test and translates the place texts of the
// table into actions.
class RibbonLayoutTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Set before the window is created; the test of the classic page switches it later and
        // applies the style itself.
        KlassikStil = false;
        main = std::make_unique<TMain>();
        main->setStartupComplete(true);
        // The windows that list commands forward to stand ready.
        main->callSites.ShowListenDialog = [](int, int, int, int, int) {};
        main->callSites.ShowZahlungsplaner = [](int) { return std::pair<bool, bool>(false, false); };
        // The empty page gets the host as its parent, so Qt deletes it together with the host.
        main->callSites.CreateSonstigesPage = [](QWidget* host) { return new QWidget(host); };
        main->CountHaeuser();
        main->SelectHaus(7, true);
    }
    void TearDown() override
    {
        // Destroyed before the base fixture is torn down, as the window works with the global
        // objects.
        main.reset();
        KlassikStil = false;
        MainWindowTest::TearDown();
    }

    /// The items placed at a place of the table.
    QList<QAction*> itemsAt(const QString& ort) const
    {
        // Stays null for an unknown group, menu or bar, and the result is then an empty list.
        QObject* parent = nullptr;
        if (ort.startsWith(QLatin1String("Ribbon:"))) {
            // In "Ribbon:1/ Konten" position 7 holds the tab 1 and position 9 starts the group
            // name " Konten". This relies on tab numbers of a single digit.
            const int tab = ort.mid(7, 1).toInt();
            parent = main->ribbon()->group(tab, ort.mid(9));
        } else if (ort == u"Schnell") {
            parent = main->ribbon()->quickAccessBar();
        } else if (ort == u"Anwendung") {
            parent = main->ribbon()->applicationMenu();
        } else if (ort.startsWith(QStringLiteral("Menü:"))) {
            // "Menü:" is five characters in a QString, where the ü counts once although it takes
            // two bytes in UTF-8.
            parent = menuAt(main->klassikMenue(), ort.mid(5));
        } else {
            // The bars are told apart by their order below the panel: the first is "Leiste1", the
            // second "Leiste2". value() gives null for an index that does not exist, so a missing
            // bar does not crash the search.
            const QList<QToolBar*> bars = main->klassikPanel()->findChildren<QToolBar*>();
            parent = bars.value(ort == u"Leiste1" ? 0 : 1);
        }
        QList<QAction*> found;
        if (!parent)
            return found;
        // Searches by ownership and not by QWidget::actions(): an action counts for a place when
        // that object is its direct parent. Actions inside nested drop-down menus are therefore
        // left out.
        for (QAction* a : parent->findChildren<QAction*>(Qt::FindDirectChildrenOnly))
            found << a;
        return found;
    }

    std::unique_ptr<TMain> main;
};

// Looks up every row, compares its shortcut and triggers it. Twins share one counter through their
// id, and each of them has to raise it by exactly one.
TEST_F(RibbonLayoutTest, EveryItemSitsInItsPlaceAndRunsTheHandlerOfItsTwins)
{
    QHash<QString, int> runs;
    // Counting handlers take the place of the real ones, so triggering a row opens no window. An
    // id that stands in several rows is set again each time; the new handler has to replace the
    // previous one, or a single trigger would count twice.
    for (const Item& item : kItems) {
        const QString id = QString::fromLatin1(item.id);
        main->commands().setHandler(id, [&runs, id] { ++runs[id]; });
    }
    for (const Item& item : kItems) {
        const QString ort = QString::fromUtf8(item.ort);
        SCOPED_TRACE(ort.toStdString() + " / " + item.caption);
        QAction* found = nullptr;
        // Id and caption must both match, so an item with the right command but a changed text is
        // not accepted.
        for (QAction* a : itemsAt(ort))
            if (a->objectName() == QLatin1String(item.id) && a->text() == QString::fromUtf8(item.caption))
                found = a;
        // Logs what the place really holds before the assertion ends the test, which shows at once
        // whether an item was renamed or is absent.
        if (!found)
            for (QAction* a : itemsAt(ort))
                ADD_FAILURE() << a->objectName().toStdString() << " " << a->text().toStdString();
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->shortcut(), QKeySequence(QString::fromLatin1(item.shortcut)));
        const QString id = QString::fromLatin1(item.id);
        // Earlier rows may have run the same command, so the count is compared with its previous
        // value. BEinAusClick stands in three rows, for which this is 0, 1 and 2.
        const int before = runs.value(id);
        // A disabled QAction ignores trigger(). The test is about the wiring and not about
        // availability, so the item is switched on first.
        found->setEnabled(true);
        found->trigger();
        EXPECT_EQ(runs.value(id), before + 1);
    }
}

TEST_F(RibbonLayoutTest, KeyTipsDropDownsAndTheHiddenItem)
{
    // The last two tabs have no key tip; the empty entries say so, and mid(0, 4) leaves them out
    // where the shown tips are checked.
    const QStringList tips = {QStringLiteral("F5"), QStringLiteral("F6"), QStringLiteral("F7"), QStringLiteral("F8"), {}, {}};
    for (int tab = 0; tab < 6; ++tab)
        EXPECT_EQ(main->ribbon()->tabKeyTip(tab), tips[tab]) << tab;
    // Items without a tip are skipped, so the comparison covers the texts and order of the four
    // tips but not their positions in the bar.
    QStringList quickTips;
    for (QAction* a : main->ribbon()->quickAccessBar()->findChildren<QAction*>(Qt::FindDirectChildrenOnly))
        if (!RibbonBar::keyTip(a).isEmpty())
            quickTips << RibbonBar::keyTip(a);
    EXPECT_EQ(quickTips, (QStringList{QStringLiteral("Strg-B"), QStringLiteral("Strg-A"), QStringLiteral("Strg-S"),
                                      QStringLiteral("Strg-O")}));

    // Alt shows them over the main window; the tab's tip and an item's letter run its command.
    int gebucht = 0;
    main->commands().setHandler(QStringLiteral("BEinAusClick"), [&gebucht] { ++gebucht; });
    main->resize(1024, 768);
    main->show();
    // Lets the window be shown and laid out before keys are sent and the picture is taken.
    QApplication::processEvents();
    // Sends press and release straight to the window, so the test does not depend on keyboard
    // focus. sendEvent() returns after the event was handled, and the result can be checked on the
    // next line.
    const auto taste = [this](int key, const QString& text, Qt::KeyboardModifiers mod = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, mod, text);
        QApplication::sendEvent(main.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, mod, text);
        QApplication::sendEvent(main.get(), &release);
    };
    taste(Qt::Key_Alt, {}, Qt::AltModifier);
    // Only the presence of the expected tips is checked; further tips may be shown beside them.
    QStringList gezeigt;
    for (const auto& [tipp, w] : main->ribbon()->shownKeyTips())
        gezeigt << tipp;
    for (const QString& t : tips.mid(0, 4) + quickTips)
        EXPECT_TRUE(gezeigt.contains(t)) << t.toStdString();
    main->grab().save(QDir(screenshotDir()).filePath(QStringLiteral("main_keytips.png")));
    // A tip is typed character by character: the letter F and then the digit 6 choose "F6", the
    // tip of tab 1. The function key F6 is not meant.
    taste(Qt::Key_F, QStringLiteral("F"));
    taste(Qt::Key_6, QStringLiteral("6"));
    EXPECT_EQ(main->ribbon()->currentTab(), 1);
    // The tips are read again after the change of tab. The one for the posting command is found
    // through the default action of its tool button; without such a button the text stays empty
    // and the comparison with "B" fails.
    QString buchen;
    for (const auto& [tipp, w] : main->ribbon()->shownKeyTips())
        if (auto* b = qobject_cast<QToolButton*>(w); b && b->defaultAction() && b->defaultAction()->objectName() == u"BEinAusClick")
            buchen = tipp;
    main->grab().save(QDir(screenshotDir()).filePath(QStringLiteral("main_keytips_buchhaltung.png")));
    EXPECT_EQ(buchen, QStringLiteral("B"));
    // The text is a small b while the tip is "B", so typing without Shift has to work. Running the
    // command must also take the tips away, which is checked below.
    taste(Qt::Key_B, QStringLiteral("b"));
    EXPECT_EQ(gebucht, 1);
    EXPECT_FALSE(main->ribbon()->keyTipsShown());
    main->hide();

    // The accounts drop-down keeps the old documents folder's item, hidden.
    const QList<QAction*> nw = main->commands().links(QStringLiteral("dxBarButtonNWOrdnerC7Click"), CommandPlace::Ribbon);
    // With an empty list the loop below would check nothing and still pass.
    ASSERT_FALSE(nw.isEmpty());
    for (QAction* a : nw)
        EXPECT_FALSE(a->isVisible());
    // The chart-of-accounts drop-down of tab Buchhaltung has its own order.
    QStringList kontenrahmen;
    // This search goes through all levels of the group, since a drop-down may belong to a button
    // inside it. Separators are skipped, and only the first three captions are fixed by the test.
    for (QMenu* m : main->ribbon()->group(1, QStringLiteral(" Konten"))->findChildren<QMenu*>())
        for (QAction* a : m->actions())
            if (!a->isSeparator())
                kontenrahmen << a->text();
    EXPECT_EQ(kontenrahmen.mid(0, 3), (QStringList{QStringLiteral("Konten"), QStringLiteral("Umlageschlüssel"),
                                                   QStringLiteral("Zählernamen")}));
}

// The group is fetched once and checked for both houses: changing the house has to hide this same
// object, not replace it.
TEST_F(RibbonLayoutTest, TheWegGroupGoesForARentalHouse)
{
    main->ApplyOberflaeche();
    main->SetRibbonTab(3);
    RibbonGroup* weg = main->ribbon()->group(3, QStringLiteral("WEG"));
    ASSERT_NE(weg, nullptr);
    // isHidden() asks for the group's own flag. isVisible() would be false in either case, because
    // this test never shows the window.
    EXPECT_FALSE(weg->isHidden()); // house 7 is mixed
    main->SelectHaus(1, true);
    // Leaves tab 3 and returns to it, so the group is checked after its tab was selected anew for
    // the rental house.
    main->SetRibbonTab(0);
    main->SetRibbonTab(3);
    EXPECT_TRUE(weg->isHidden());
}

// Follows settings in both directions: from the INI file into the quick access bar and the recent
// documents, and from a changed button back into the file.
TEST_F(RibbonLayoutTest, QuickAccessItemsRecentDocumentsAndLinksFollowTheSettings)
{
    IniFile ini = kovaIni();
    // The number at the end of the key is the position in the quick access bar, counted from 0.
    // Button 4 is switched on and button 0 off, as the list of expected values below shows; the
    // test writes no entry for the other nine.
    ini.WriteBool(QStringLiteral("Voreinstellungen"), QStringLiteral("QUICKSTARTBUTTONS4"), true);
    ini.WriteBool(QStringLiteral("Voreinstellungen"), QStringLiteral("QUICKSTARTBUTTONS0"), false);
    // These keys count from 1 while the items count from 0: TX_ZULETZT2 "Einladung" becomes item
    // 1, and that is the index passed on when it is opened.
    ini.WriteString(QStringLiteral("Voreinstellungen"), QStringLiteral("TX_ZULETZT1"), QStringLiteral("000007"));
    ini.WriteString(QStringLiteral("Voreinstellungen"), QStringLiteral("TX_NAMEZULETZT1"), QStringLiteral("Mieterbrief"));
    ini.WriteString(QStringLiteral("Voreinstellungen"), QStringLiteral("TX_ZULETZT2"), QStringLiteral("000012"));
    ini.WriteString(QStringLiteral("Voreinstellungen"), QStringLiteral("TX_NAMEZULETZT2"), QStringLiteral("Einladung"));
    ConnectBuchungenUndAbrechnung(*main);
    main->ApplyOberflaeche();
    LadeHauptfensterAnsicht(*main);

    const QList<QAction*> quick = main->ribbon()->quickAccessBar()->actions();
    // Eleven is also the number of "Schnell" rows in the table. The assertion protects the access
    // to the first button further down.
    ASSERT_EQ(quick.size(), 11);
    QList<bool> shown;
    for (QAction* a : quick)
        shown << a->isVisible();
    EXPECT_EQ(shown, (QList<bool>{false, true, true, false, true, false, false, false, false, true, true}));

    std::vector<int> geoeffnet;
    main->callSites.StartTextverarbeitung = [&](int index) { geoeffnet.push_back(index); };
    const QList<QAction*> recent = main->ribbon()->recentDocumentItems();
    ASSERT_EQ(recent.size(), 2);
    EXPECT_TRUE(recent[1]->text().endsWith(QStringLiteral("Einladung")));
    recent[1]->trigger();
    EXPECT_EQ(geoeffnet, std::vector<int>{1});
    // The pane follows the program's one list of recently used templates.
    zuletztVerwendet().Add(30, QStringLiteral("Kündigung"));
    // Fetched again, because the earlier list was taken before the addition. The new template
    // comes first and the two others move down.
    ASSERT_EQ(main->ribbon()->recentDocumentItems().size(), 3);
    EXPECT_TRUE(main->ribbon()->recentDocumentItems()[0]->text().endsWith(QStringLiteral("Kündigung")));

    // No link leads anywhere yet: the group is gone.
    EXPECT_TRUE(main->ribbon()->group(5, QStringLiteral("Links"))->isHidden());

    // Button 0 was stored as false above, so reading true afterwards proves that saving took the
    // visible state of the button. The default of false makes a missing key fail as well.
    quick[0]->setVisible(true);
    SpeichereHauptfensterAnsicht(*main);
    EXPECT_TRUE(kovaIni().ReadBool(QStringLiteral("Voreinstellungen"), QStringLiteral("QUICKSTARTBUTTONS0"), false));
}

// Takes the postings page through off, on, off and on again. The text in the status bar names what
// the next click does, not the present state: it reads "Buchansicht an" while the page is off.
TEST_F(RibbonLayoutTest, ClassicPostingsPageFollowsF3AndItsSettings)
{
    // The window already exists in the other style at this point, so ApplyOberflaeche() has to
    // follow.
    KlassikStil = true;
    IniFile ini = kovaIni();
    // Despite the name, 0 means that the page is off and 1 that it is on, as the checks after
    // loading and saving show.
    ini.WriteInteger(QStringLiteral("MainBuchansicht"), QStringLiteral("BUCHAN_AUS"), 0);
    ini.WriteInteger(QStringLiteral("MainBuchansicht"), QStringLiteral("LetztTage"), 2);
    main->ApplyOberflaeche();
    LadeHauptfensterAnsicht(*main);
    EXPECT_FALSE(main->BuchansichtAn);
    EXPECT_EQ(main->statusBuchansicht()->text(), QStringLiteral("Buchansicht an"));
    auto* seite = main->pageHost()->findChild<QWidget*>(QStringLiteral("BuchungenPage"));
    ASSERT_NE(seite, nullptr);
    EXPECT_TRUE(seite->isHidden());

    main->AnsichtMainSButtonClick();
    EXPECT_TRUE(main->BuchansichtAn);
    EXPECT_FALSE(seite->isHidden());
    EXPECT_EQ(main->statusBuchansicht()->text(), QStringLiteral("Buchansicht aus"));
    main->BuchAnsichtSpeedButtonClick();
    EXPECT_TRUE(seite->isHidden());

    // Switched on once more so that the value saved must differ from the 0 written at the
    // beginning.
    main->AnsichtMainSButtonClick();
    SpeichereHauptfensterAnsicht(*main);
    // The default of -1 cannot be mistaken for a stored value. LetztTage has to come through
    // loading and saving unchanged.
    EXPECT_EQ(kovaIni().ReadInteger(QStringLiteral("MainBuchansicht"), QStringLiteral("BUCHAN_AUS"), -1), 1);
    EXPECT_EQ(kovaIni().ReadInteger(QStringLiteral("MainBuchansicht"), QStringLiteral("LetztTage"), -1), 2);
}

} // namespace kovaro::test
