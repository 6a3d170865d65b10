/*
 * Turns static tables into the main window's menus, ribbon, icon bars and keyboard shortcuts, with
 * one command behind all items that share its id. The constructor creates a QAction per catalogue
 * row and declares it to the registry; buildRibbon, buildClassic and buildMenu then hang further
 * QActions on it through link. A click on such an item, like the command's own key, ends in
 * trigger, which hands the id to the registry. An item is enabled when both the registry's
 * availability and the state set by applyStates allow it. The keys are inactive until
 * activateShortcuts has run, so that call has to follow the build.
 */
#include "mainwindow/ui/main_commands.h"

#include "foundation/messages.h"
#include "foundation/ui/look.h"
#include "foundation/ui/ribbon_bar.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace kovaro {

// =====================================================================================================
// The catalogue: one row per command (id = handler name, default caption, icon, need).
// =====================================================================================================

namespace {

// The ids in the menu, ribbon and bar tables below have to match an id here, because link returns
// null for an unknown one and the item is then left out without a message. For a new command the
// catalogue row comes first and the layout entries after it.
struct CatalogueRow
{
    // Read as Latin-1 and used as registry key, lookup key and object name of the action. It has
    // to be unique: of two rows with one id, both would stay in m_commands, but find would return
    // the later one.
    const char* id;
    // Read as UTF-8 with Qt's mnemonic rules: `&` underlines the next letter and `&&` shows one
    // ampersand, as in "Dokumente && Nachweise". A linked item falls back to this text when its
    // own caption is empty.
    const char* caption;
    // Passed to ThemeIcon together with SP_FileIcon. Linked items copy the icon from the command's
    // action, so this is the one place to change it.
    const char* icon;
    // Handed to the registry by declare and read back through need(); nothing here evaluates it.
    CommandNeed need;
};

using N = CommandNeed;

// The order counts for the keyboard: activateShortcuts walks the commands in this order, and the
// first to claim a key keeps it. BEinAusClick stands before dxBarButtonQuickBuchenClick, so Ctrl+B
// runs the former although the ribbon items of both show it. Moving one of the two rows past the
// other would move the key.
const CatalogueRow kCatalogue[] = {
    // Houses, units, addresses, managers
    {"HStammdatenClick", "Daten", "go-home", N::HouseSilent},
    {"HNeuClick", "Haus neu anlegen", "document-new", N::Nothing},
    {"Kopieren1Click", "Haus Kopieren", "edit-copy", N::House},
    {"HLoeschenClick", "Haus löschen", "edit-delete", N::House},
    {"dxBarButtonWeitereFunktionenClick", "Weitere Funktionen", "overflow-menu", N::Nothing},
    {"KontenClick", "Konten", "financial-account", N::House},
    {"WStammdatenClick", "Daten", "view-list-details", N::Unit},
    {"WNeuanlegenClick", "Wohnung neu anlegen", "document-new", N::House},
    {"WLschenClick", "Wohnung löschen", "edit-delete", N::Unit},
    {"AlterBewohner1Click", "Ausgezogene Bew.", "system-users", N::Unit},
    {"AlterEigentmer1Click", "Frühere Eig.", "system-users", N::Unit},
    {"Kontakte1Click", "&Kontakte", "address-book-new", N::Nothing},
    {"Eigentmer2Click", "Eigentümer", "x-office-address-book", N::Nothing},
    {"LieferantenKreditoren1Click", "&Lieferanten", "financial-payees", N::Nothing},
    {"VerwalterClick", "Verwalter", "system-switch-user", N::Nothing},
    {"dxBarLargeButtonKennwortClick", "Kennwort", "system-lock-screen", N::Nothing},
    {"Stammkonten1Click", "Musterkonten", "financial-list", N::Nothing},
    {"Voreinstellungen2Click", "Einstellungen", "configure", N::Nothing},
    {"Druckereinrichten1Click", "&Drucker einrichten", "document-print", N::Nothing},
    {"Netzwerk1Click", "Netzwerkeinstellungen", "network-wired", N::Nothing},
    {"Beenden1Click", "&Beenden", "application-exit", N::Nothing},
    {"Zhlernamen1Click", "Zählernamen", "view-list-text", N::House},
    {"Gerteverwaltung1Click", "&Geräteverwaltung", "tools", N::House},
    {"LetzteBelNr1Click", "Laufende Beleg-Nr.", "tag", N::House},
    {"Mieterhhung1Click", "Erhöhungen (Miete, Hausgeld...)", "go-up", N::House},
    {"KautionslisteAbrechnung1Click", "Kautionsverwaltung", "institution", N::House},
    {"SonderumlageWEG1Click", "Sonderumlage (WEG)", "financial-budget", N::House},
    {"Beschlusssammlung1Click", "Beschlusssammlung (WEG)", "view-list-text", N::House},
    {"dxBarButtonSEVClick", "Sondereigentumsverwaltung", "go-home", N::Nothing},
    {"dxBarButtonPortalRegClick", "Portalanwendung", "internet-web-browser", N::Nothing},
    {"AnteileSpeichernClick", "Anteile und Zählerstände speichern", "document-save", N::House},
    {"AnteileLadenClick", "Anteile und Zählerstände laden", "document-open", N::House},
    {"ServiceDateiClick", "Service-Datei erneut aktualisieren", "view-refresh", N::Nothing},
    // Accounts
    {"Umlageschlssel1Click", "Umlageschlüssel", "percent", N::House},
    {"BankkontenClick", "Bestandskonten (Banken, Kassen)", "institution", N::Nothing},
    {"Rcklagenkonten1Click", "Rücklagekonten", "financial-account", N::House},
    {"SpezielleKontenzuordnen1Click", "Spezielle Konten zuordnen", "financial-account", N::House},
    {"AnfangsbestandSaldovortrag1Click", "Anfangsbestand (EB-Wert)", "financial-account", N::House},
    {"KontostaendeAktualisierenClick", "Kontostände aktualisieren", "view-refresh", N::House},
    {"Gesamtanteileaddieren1Click", "Hausanteile aktualisieren", "view-refresh", N::House},
    {"Jahresabschlu1Click", "Alte Buchungen löschen", "edit-delete", N::House},
    {"WirtschaftsjahrZeitraumClick", "Zeitraum des neuen Wirtschaftsjahres", "view-calendar", N::House},
    {"dxBarButtonNWOrdnerC7Click", "Nachweisordner aus Kovaro 7", "folder-new", N::Nothing},
    // Bookkeeping and payments
    {"BEinAusClick", "&Buchen", "taxes-finances", N::House},
    {"dxBarButtonQuickBuchenClick", "Buchen", "taxes-finances", N::House},
    {"AutomatischeSollstellungClick", "&Automatische Sollstellung", "financial-budget", N::House},
    {"NormaleVorauszahlung1Click", "Manuelle Sollst&ellung", "document-edit", N::Unit},
    {"GuthabenNachzahlung1Click", "G/N Sollstellen", "document-edit", N::Unit},
    {"ASollstBuchenClick", "&Sollstellungen buchen", "dialog-ok-apply", N::House},
    {"dxBarLargeButtonLastschriftenClick", "Lastschriften", "document-import", N::House},
    {"LastDTADisketteClick", "BLZ-DTAUS (eine Datei pro BLZ)", "document-import", N::House},
    {"DTADiskette1DisketteproKonto1Click", "Konto-DTAUS (eine Datei pro Konto)", "document-import", N::House},
    {"LastDINA4FormularClick", "DIN A4 Formular", "document-print", N::House},
    {"ExportOnlineBankingQIFFormat1Click", "Export im QIF-Format", "document-export", N::House},
    {"UebDTADisketteClick", "Überweisungen", "mail-send", N::House},
    {"DTADiskette1DisketteproKonto2Click", "Konto-DTAUS (eine Datei pro Konto)", "mail-send", N::House},
    {"UebDINA4FormularClick", "DIN A4 Formular", "document-print", N::House},
    {"ExportfrOnlineBankingQIFFormat1Click", "Export im QIF-Format", "document-export", N::House},
    {"DINA4Formular2Click", "DIN &A4 Formular", "document-print", N::House},
    {"Mahnliste1Click", "&Mahnen", "mail-mark-important", N::Nothing},
    {"BankingModul1Click", "Bankingm&odul", "institution", N::Nothing},
    {"Zahlungstermine1Click", "&Zahlungstermin", "view-calendar-holiday", N::Nothing},
    {"ZahlLabelClick", "Zahlungstermine", "view-calendar-holiday", N::Nothing},
    {"DATEVSchnittstelle1Click", "DATEV-Export", "document-export", N::Nothing},
    // Documents and appointments
    {"Textverarbeitung1Click", "Textverarbeitung", "editor", N::Nothing},
    {"Nachweise1Click", "Dokumente && Nachweise", "document-multiple", N::Nothing},
    {"Termine1Click", "Termine", "view-calendar", N::Nothing},
    // Lists page
    {"dxBarLargeButtonListenDruckenClick", "&Drucken", "document-print", N::Nothing},
    {"dxBarButtonListenAuswahlClick", "Auswahl", "edit-select", N::Nothing},
    {"dxBarButtonHausAuswClick", "Ein Objekt auswählen", "go-home", N::Nothing},
    {"SpeedButton15Click", "Objektliste drucken", "document-print", N::Nothing},
    {"SpeedButton16Click", "Listen drucken", "document-print", N::Nothing},
    // Statements
    {"Hausabechnung1Click", "&Hausabrechnung", "office-chart-pie", N::House},
    {"Einnahmeberschurechnung1Click", "&Einnahme/Überschußrechnung", "office-chart-pie", N::House},
    {"USTListe1Click", "&UST-Liste", "office-chart-pie", N::House},
    {"SammelHausabrechnung1Click", "Sammel &Hausabrechnung", "office-chart-pie", N::House},
    {"SammelEinnahmeberschurechnung1Click", "Sammel &Einnahme/Überschußrechnung", "office-chart-pie", N::House},
    {"SammelUSTListe1Click", "Sammel &UST-Liste", "office-chart-pie", N::House},
    {"NKAbrechnungBewohnerClick", "&Nebenkostenabrechnung Bewohner", "office-chart-pie", N::House},
    {"NeueVorauszahlungen1Click", "Neue &Vorauszahlungen", "financial-budget", N::House},
    {"WEGAbrechnunggetrenntClick", "WEG-Abrechnung (E/B getrennt)", "office-chart-pie", N::House},
    {"WIPLgetrenntClick", "W&irtschaftsplan (Eigentümer)", "financial-budget", N::House},
    {"WEGAbrechnungEBgemeinsamClick", "WEG-Abrechnung (E/B gemeinsam)", "office-chart-pie", N::House},
    {"WIPLgemeinsamClick", "Wir&tschaftsplan (E/B gemeinsam)", "financial-budget", N::House},
    {"Rcklagen1Click", "&Rücklagen", "financial-account", N::House},
    {"Heizkostenabrechnung1Click", "Heizkostenabrechnung", "office-chart-pie", N::House},
    {"GuthabenNachzahlungen1Click", "&Guthaben/Nachzahlungen", "financial-budget", N::House},
    {"KontrollListen1Click", "&Kontroll-Listen", "view-list-details", N::House},
    {"Zhlerstndevortragen1Click", "Zählerstände vortragen", "go-next", N::House},
    {"WEGVersammlung1Click", "WEG - Versammlung", "system-users", N::House},
    {"Bilanz1Click", "Bilanz", "office-chart-pie", N::House},
    {"dxBarButtonAbrHausWechselnClick", "Haus wechseln", "go-home", N::House},
    {"AnteileClick", "Anteile", "percent", N::House},
    {"ZaehlerstaendeClick", "Zählerstände", "view-list-text", N::House},
    // Data, backup, maintenance
    {"NamenSuchenClick", "&Namen suchen", "edit-find", N::Nothing},
    {"Datensicherung1Click", "&Datensicherung", "document-save", N::Nothing},
    {"Wiederherstellung1Click", "&Wiederherstellung", "document-revert", N::Nothing},
    {"Berichtesichern1Click", "&Berichte sichern", "document-save", N::Nothing},
    {"Berichtewiederherstellen1Click", "Be&richte wiederherstellen", "document-revert", N::Nothing},
    {"dxBarButtonDatensicherungClick", "Datensicherung starten", "document-save", N::Nothing},
    {"dxBarButtonDatenbankReorgClick", "Datenbankreorganisation", "view-refresh", N::Nothing},
    {"DatenimportausfrherenVersionen1Click", "Aus früheren Kovaro Versionen", "document-import", N::Nothing},
    {"DAtenimportindieEigentmerliste1Click", "Datenimport in die Eigentümerliste", "document-import", N::Nothing},
    {"DatenimportKontakteClick", "Datenimport in die Kontaktliste", "document-import", N::Nothing},
    {"SammlerPruefenClick", "Sammler prüfen (nach Import aus Kovaro 6)", "dialog-ok", N::Nothing},
    {"BuchhaltungPruefenClick", "Buchhaltung prüfen (nach Import aus Kovaro 6)", "dialog-ok", N::Nothing},
    // Help
    {"Inhalt1Click", "Hilfe", "help-contents", N::Nothing},
    {"bersichtKovaro1Click", "Übersicht Kovaro", "help-about", N::Nothing},
    {"HilfezudenKovaroModulen1Click", "Module Hilfe", "help-contents", N::Nothing},
    {"Hilfeverwenden1Click", "&Hilfe verwenden", "help-contents", N::Nothing},
    {"BankingModul3Click", "Banking Modul", "help-contents", N::Nothing},
    {"Berichtsgenerator1Click", "Berichtsdesigner Modul", "help-contents", N::Nothing},
    {"DATEVModul2Click", "DATEV Modul", "help-contents", N::Nothing},
    {"KOVAHKModul2Click", "KOVAHK Modul", "help-contents", N::Nothing},
    {"LernprogrammTutorial1Click", "&Lernprogramm/Tutorial", "help-contents", N::Nothing},
    {"ErsteSchritte1Click", "Erste Schritte", "help-contents", N::Nothing},
    {"HufigeBuchungsflle1Click", "Häufige Buchungsfälle", "help-contents", N::Nothing},
    {"HeizkostennachZhlerundWohnflcheumlegen1Click", "Heizkosten nach Zähler und Wohnfläche umlegen", "help-contents", N::Nothing},
    {"MllgebhrennachFestbetragundWohnflcheumlegen1Click", "Müllgebühren nach Festbetrag und Wohnfläche umlegen", "help-contents", N::Nothing},
    {"ExterneHeizkostenabrechnung1Click", "Externe Heizkostenabrechnung", "help-contents", N::Nothing},
    {"KostenaufprivategewerblicheMieterumlegen1Click", "Kosten auf private/gewerbliche Mieter umlegen", "help-contents", N::Nothing},
    {"Aufzugskostenumlegen1Click", "Aufzugskosten umlegen", "help-contents", N::Nothing},
    {"Mietausfallwagnisverbuchen1Click", "Mietausfallwagnis verbuchen", "help-contents", N::Nothing},
    {"NchGesamtwasserverbrauchKaltuWarmwasserumlegen1Click", "Nach Gesamtwasserverbrauch Kalt- u. Warmwasser umlegen", "help-contents", N::Nothing},
    {"Kautionszahlungenverbuchen1Click", "Kautionszahlungen verbuchen", "help-contents", N::Nothing},
    {"Rcklastschriftenverbuchen1Click", "Rücklastschriften verbuchen", "help-contents", N::Nothing},
    {"BankMahngebhenverbuchenundumlegen1Click", "Bank-Mahngebühren verbuchen und umlegen", "help-contents", N::Nothing},
    {"ZufhrungvonRcklagenbuchenWEG1Click", "Zuführung von Rücklagen buchen (WEG)", "help-contents", N::Nothing},
    {"DachsanierungausRcklagennurWEG1Click", "Dachsanierung aus Rücklagen (nur WEG)", "help-contents", N::Nothing},
    {"DachsanierungperSonderumlageWEG1Click", "Dachsanierung per Sonderumlage (WEG)", "help-contents", N::Nothing},
    {"NachtrglicherBewohnerEigentmerwechsel1Click", "Nachträglicher Bewohner-/Eigentümerwechsel", "help-contents", N::Nothing},
    {"nderungderWohnflchewhrenddesJahres1Click", "Änderung der Wohnfläche während des Jahres", "help-contents", N::Nothing},
    {"HauptlasttrgtNebenlast1Click", "Hauptlast trägt Nebenlast", "help-contents", N::Nothing},
    {"WieermittleichdenGewerbeanteil1Click", "Wie ermittle ich den Gewerbeanteil?", "help-contents", N::Nothing},
    {"WiefunktioniertdieBuchhaltunginKovaro1Click", "Wie funktioniert die Buchhaltung in Kovaro?", "help-contents", N::Nothing},
    {"SucheberSchlsselwort1Click", "&Suche über Schlüsselwort", "edit-find", N::Nothing},
    {"SchnellstartHandbuch48Seiten1Click", "Schnellstart-Handbuch", "acrobat", N::Nothing},
    {"Vollhandbuch235Seiten1Click", "Vollhandbuch", "acrobat", N::Nothing},
    {"WasIstNeuClick", "Was ist neu", "help-whatsthis", N::Nothing},
    {"KovaroInternetServiceCenter1Click", "Aktuelle Service-Datei und aktuelle Informationen", "view-refresh", N::Nothing},
    {"dxBarLargeButtonHilfeClick", "Hilfe", "help-contents", N::Nothing},
    {"dxBarLargeButtonNewsletterClick", "Service", "internet-web-browser", N::Nothing},
    {"dxBarLargeButtonHilfeSchulungsangebotClick", "Schulungen", "internet-web-browser", N::Nothing},
    {"dxBarLargeButtonHilfeShopClick", "Onlineshop", "internet-web-browser", N::Nothing},
    {"dxBarButtonHilfeBlogClick", "Blog", "internet-web-browser", N::Nothing},
    {"dxBarButtonHilfeTippsClick", "Beschreibungen", "internet-web-browser", N::Nothing},
    {"dxBarButtonHilfeLinkFAQClick", "FAQ", "internet-web-browser", N::Nothing},
    {"dxBarButtonHilfeLinkStartseiteClick", "Startseite", "internet-web-browser", N::Nothing},
    {"dxBarButtonHilfeLinkNeuigkeitenClick", "Neuigkeiten", "internet-web-browser", N::Nothing},
    {"dxBarButtonHilfeLinkNewsletterClick", "Newsletter", "mail-message-new", N::Nothing},
    {"dxBarLargeButtonKundenmeinungenClick", "Kundenmeinungen", "internet-web-browser", N::Nothing},
    {"Info1Click", "&Info...", "help-about", N::Nothing},
    {"dxBarButtonStilBlauClick", "Anderen Stil wählen (Farbe und Layout)", "preferences-desktop-theme", N::Nothing},
    // Lists (the lists window, by group and index)
    {"BankkontoListClick", "&Übersicht Bankkonto", "view-list-details", N::House},
    {"Kontoauszug1Click", "&Kontoauszug", "view-list-details", N::House},
    {"Journal1Click", "&Journal (alle Kontenklassen)", "view-list-details", N::House},
    {"BuchungsbersichtnachKonten1Click", "Buchungsübersicht nach Konten", "view-list-details", N::House},
    {"JournalEinnahmen6Ausgaben1Click", "Journal Einnahmen und Ausgaben (Ist-Buchhaltung)", "view-list-details", N::House},
    {"OffenePostenbersicht2Click", "Offene Posten Übersicht", "view-list-details", N::House},
    {"OffenePostenbersichtnachKonten1Click", "Offene Posten Übersicht nach Konten", "view-list-details", N::House},
    {"Finanzstatus1Click", "Finanzstatus", "view-list-details", N::House},
    {"Zahlungsbersicht1Click", "&Zahlungsübersicht", "view-list-details", N::House},
    {"dxBarButtonKontenblattClick", "K&ontenblatt", "view-list-details", N::House},
    {"MieteinnahmenClick", "&Mieteinnahmen", "view-list-details", N::House},
    {"Saldenliste1Click", "&Saldenliste", "view-list-details", N::House},
    {"Einzelkontoauszug1Click", "&Einzelkontoauszug", "view-list-details", N::House},
    {"Mietkontrolle1Click", "Monatliche Mietkontrolle", "view-list-details", N::House},
    {"DMm1Click", "&DM/m² Liste", "view-list-details", N::House},
    {"Unterschriftenliste2Click", "&Unterschriftenliste", "view-list-details", N::House},
    {"Bankverbindungen3Click", "&Bankverbindungen", "view-list-details", N::House},
    {"AdresslisteTeluBankverbindungen1Click", "&Adressliste (Tel. u. Bankverbindungen)", "view-list-details", N::House},
    {"ListederVorauszahlungen1Click", "&Liste der vereinbarten Zahlungen", "view-list-details", N::House},
    {"BelegungslisteBewohnerClick", "Bele&gungsliste", "view-list-details", N::House},
    {"PxTListe1Click", "&PxT Liste", "view-list-details", N::House},
    {"ListederZhlerstnde1Click", "Liste der &Zählerstände", "view-list-details", N::House},
    {"Staffelmieterhhungsliste1Click", "Staffelmieterhöhungsliste", "view-list-details", N::House},
    {"EinundAuszugslisteClick", "Ein- und Auszugsliste", "view-list-details", N::House},
    {"ListederFestbetrgeAnteile1Click", "Liste der Festbeträge/Anteile", "view-list-details", N::House},
    {"ListedergekndigtenWohnungen1Click", "Liste der gekündigten Wohnungen", "view-list-details", N::House},
    {"ESaldenlisteClick", "&Saldenliste", "view-list-details", N::House},
    {"EEinzelkontoauszugClick", "&Einzelkontoauszug", "view-list-details", N::House},
    {"Unterschriftenliste3Click", "&Unterschriftenliste", "view-list-details", N::House},
    {"Bankverbindungen2Click", "&Bankverbindungen", "view-list-details", N::House},
    {"AdresslisteTeluBankverbindungen2Click", "&Adressliste (Tel. u. Bankverbindungen)", "view-list-details", N::House},
    {"ListederVorauszahlungen2Click", "&Liste der vereinbarten Hausgeldzahlungen", "view-list-details", N::House},
    {"BelegungslisteEigentuemerClick", "Bele&gungsliste", "view-list-details", N::House},
    {"PxTListe2Click", "&PxT Liste", "view-list-details", N::House},
    {"ListederZhlerstnde2Click", "Liste der &Zählerstände", "view-list-details", N::House},
    {"EinundAuszugsliste2Click", "Ein- und Auszugsliste", "view-list-details", N::House},
    {"ListederFestbetrgeAnteile2Click", "Liste der Festbeträge/Anteile", "view-list-details", N::House},
    {"NeueUmsatzsteuerClick", "Neue Umsatzsteuer 19% ab 2007", "go-up", N::Nothing},
};

// =====================================================================================================
// The layouts: menus (drop-downs, the classic menu bar), ribbon groups, icon bars.
// =====================================================================================================

/// A menu entry: a command item (id), a submenu (children, optionally registered under key) or a
/// separator (caption "-", or "-Caption" for a captioned one).
struct MenuEntry
{
    QString caption;
    // Empty for submenus and separators. An entry with no id, no children and no leading dash asks
    // link for an empty id, gets null and adds nothing.
    QString id;
    // Shown beside the item and remembered by link; the key becomes active through the command's
    // own action, in activateShortcuts.
    QString shortcut;
    // Name under which fillMenu registers the submenu's action, so that applyStates can show,
    // hide, enable or rename the submenu as a whole. With an empty key the submenu is out of its
    // reach.
    QString key;
    // Having children makes the entry a submenu, whatever its id says: fillMenu tests them before
    // it uses the id.
    std::vector<MenuEntry> children;
    bool hidden = false; ///< in the menu, but not shown
};

// Captions are decoded as UTF-8 because of the umlauts, ids and shortcuts as Latin-1. The braces
// stop before `hidden`, which keeps its default false.
MenuEntry E(const char* caption, const char* id, const char* shortcut = "")
{
    return {QString::fromUtf8(caption), QString::fromLatin1(id), QString::fromLatin1(shortcut), {}, {}};
}

// The children are taken by value and moved in, so nested lists can be written in place. An empty
// list would make the entry look like a command without an id, and fillMenu would drop it.
MenuEntry Sub(const char* caption, std::vector<MenuEntry> children, const char* key = "")
{
    return {QString::fromUtf8(caption), {}, {}, QString::fromLatin1(key), std::move(children)};
}

// Works on a copy, so it can wrap an E(...) in the middle of a list. The item is still created and
// linked; fillMenu hides it as a start value, and applyStates can make it visible later by its id.
MenuEntry Hidden(MenuEntry e)
{
    e.hidden = true;
    return e;
}

// Sep() gives "-", a plain line. Sep("Zählerstände") gives "-Zählerstände", from which fillMenu
// cuts the first character to get the title.
MenuEntry Sep(const char* caption = "")
{
    return {QStringLiteral("-") + QString::fromUtf8(caption), {}, {}, {}, {}};
}

// Returns the contents of a drop-down by the name used in the `menu` column of kRibbon and
// kQuickAccess. The entries are made anew on each call, so a menu used in two places gets separate
// items. An unknown name gives an empty list, and buildMenu then returns a menu without entries: a
// misspelt name shows up as an empty drop-down, not as an error.
std::vector<MenuEntry> namedMenu(const QString& name)
{
    // Attached to two ribbon buttons, HStammdatenClick and dxBarButtonWeitereFunktionenClick, so
    // each command entry here becomes two ribbon items. Both copies carry Ctrl+G for
    // Gerteverwaltung1Click; activateShortcuts stops at the first one, so the key is assigned
    // once.
    if (name == QLatin1String("Hausmenue"))
        return {E("Erhöhungen (Miete, Hausgeld...)", "Mieterhhung1Click"),
                E("Neue Umsatzsteuer 19% ab 2007", "NeueUmsatzsteuerClick"),
                E("Kautionsverwaltung", "KautionslisteAbrechnung1Click"),
                Sep(),
                E("Laufende Beleg-Nr.", "LetzteBelNr1Click"),
                E("Zählernamen", "Zhlernamen1Click"),
                E("Dokumente/&Nachweise", "Nachweise1Click"),
                E("Termine", "Termine1Click"),
                Sep(),
                E("Sonderumlage (WEG)", "SonderumlageWEG1Click"),
                E("Beschlusssammlung (WEG)", "Beschlusssammlung1Click"),
                E("&Geräteverwaltung", "Gerteverwaltung1Click", "Ctrl+G"),
                Sep(),
                E("Sondereigentumsverwaltung", "dxBarButtonSEVClick", "Ctrl+Alt+S"),
                Sep(),
                E("Portalanwendung", "dxBarButtonPortalRegClick", "Ctrl+P"),
                Sep("Zählerstände"),
                E("Anteile und Zählerstände speichern", "AnteileSpeichernClick"),
                E("Anteile und Zählerstände laden", "AnteileLadenClick"),
                E("Service-Datei erneut aktualisieren", "ServiceDateiClick")};
    // Opened by KontenClick on tab 0; the same command on tab 1 opens Kontenrahmenmenue instead.
    // The two lists overlap but are separate, so a change to one does not reach the other.
    if (name == QLatin1String("Kontenmenue"))
        return {E("Konten", "KontenClick"),
                E("Umlageschlüssel", "Umlageschlssel1Click"),
                E("Bestandskonten (Banken, Kassen)", "BankkontenClick"),
                Sep(),
                E("Rücklagekonten", "Rcklagenkonten1Click"),
                E("Spezielle Konten zuordnen", "SpezielleKontenzuordnen1Click"),
                Sep(),
                E("Anfangsbestand (EB-Wert)", "AnfangsbestandSaldovortrag1Click"),
                Sep(),
                Sub("Sonstiges",
                    {E("Kontostände aktualisieren", "KontostaendeAktualisierenClick"),
                     E("Hausanteile aktualisieren", "Gesamtanteileaddieren1Click"), Sep(),
                     E("Zeitraum des neuen Wirtschaftsjahres", "WirtschaftsjahrZeitraumClick"),
                     E("Alte Buchungen löschen", "Jahresabschlu1Click"),
                     Hidden(E("Nachweisordner aus Kovaro 7", "dxBarButtonNWOrdnerC7Click"))})};
    if (name == QLatin1String("Kontenrahmenmenue"))
        return {E("Konten", "KontenClick"),
                E("Umlageschlüssel", "Umlageschlssel1Click"),
                E("Zählernamen", "Zhlernamen1Click"),
                E("Bestandskonten (Banken, Kassen)", "BankkontenClick"),
                E("Rücklagekonten", "Rcklagenkonten1Click"),
                E("Spezielle Konten zuordnen", "SpezielleKontenzuordnen1Click"),
                Sep(),
                E("Anfangsbestand (EB-Wert)", "AnfangsbestandSaldovortrag1Click"),
                Sep(),
                E("Kontostände aktualisieren", "KontostaendeAktualisierenClick"),
                E("Hausanteile aktualisieren", "Gesamtanteileaddieren1Click")};
    // Built twice, for the ribbon button on tab 1 and for the quick-access button of
    // dxBarLargeButtonLastschriftenClick. LastDTADisketteClick therefore has two ribbon items,
    // which applyAvailability keeps in step.
    if (name == QLatin1String("Lastschriftmenue"))
        return {E("BLZ-DTAUS (eine Datei pro BLZ)", "LastDTADisketteClick"),
                E("Konto-DTAUS (eine Datei pro Konto)", "DTADiskette1DisketteproKonto1Click"), Sep(),
                E("DIN A4 Formular", "LastDINA4FormularClick"), Sep(),
                E("Export im QIF-Format", "ExportOnlineBankingQIFFormat1Click")};
    // The first entry repeats the command of the button that opens the menu. UebDTADisketteClick
    // sits on the ribbon button, in its menu, on the quick-access button and in that button's
    // menu: four ribbon items for one command.
    if (name == QLatin1String("Ueberweisungsmenue"))
        return {E("BLZ-DTAUS (eine Datei pro BLZ)", "UebDTADisketteClick"),
                E("Konto-DTAUS (eine Datei pro Konto)", "DTADiskette1DisketteproKonto2Click"), Sep(),
                E("DIN A4 Formular", "UebDINA4FormularClick"), Sep(),
                E("Export im QIF-Format", "ExportfrOnlineBankingQIFFormat1Click")};
    // Both submenus have a key, `popup:Bewohner` and `popup:Eigentuemer`, so applyStates can
    // switch each as a whole. The prefix keeps the keys apart from the command ids, with which
    // they share one map.
    if (name == QLatin1String("ListenDruckPopup"))
        return {Sub("&Bewohner",
                    {E("&Saldenliste", "Saldenliste1Click"), E("&Einzelkontoauszug", "Einzelkontoauszug1Click"),
                     E("&DM/m² Liste", "DMm1Click"), Sep(), E("&Unterschriftenliste", "Unterschriftenliste2Click"),
                     E("&Bankverbindungen", "Bankverbindungen3Click"),
                     E("&Adressliste (Tel. u. Bankverbindungen)", "AdresslisteTeluBankverbindungen1Click"),
                     E("&Liste der vereinbarten Zahlungen", "ListederVorauszahlungen1Click"),
                     E("Bele&gungsliste", "BelegungslisteBewohnerClick"), E("&PxT Liste", "PxTListe1Click"),
                     E("Liste der &Zählerstände", "ListederZhlerstnde1Click")},
                    "popup:Bewohner"),
                Sub("&Eigentümer",
                    {E("&Saldenliste", "ESaldenlisteClick"), E("&Einzelkontoauszug", "EEinzelkontoauszugClick"), Sep(),
                     E("&Unterschriftenliste", "Unterschriftenliste3Click"), E("&Bankverbindungen", "Bankverbindungen2Click"),
                     E("&Adressliste (Tel. u. Bankverbindungen)", "AdresslisteTeluBankverbindungen2Click"),
                     E("&Liste der vereinbarten Hausgeldzahlungen", "ListederVorauszahlungen2Click"),
                     E("Bele&gungsliste", "BelegungslisteEigentuemerClick"), E("&PxT Liste", "PxTListe2Click"),
                     E("Liste der &Zählerstände", "ListederZhlerstnde2Click")},
                    "popup:Eigentuemer")};
    return {};
}

// Describes the menu bar as a tree: each outer entry becomes a menu of the bar, and its children
// go through fillMenu. buildClassic reads the caption and the children of an outer entry but not
// its key, so registration by key works from the second level down. Captions and shortcuts belong
// to this place alone: dxBarButtonSEVClick shows Ctrl+Alt+E here and Ctrl+Alt+S in Hausmenue.
std::vector<MenuEntry> classicMenuBar()
{
    // A command may appear more than once, as KovaroInternetServiceCenter1Click does in the help
    // menu under two captions; each appearance is a separate item bound to the same id. Leading
    // blanks in captions such as "     DATEV Modul" are part of the text and indent the entry
    // under its heading without a submenu.
    return {
        Sub("&Stammdaten",
            {E("&Verwalter", "VerwalterClick"), E("&Eigentümer", "Eigentmer2Click"), E("&Kontakte", "Kontakte1Click", "Ctrl+K"),
             E("&Lieferanten (Kreditoren)", "LieferantenKreditoren1Click", "Ctrl+L"),
             E("&Dokumenten- und Nachweismanagement", "Nachweise1Click", "Ctrl+N"), E("&Termine", "Termine1Click", "Ctrl+T"),
             E("&Geräteverwaltung", "Gerteverwaltung1Click", "Ctrl+G"), E("&Bestandskonten", "BankkontenClick"),
             E("&Musterkontenrahmen", "Stammkonten1Click"), E("V&oreinstellungen", "Voreinstellungen2Click"),
             E("&Drucker einrichten", "Druckereinrichten1Click"), E("&Beenden", "Beenden1Click")}),
        Sub("&Haus",
            {E("&Neu anlegen", "HNeuClick"), E("&Kopieren", "Kopieren1Click"), E("&Daten", "HStammdatenClick", "Ctrl+H"),
             E("&Löschen", "HLoeschenClick"),
             Sub("Konten&rahmen",
                 {E("&Konten", "KontenClick"), E("&Rücklagekonten", "Rcklagenkonten1Click"),
                  E("&Spezielle Konten zuordnen", "SpezielleKontenzuordnen1Click"),
                  E("&Anfangsbestand (EB-Wert)", "AnfangsbestandSaldovortrag1Click"),
                  E("K&ontostände aktualisieren", "KontostaendeAktualisierenClick"),
                  E("Hausanteile aktualisieren", "Gesamtanteileaddieren1Click")}),
             E("Umlageschlüssel", "Umlageschlssel1Click"), E("&Zählernamen", "Zhlernamen1Click"),
             E("Laufende &Bel.-Nr.", "LetzteBelNr1Click"), E("&Erhöhungen (z.B. Miete)", "Mieterhhung1Click"),
             E("Neue Umsatzsteuer 19% ab 2007", "NeueUmsatzsteuerClick"),
             E("Kautionsverwaltung", "KautionslisteAbrechnung1Click"), E("Beschlusssammlung", "Beschlusssammlung1Click"),
             Sub("&Sonstiges",
                 {E("&Alte Buchungen löschen", "Jahresabschlu1Click"),
                  E("&Zeitraum des neuen Wirtschaftsjahres", "WirtschaftsjahrZeitraumClick"),
                  E("Anteile u. Zählerstände speichern", "AnteileSpeichernClick"),
                  E("Anteile u. Zählerstände laden", "AnteileLadenClick")})}),
        Sub("&Wohnung",
            {E("&Neu anlegen", "WNeuanlegenClick"), E("&Löschen", "WLschenClick"), E("&Daten", "WStammdatenClick", "Ctrl+W"),
             E("Ausgezogene &Bewohner", "AlterBewohner1Click"), E("Frühere &Eigentümer", "AlterEigentmer1Click")}),
        Sub("&Buchhaltung",
            {E("&Buchen", "BEinAusClick", "Ctrl+B"), E("&Automatische Sollstellung", "AutomatischeSollstellungClick", "Ctrl+A"),
             Sub("Manuelle &Sollstellung",
                 {E("&Sondersollstellung für Einmalzahlungen", "NormaleVorauszahlung1Click"),
                  E("&Guthaben/Nachzahlung aus Fremdabrechnungen", "GuthabenNachzahlung1Click")}),
             E("&Sollstellungen buchen (Zahlungen)", "ASollstBuchenClick", "Ctrl+S"),
             E("Zahlungs&termine", "Zahlungstermine1Click", "Ctrl+Z"), E("Sonderumlage (&WEG)", "SonderumlageWEG1Click"),
             Sub("&Lastschriften erstellen",
                 {E("DIN &A4 Formular", "LastDINA4FormularClick"), E("&DTA (eine Datei pro BLZ)", "LastDTADisketteClick"),
                  E("DTA (eine Datei pro &Konto)", "DTADiskette1DisketteproKonto1Click"),
                  E("&Export für Online Banking (QIF-Format)", "ExportOnlineBankingQIFFormat1Click")}, "menu:Lastschriften"),
             Sub("&Überweisungen erstellen",
                 {E("DIN &A4-Formular", "UebDINA4FormularClick"), E("&DTA (eine Datei pro BLZ)", "UebDTADisketteClick"),
                  E("DTA (eine Datei pro Konto)", "DTADiskette1DisketteproKonto2Click"),
                  E("&Export für Online Banking (QIF-Format)", "ExportfrOnlineBankingQIFFormat1Click")}, "menu:Ueberweisungen"),
             Sub("Bankeinzahlungsschein (BESR) drucken", {E("DIN &A4 Formular", "DINA4Formular2Click")}, "menu:BESR")}),
        Sub("B&rief", {E("&Textverarbeitung starten ", "Textverarbeitung1Click")}),
        Sub("&Listen",
            {E("&Übersicht Bankkonto", "BankkontoListClick"), E("&Kontoauszug", "Kontoauszug1Click"),
             E("&Journal (alle Kontenklassen)", "Journal1Click"),
             E("Buchungsübersicht nach Konten", "BuchungsbersichtnachKonten1Click"),
             E("Journal Einnahmen und Ausgaben (Ist-Buchhaltung)", "JournalEinnahmen6Ausgaben1Click"),
             Sub("Offene Posten Übersicht",
                 {E("Offene Posten Übersicht", "OffenePostenbersicht2Click"),
                  E("Offene Posten Übersicht nach Konten", "OffenePostenbersichtnachKonten1Click")}),
             E("Finanzstatus", "Finanzstatus1Click"), E("&Zahlungsübersicht", "Zahlungsbersicht1Click"),
             E("K&ontenblatt", "dxBarButtonKontenblattClick"), E("&Mieteinnahmen", "MieteinnahmenClick"),
             E("M&ahnliste", "Mahnliste1Click"),
             Sub("&Bewohner",
                 {E("&Saldenliste", "Saldenliste1Click"), E("&Einzelkontoauszug", "Einzelkontoauszug1Click"),
                  E("Monatliche Mietkontrolle", "Mietkontrolle1Click"), E("&DM/m² Liste", "DMm1Click"),
                  E("&Unterschriftenliste", "Unterschriftenliste2Click"), E("&Bankverbindungen", "Bankverbindungen3Click"),
                  E("&Adressliste (Tel. u. Bankverbindungen)", "AdresslisteTeluBankverbindungen1Click"),
                  E("&Liste der vereinbarten Zahlungen", "ListederVorauszahlungen1Click"),
                  E("Bele&gungsliste", "BelegungslisteBewohnerClick"), E("&PxT Liste", "PxTListe1Click"),
                  E("Liste der &Zählerstände", "ListederZhlerstnde1Click"),
                  E("Staffelmieterhöhungsliste", "Staffelmieterhhungsliste1Click"),
                  E("Ein- und Auszugsliste", "EinundAuszugslisteClick"),
                  E("Liste der Festbeträge/Anteile", "ListederFestbetrgeAnteile1Click"),
                  E("Liste der gekündigten Wohnungen", "ListedergekndigtenWohnungen1Click")},
                 "menu:ListenBewohner"),
             Sub("&Eigentümer",
                 {E("&Saldenliste", "ESaldenlisteClick"), E("&Einzelkontoauszug", "EEinzelkontoauszugClick"),
                  E("&Unterschriftenliste", "Unterschriftenliste3Click"), E("&Bankverbindungen", "Bankverbindungen2Click"),
                  E("&Adressliste (Tel. u. Bankverbindungen)", "AdresslisteTeluBankverbindungen2Click"),
                  E("&Liste der vereinbarten Hausgeldzahlungen", "ListederVorauszahlungen2Click"),
                  E("Bele&gungsliste", "BelegungslisteEigentuemerClick"), E("&PxT Liste", "PxTListe2Click"),
                  E("Liste der &Zählerstände", "ListederZhlerstnde2Click"),
                  E("Ein- und Auszugsliste", "EinundAuszugsliste2Click"),
                  E("Liste der Festbeträge/Anteile", "ListederFestbetrgeAnteile2Click")},
                 "menu:ListenEigentuemer")}),
        Sub("&Abrechnungen",
            {E("&Hausabrechnung", "Hausabechnung1Click"), E("&Einnahme/Überschußrechnung", "Einnahmeberschurechnung1Click"),
             E("&UST-Liste", "USTListe1Click"),
             Sub("&Sammelabrechnungen",
                 {E("Sammel &Hausabrechnung", "SammelHausabrechnung1Click"),
                  E("Sammel &Einnahme/Überschußrechnung", "SammelEinnahmeberschurechnung1Click"),
                  E("Sammel &UST-Liste", "SammelUSTListe1Click")}),
             E("&Nebenkostenabrechnung Bewohner", "NKAbrechnungBewohnerClick"),
             E("Neue &Vorauszahlungen", "NeueVorauszahlungen1Click"),
             E("WEG-Abrechnung (E/B getrennt)", "WEGAbrechnunggetrenntClick"),
             E("W&irtschaftsplan (Eigentümer)", "WIPLgetrenntClick"),
             E("WEG-Abrechnung (E/B gemeinsam)", "WEGAbrechnungEBgemeinsamClick"),
             E("Wir&tschaftsplan (E/B gemeinsam)", "WIPLgemeinsamClick"), E("&Rücklagen", "Rcklagen1Click"),
             E("Heizkostenabrechnung", "Heizkostenabrechnung1Click"),
             E("&Guthaben/Nachzahlungen", "GuthabenNachzahlungen1Click"), E("&Kontroll-Listen", "KontrollListen1Click"),
             E("Zählerstände vortragen", "Zhlerstndevortragen1Click"), E("WEG - Versammlung", "WEGVersammlung1Click"),
             E("Bilanz", "Bilanz1Click")}),
        Sub("&Module",
            {E("DATEV-Modul", "DATEVSchnittstelle1Click"), E("Portalanwendung", "dxBarButtonPortalRegClick"),
             E("SE-Verwaltung (Sondereigentumsverwaltung)", "dxBarButtonSEVClick", "Ctrl+Alt+E"),
             E("&Banking-Modul", "BankingModul1Click", "Ctrl+O")}),
        Sub("S&onstiges",
            {E("&Namen suchen", "NamenSuchenClick", "Ctrl+F"), E("&Datensicherung", "Datensicherung1Click"),
             E("&Wiederherstellung", "Wiederherstellung1Click"), E("&Berichte sichern", "Berichtesichern1Click"),
             E("Be&richte wiederherstellen", "Berichtewiederherstellen1Click"),
             E("Daten einer älteren &Version laden", "DatenimportausfrherenVersionen1Click"),
             Sub("Datenimport aus Fremddatenbanken",
                 {E("Datenimport in die Eigentümerliste", "DAtenimportindieEigentmerliste1Click"),
                  E("Datenimport in die Kontaktliste", "DatenimportKontakteClick")}),
             E("Datenbank Reorganisation", "dxBarButtonDatenbankReorgClick"),
             Sub("&Einstellungen",
                 {E("&Netzwerk", "Netzwerk1Click"), E("Sammler prüfen (nach Import aus Kovaro 6)", "SammlerPruefenClick"),
                  E("Buchhaltung prüfen (nach Import aus Kovaro 6)", "BuchhaltungPruefenClick"),
                  E("Service-Datei erneut aktualisieren", "ServiceDateiClick")})}),
        Sub("&Hilfe",
            {E("Kovaro Hilfe starten", "Inhalt1Click", "F1"), E("Übersicht Kovaro", "bersichtKovaro1Click"),
             E("&Hilfe verwenden", "Hilfeverwenden1Click"), E("&Suche über Schlüsselwort", "SucheberSchlsselwort1Click"),
             E("Schnellstart-Handbuch", "SchnellstartHandbuch48Seiten1Click"),
             E("Vollhandbuch", "Vollhandbuch235Seiten1Click"), E("Was ist neu", "WasIstNeuClick"),
             E("Hilfe zu den Kovaro Modulen", "HilfezudenKovaroModulen1Click"),
             E("     Banking Modul", "BankingModul3Click"), E("     Berichtsdesigner Modul", "Berichtsgenerator1Click"),
             E("     DATEV Modul", "DATEVModul2Click"), E("     KOVAHK Modul", "KOVAHKModul2Click"),
             E("&Lernprogramm/Tutorial", "LernprogrammTutorial1Click"), E("     Erste Schritte", "ErsteSchritte1Click"),
             E("     Häufige Buchungsfälle", "HufigeBuchungsflle1Click"),
             Sub("     Besondere Buchungsfälle u. Umlageverfahren",
                 {
                      E("Heizkosten nach Zähler und Wohnfläche umlegen", "HeizkostennachZhlerundWohnflcheumlegen1Click"),
                      E("Müllgebühren nach Festbetrag und Wohnfläche umlegen", "MllgebhrennachFestbetragundWohnflcheumlegen1Click"),
                      E("Externe Heizkostenabrechnung", "ExterneHeizkostenabrechnung1Click"),
                      E("Kosten auf private/gewerbliche Mieter umlegen", "KostenaufprivategewerblicheMieterumlegen1Click"),
                      E("Aufzugskosten umlegen", "Aufzugskostenumlegen1Click"),
                      E("Mietausfallwagnis verbuchen", "Mietausfallwagnisverbuchen1Click"),
                      E("Nach Gesamtwasserverbrauch Kalt- u. Warmwasser umlegen", "NchGesamtwasserverbrauchKaltuWarmwasserumlegen1Click"),
                      E("Kautionszahlungen verbuchen", "Kautionszahlungenverbuchen1Click"),
                      E("Rücklastschriften verbuchen", "Rcklastschriftenverbuchen1Click"),
                      E("Bank-Mahngebühren verbuchen und umlegen", "BankMahngebhenverbuchenundumlegen1Click"),
                      E("Zuführung von Rücklagen buchen (WEG)", "ZufhrungvonRcklagenbuchenWEG1Click"),
                      E("Dachsanierung aus Rücklagen (nur WEG)", "DachsanierungausRcklagennurWEG1Click"),
                      E("Dachsanierung per Sonderumlage (WEG)", "DachsanierungperSonderumlageWEG1Click"),
                      E("Nachträglicher Bewohner-/Eigentümerwechsel", "NachtrglicherBewohnerEigentmerwechsel1Click"),
                      E("Änderung der Wohnfläche während des Jahres", "nderungderWohnflchewhrenddesJahres1Click"),
                      E("Hauptlast trägt Nebenlast", "HauptlasttrgtNebenlast1Click"),
                      E("Wie ermittle ich den Gewerbeanteil?", "WieermittleichdenGewerbeanteil1Click")}),
             E("     Wie funktioniert die Buchhaltung in Kovaro?", "WiefunktioniertdieBuchhaltunginKovaro1Click"),
             E("Kovaro Internet Service-Center", "KovaroInternetServiceCenter1Click"),
             E("     Aktuelle Service-Datei und aktuelle Informationen", "KovaroInternetServiceCenter1Click"),
             E("     Kostenloser EMail Newsletter", "dxBarButtonHilfeLinkNewsletterClick"),
             E("     Was ist neu?", "WasIstNeuClick"), E("&Info...", "Info1Click")}),
    };
}

/// A ribbon item: a command button (large or small, optionally with a drop-down menu) or one of
/// the main window's controls (`widget`), with a caption before it.
struct RibbonItem
{
    // Index into RibbonTabNames, from 0 for "Verwaltung" to 5 for "Hilfe".
    int tab;
    // Looked up by text within the tab, so rows with the same spelling share a group. A leading
    // blank counts: " Konten" and "Konten" would be two groups.
    const char* group;
    // Null in rows that place a control; buildRibbon recognises those by `widget`, which it tests
    // before using the id.
    const char* id;
    // The button's text, or the label in front of a control. A control with an empty label sits in
    // the group directly, without a box of its own.
    const char* caption;
    // Chooses between addLargeButton and addSmallButton; not read for controls.
    bool large;
    // A name known to namedMenu, or null for a button without a drop-down.
    const char* menu;
    // Passed to the group along with the menu. Hausmenue hangs on HStammdatenClick with true and
    // on dxBarButtonWeitereFunktionenClick with false.
    bool split;
    // Empty for none. The item shows the key; which command answers it is settled in
    // activateShortcuts.
    const char* shortcut;
    // Key into the `widgets` map given to buildRibbon, from which the control comes. A name
    // missing from that map leaves the row out.
    const char* widget;
};

// A group is added at its first row and takes in later rows with the same tab and name, so this
// order is the order on the screen. Group names are used elsewhere too: ribbonItems of the lists
// page finds "Kontenbereich auswählen", "Zeitraum der Auswertung" and "Objekt" on tab 2 by exactly
// these texts, so a new name here has to be entered there as well.
const RibbonItem kRibbon[] = {
    // Verwaltung
    {0, "Haus", "HStammdatenClick", "Daten", true, "Hausmenue", true, "", nullptr},
    {0, "Haus", nullptr, "Haus", false, nullptr, false, "", "cxBarHausName"},
    {0, "Haus", "HNeuClick", "Haus neu anlegen", false, nullptr, false, "", nullptr},
    {0, "Haus", "Kopieren1Click", "Haus Kopieren", false, nullptr, false, "", nullptr},
    {0, "Haus", "HLoeschenClick", "Haus löschen", false, nullptr, false, "", nullptr},
    {0, "Haus", "dxBarButtonWeitereFunktionenClick", "Weitere Funktionen", false, "Hausmenue", false, "", nullptr},
    {0, "Haus", "KontenClick", "Konten", true, "Kontenmenue", true, "", nullptr},
    {0, "Wohnung", "WStammdatenClick", "Daten", true, nullptr, false, "", nullptr},
    {0, "Wohnung", nullptr, "Whg", false, nullptr, false, "", "cxBarWhgName"},
    {0, "Wohnung", "WNeuanlegenClick", "Wohnung neu anlegen", false, nullptr, false, "", nullptr},
    {0, "Wohnung", "WLschenClick", "Wohnung löschen", false, nullptr, false, "", nullptr},
    {0, "Wohnung", "AlterBewohner1Click", "Ausgezogene Bew.", false, nullptr, false, "", nullptr},
    {0, "Wohnung", "AlterEigentmer1Click", "Frühere Eig.", false, nullptr, false, "", nullptr},
    {0, "Adressen", "Kontakte1Click", "&Kontakte", false, nullptr, false, "Ctrl+K", nullptr},
    {0, "Adressen", "Eigentmer2Click", "Eigentümer", false, nullptr, false, "", nullptr},
    {0, "Adressen", "LieferantenKreditoren1Click", "&Lieferanten", false, nullptr, false, "Ctrl+L", nullptr},
    {0, "Adressen", "VerwalterClick", "Verwalter", false, nullptr, false, "", nullptr},
    {0, "Voreinstellungen", "Stammkonten1Click", "Musterkonten", true, nullptr, false, "", nullptr},
    {0, "Voreinstellungen", "Voreinstellungen2Click", "Einstellungen", true, nullptr, false, "", nullptr},
    // Buchhaltung
    {1, "Buchen", "BEinAusClick", "&Buchen", true, nullptr, false, "Ctrl+B", nullptr},
    {1, "Sollstellungen", "AutomatischeSollstellungClick", "&Automatische Sollstellung", true, nullptr, false, "Ctrl+A", nullptr},
    {1, "Sollstellungen", "NormaleVorauszahlung1Click", "Manuelle Sollst&ellung", false, nullptr, false, "", nullptr},
    {1, "Sollstellungen", "GuthabenNachzahlung1Click", "G/N Sollstellen", false, nullptr, false, "", nullptr},
    {1, "Sollstellungen", "ASollstBuchenClick", "&Sollstellungen buchen", true, nullptr, false, "Ctrl+S", nullptr},
    {1, "Zahlungsverkehr", "dxBarLargeButtonLastschriftenClick", "Lastschriften", true, "Lastschriftmenue", true, "", nullptr},
    {1, "Zahlungsverkehr", "UebDTADisketteClick", "Überweisungen", false, "Ueberweisungsmenue", true, "", nullptr},
    {1, "Mahnliste", "Mahnliste1Click", "&Mahnen", true, nullptr, false, "Ctrl+M", nullptr},
    {1, "Modul", "BankingModul1Click", "Bankingm&odul", true, nullptr, false, "Ctrl+O", nullptr},
    {1, "Zahlungsplaner", "Zahlungstermine1Click", "&Zahlungstermin", true, nullptr, false, "Ctrl+Z", nullptr},
    {1, " Konten", "KontenClick", "Kontenrahmen", false, "Kontenrahmenmenue", false, "", nullptr},
    {1, " Konten", "DATEVSchnittstelle1Click", "DATEV-Export", false, nullptr, false, "", nullptr},
    // Listen
    {2, "Liste", "dxBarLargeButtonListenDruckenClick", "&Drucken", true, nullptr, false, "", nullptr},
    {2, "Kontenbereich auswählen", nullptr, "", false, nullptr, false, "", "dxCBoxListenKontenklassen"},
    {2, "Kontenbereich auswählen", nullptr, "   Ansicht:", false, nullptr, false, "", "dxCBoxListenAnsicht"},
    {2, "Kontenbereich auswählen", nullptr, "", false, nullptr, false, "", "dxCBoxListenKontoVon"},
    {2, "Kontenbereich auswählen", nullptr, "bis", false, nullptr, false, "", "dxCBoxListenKontoBis"},
    {2, "Kontenbereich auswählen", nullptr, "Bank:", false, nullptr, false, "", "dxCBoxListenBank"},
    {2, "Kontenbereich auswählen", "dxBarButtonListenAuswahlClick", "Auswahl", false, nullptr, false, "", nullptr},
    {2, "Zeitraum der Auswertung", nullptr, "", false, nullptr, false, "", "ZeitCBox"},
    {2, "Zeitraum der Auswertung", nullptr, "von", false, nullptr, false, "", "cxBardtVon"},
    {2, "Zeitraum der Auswertung", nullptr, "bis", false, nullptr, false, "", "cxBardtBis"},
    {2, "Objekt", nullptr, "", false, nullptr, false, "", "dxBarCBoxListenHausAuswahl"},
    {2, "Objekt", nullptr, "Alle Objekte:", false, nullptr, false, "", "cxBarCBoxListenAlleObjekte"},
    {2, "Objekt", "dxBarButtonHausAuswClick", "Ein Objekt auswählen", false, nullptr, false, "", nullptr},
    // Abrechnungen
    {3, "Aktuelles Objekt", nullptr, "Objekt:", false, nullptr, false, "", "dxComboHausBoxAbr"},
    {3, "Aktuelles Objekt", "dxBarButtonAbrHausWechselnClick", "Haus wechseln", false, nullptr, false, "Ctrl+H", nullptr},
    {3, "Aktuelles Objekt", "HStammdatenClick", "Daten", true, nullptr, false, "", nullptr},
    {3, "Aktuelles Objekt", "AnteileClick", "Anteile", true, nullptr, false, "", nullptr},
    {3, "Aktuelles Objekt", "ZaehlerstaendeClick", "Zählerstände", true, nullptr, false, "", nullptr},
    {3, "WEG", "WEGVersammlung1Click", "Versammlung", true, nullptr, false, "", nullptr},
    {3, "Hilfe", "dxBarLargeButtonHilfeClick", "Hilfe", true, nullptr, false, "", nullptr},
    // Sonstiges
    {4, "Datenbank Einstellungen", "dxBarLargeButtonKennwortClick", "Kennwort", true, nullptr, false, "", nullptr},
    {4, "Datenbank Einstellungen", "dxBarButtonDatenbankReorgClick", "Datenbankreorganisation", false, nullptr, false, "", nullptr},
    {4, "Datenbank Einstellungen", "Netzwerk1Click", "Netzwerkeinstellungen", false, nullptr, false, "", nullptr},
    {4, "Datenimport", "DatenimportausfrherenVersionen1Click", "Aus früheren Kovaro Versionen", true, nullptr, false, "", nullptr},
    {4, "Datenimport", "DatenimportKontakteClick", "Aus Fremddatenbanken", false, nullptr, false, "", nullptr},
    {4, "Oberfläche", "dxBarButtonStilBlauClick", "Stil", true, nullptr, false, "", nullptr},
    // Hilfe
    {5, "Online Hilfe", "Inhalt1Click", "Hilfe", true, nullptr, false, "F1", nullptr},
    {5, "Online Hilfe", "bersichtKovaro1Click", "Übersicht Kovaro", false, nullptr, false, "", nullptr},
    {5, "Online Hilfe", "HilfezudenKovaroModulen1Click", "Module Hilfe", false, nullptr, false, "", nullptr},
    {5, "Links", "dxBarLargeButtonNewsletterClick", "Service", false, nullptr, false, "", nullptr},
    {5, "Links", "dxBarLargeButtonHilfeSchulungsangebotClick", "Schulungen", false, nullptr, false, "", nullptr},
    {5, "Links", "dxBarLargeButtonHilfeShopClick", "Onlineshop", true, nullptr, false, "", nullptr},
    {5, "Links", "dxBarButtonHilfeBlogClick", "Blog", false, nullptr, false, "", nullptr},
    {5, "Links", "dxBarButtonHilfeTippsClick", "Beschreibungen", false, nullptr, false, "", nullptr},
    {5, "Links", "dxBarButtonHilfeLinkFAQClick", "FAQ", false, nullptr, false, "", nullptr},
    {5, "Links", "dxBarButtonHilfeLinkStartseiteClick", "Startseite", false, nullptr, false, "", nullptr},
    {5, "Links", "dxBarButtonHilfeLinkNeuigkeitenClick", "Neuigkeiten", false, nullptr, false, "", nullptr},
    {5, "Links", "dxBarButtonHilfeLinkNewsletterClick", "Newsletter", false, nullptr, false, "", nullptr},
    {5, "Links", "dxBarLargeButtonKundenmeinungenClick", "Kundenmeinungen", true, nullptr, false, "", nullptr},
};

// An entry of a flat bar: quick access, application menu or one of the two icon bars. The builders
// read different columns: menu and keyTip count for quick access, and a null id means a separator
// in the application menu.
struct BarItem
{
    // In the quick-access and icon bars a null would reach link as an empty id, and the row would
    // vanish instead of drawing a line.
    const char* id;
    const char* caption;
    // A name known to namedMenu; with one, the quick-access entry becomes a tool button with an
    // arrow instead of a plain action.
    const char* menu;
    // Recorded by link like the keys of the ribbon and the menus, so a bar entry can be the source
    // of a command's key: in the ribbon look, F2 for Textverarbeitung1Click comes from
    // kQuickAccess.
    const char* shortcut;
    // Separate from the shortcut because it is display text in German spelling: "Strg-B" for
    // Ctrl+B. The default null lets rows of four values leave it out.
    const char* keyTip = nullptr;
};

// Linked after the ribbon tabs and before the application menu, which matters for the search for
// keys. Nachweise1Click gets Ctrl+N this way: its two items from Hausmenue have no key and are
// passed over, then the quick-access item supplies one.
const BarItem kQuickAccess[] = {
    {"Textverarbeitung1Click", "Textverarbeitung", nullptr, "F2"},
    {"Nachweise1Click", "Dokumente && Nachweise", nullptr, "Ctrl+N"},
    {"dxBarButtonQuickBuchenClick", "Buchen", nullptr, "Ctrl+B", "Strg-B"},
    {"AutomatischeSollstellungClick", "Automatische Sollstellung", nullptr, "Ctrl+A", "Strg-A"},
    {"ASollstBuchenClick", "Sollstellungen buchen", nullptr, "Ctrl+S", "Strg-S"},
    {"dxBarLargeButtonLastschriftenClick", "Lastschriften", "Lastschriftmenue", ""},
    {"UebDTADisketteClick", "Überweisungen", "Ueberweisungsmenue", ""},
    {"Mahnliste1Click", "Mahnen", nullptr, ""},
    {"BankingModul1Click", "Bankingmodul", nullptr, "Ctrl+O", "Strg-O"},
    {"dxBarButtonDatensicherungClick", "Datensicherung starten", nullptr, ""},
    {"dxBarButtonPortalRegClick", "Portalanwendung", nullptr, ""},
};

// The row with a null id is the line above "Kovaro schließen"; its caption is not read. No row
// here has a key, so F2 and Ctrl+N for the first two commands come from their quick-access items.
const BarItem kApplicationMenu[] = {
    {"Textverarbeitung1Click", "Textverarbeitung starten", nullptr, ""},
    {"Nachweise1Click", "Dokumente und Nachweise", nullptr, ""},
    {"ZahlLabelClick", "Zahlungstermine", nullptr, ""},
    {"dxBarButtonDatensicherungClick", "Datensicherung", nullptr, ""},
    {nullptr, "-", nullptr, ""},
    {"Beenden1Click", "Kovaro schließen", nullptr, ""},
};

// A caption here replaces the catalogue text on this bar alone: ASollstBuchenClick reads
// "Soll.Buchen" here and "&Sollstellungen buchen" in the catalogue. LastDTADisketteClick is linked
// directly, without a drop-down, because the icon bars do not read the menu column.
const BarItem kUpperIconBar[] = {
    {"HStammdatenClick", "Haus", nullptr, ""},          {"WStammdatenClick", "Wohnung", nullptr, ""},
    {"BEinAusClick", "Buchen", nullptr, ""},            {"AutomatischeSollstellungClick", "Sollstellen", nullptr, ""},
    {"ASollstBuchenClick", "Soll.Buchen", nullptr, ""}, {"LastDTADisketteClick", "Lastschrift", nullptr, ""},
    {"UebDTADisketteClick", "Überweisung", nullptr, ""}, {"Datensicherung1Click", "Sichern", nullptr, ""},
    {"NamenSuchenClick", "Suchen", nullptr, ""},        {"Textverarbeitung1Click", "Brief", nullptr, ""},
    {"KovaroInternetServiceCenter1Click", "Internet", nullptr, ""},
};

// These commands are also in the classic menu bar, and their keys are given there. The shortcut
// column stays empty, and activateShortcuts finds Ctrl+N for Nachweise1Click at its menu item.
const BarItem kLowerIconBar[] = {
    {"KontenClick", "Konten", nullptr, ""},
    {"Kontoauszug1Click", "Kontoauszug", nullptr, ""},
    {"Zahlungsbersicht1Click", "Z-Übersicht", nullptr, ""},
    {"Journal1Click", "Journal", nullptr, ""},
    {"BankkontoListClick", "Bank", nullptr, ""},
    {"Finanzstatus1Click", "Finanzstatus", nullptr, ""},
    {"Nachweise1Click", "Dokumente", nullptr, ""},
    {"Zahlungstermine1Click", "Zahl-Planer", nullptr, ""},
    {"Mahnliste1Click", "Mahnung", nullptr, ""},
    {"BankingModul1Click", "Bankingmodul", nullptr, ""},
    {"Beenden1Click", "Beenden", nullptr, ""},
};

// A null pointer gives a null string, which link treats as no caption and replaces by the
// command's own text.
QString fromUtf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

// Maps list commands to the group and index of the list they open. The table is built on first use
// and lives until the program ends, so the returned reference can be kept. Several commands may
// share a target: Saldenliste1Click, ESaldenlisteClick and Mietkontrolle1Click all give group 0,
// index 10, so a pair does not lead back to one command.
const std::vector<ListenBefehl>& ListenBefehle()
{
    // The index restarts in each group, and like lists need not have like numbers: the signature
    // list is 1 for residents (group 1) and 0 for owners (group 2). Trailing flags are left out
    // where the default serves. They tell apart the two rows for group 0, index 5:
    // OffenePostenbersicht2Click sets the first, OffenePostenbersichtnachKonten1Click the second.
    static const std::vector<ListenBefehl> list = {
        {"BankkontoListClick", 0, 0},
        {"Kontoauszug1Click", 0, 1, true},
        {"Journal1Click", 0, 2, true},
        {"BuchungsbersichtnachKonten1Click", 0, 3},
        {"OffenePostenbersicht2Click", 0, 5, true},
        {"OffenePostenbersichtnachKonten1Click", 0, 5, false, true},
        {"Finanzstatus1Click", 0, 6},
        {"Zahlungsbersicht1Click", 0, 7, true},
        {"dxBarButtonKontenblattClick", 0, 8, true},
        {"MieteinnahmenClick", 0, 9, true},
        {"Saldenliste1Click", 0, 10},
        {"ESaldenlisteClick", 0, 10},
        {"Mietkontrolle1Click", 0, 10},
        {"Einzelkontoauszug1Click", 0, 11, true},
        {"EEinzelkontoauszugClick", 0, 11, true},
        {"DMm1Click", 1, 0},
        {"Unterschriftenliste2Click", 1, 1},
        {"Bankverbindungen3Click", 1, 2},
        {"AdresslisteTeluBankverbindungen1Click", 1, 3},
        {"ListederVorauszahlungen1Click", 1, 4},
        {"BelegungslisteBewohnerClick", 1, 5},
        {"PxTListe1Click", 1, 6},
        {"ListederZhlerstnde1Click", 1, 7},
        {"Staffelmieterhhungsliste1Click", 1, 8},
        {"EinundAuszugslisteClick", 1, 9},
        {"ListederFestbetrgeAnteile1Click", 1, 10},
        {"ListedergekndigtenWohnungen1Click", 1, 11},
        {"Unterschriftenliste3Click", 2, 0},
        {"Bankverbindungen2Click", 2, 1},
        {"AdresslisteTeluBankverbindungen2Click", 2, 2},
        {"ListederVorauszahlungen2Click", 2, 3},
        {"BelegungslisteEigentuemerClick", 2, 4},
        {"PxTListe2Click", 2, 5},
        {"ListederZhlerstnde2Click", 2, 6},
        {"EinundAuszugsliste2Click", 2, 7},
        {"ListederFestbetrgeAnteile2Click", 2, 8},
    };
    return list;
}

// The position in this list is the tab number used in the `tab` column of kRibbon, in
// ribbon->group(2, ...) of the lists page and for the key tips F5 to F8. Nothing connects them by
// name, so inserting or moving a tab means renumbering those places.
QStringList RibbonTabNames()
{
    return {QStringLiteral("Verwaltung"), QStringLiteral("Buchhaltung"), QStringLiteral("Listen"),
            QStringLiteral("Abrechnungen"), QStringLiteral("Sonstiges"), QStringLiteral("Hilfe")};
}

// =====================================================================================================
// MainCommands
// =====================================================================================================

const QString MainCommands::NotAvailableText = QStringLiteral("Noch nicht verfügbar");

namespace {
// The enabled state the menu rules gave an item, kept apart from the command's availability.
constexpr const char* kStateEnabled = "kovaroStateEnabled";
} // namespace

// Kept per catalogue row. The records are created in the constructor and deleted in the
// destructor, and their addresses do not change in between, so m_commands and m_byId can both
// point to them.
struct MainCommands::Command
{
    QString id;
    // The command's own action, a child of the window that is placed in no menu. It carries the
    // active key, while the visible items are separate actions made by link.
    QAction* action = nullptr;
};

// Creates all commands before any menu or bar exists, because link looks them up by id. Handlers
// are not known yet at this point; they come later through setHandler. The window is the parent of
// this object and of the command actions.
MainCommands::MainCommands(QWidget* window) : QObject(window), Unhandled(m_registry.Unhandled), m_window(window)
{
    for (const CatalogueRow& row : kCatalogue) {
        auto* c = new Command;
        c->id = QString::fromLatin1(row.id);
        // Declared before anything asks for the id's availability; the applyAvailability pass at
        // the end of the constructor relies on that.
        m_registry.declare(c->id, row.need);
        c->action = new QAction(ThemeIcon(QString::fromLatin1(row.icon), QStyle::SP_FileIcon), QString::fromUtf8(row.caption),
                                window);
        c->action->setObjectName(c->id);
        c->action->setShortcutContext(Qt::WindowShortcut);
        // Qt listens for an action's key once the action has been added to a widget. Without this
        // line the keys set by activateShortcuts would do nothing, since the action stands in no
        // menu or bar.
        window->addAction(c->action);
        // A copy for the lambda, so that the connection holds the id itself and does not reach
        // into the Command record.
        const QString id = c->id;
        connect(c->action, &QAction::triggered, this, [this, id] { trigger(id); });
        // The list keeps the catalogue order, on which ids and activateShortcuts depend; the hash
        // filled below serves lookups by id and has no order.
        m_commands.push_back(c);
        m_byId.insert(c->id, c);
    }
    // The message does not depend on the id. It shows NotAvailableText plus a full stop, the same
    // words an unavailable item has as its tooltip.
    Unhandled = [](const QString&) { MsgDlg(NotAvailableText + u'.', mtInformation, 0, mbOK); };
    // The registry reports by id, so one changed command updates its own items and leaves the
    // others alone. An id the catalogue does not hold is ignored.
    connect(&m_registry, &CommandRegistry::availabilityChanged, this, [this](const QString& id) {
        if (Command* c = find(id))
            applyAvailability(*c);
    });
    // The signal was connected after the ids had been declared, so the first state is set by hand.
    // No linked items exist yet, so this pass reaches just the command actions.
    for (Command* c : m_commands)
        applyAvailability(*c);
}

// Frees the records. The QActions are not deleted here, because the window, or the parent given to
// link, owns them.
MainCommands::~MainCommands()
{
    for (Command* c : m_commands)
        delete c;
}

// value() leaves the hash unchanged and gives null for an unknown id. The callers build on this:
// has turns it into false, action and link into null.
MainCommands::Command* MainCommands::find(const QString& id) const
{
    return m_byId.value(id, nullptr);
}

// Also tells command ids from menu keys: applyStates asks it because a key such as `menu:BESR`
// lives in the same item maps but has no Command behind it.
bool MainCommands::has(const QString& id) const
{
    return find(id) != nullptr;
}

QStringList MainCommands::ids() const
{
    QStringList list;
    for (const Command* c : m_commands)
        list << c->id;
    return list;
}

// Gives the window-wide action, not one of the visible items. Those copied icon and caption when
// they were linked, so a change of text made on this action does not show on them; links returns
// the items.
QAction* MainCommands::action(const QString& id) const
{
    const Command* c = find(id);
    return c ? c->action : nullptr;
}

CommandNeed MainCommands::need(const QString& id) const
{
    return m_registry.need(id);
}

// One handler serves the key, the ribbon, the menus and the bars, since all of them end in trigger
// with the same id. No item is touched here: they follow when the registry emits
// availabilityChanged.
void MainCommands::setHandler(const QString& id, std::function<void()> handler)
{
    m_registry.setHandler(id, std::move(handler));
}

// The predicate is handed over for later use, so whatever it captures by reference has to live as
// long as it may still be asked.
void MainCommands::setAvailability(const QString& id, std::function<bool()> available)
{
    m_registry.setAvailability(id, std::move(available));
}

bool MainCommands::isAvailable(const QString& id) const
{
    return m_registry.isAvailable(id);
}

// Changes no item itself. Results come back as availabilityChanged with an id, and the connection
// made in the constructor updates that command's action and items.
void MainCommands::updateAvailability()
{
    m_registry.updateAvailability();
}

// Brings the command's own action and its items in both places to the same state, whichever place
// is on the screen. The registry is asked once, so all of them show one answer.
void MainCommands::applyAvailability(Command& c)
{
    const bool available = isAvailable(c.id);
    applyAvailability(c.action, available);
    // Loops over pointers, so neither map is copied. value() gives an empty list for a command
    // without items in that place and inserts nothing.
    for (const auto* items : {&m_ribbonItems, &m_classicItems})
        for (QAction* a : items->value(c.id))
            applyAvailability(a, available);
}

// Combines availability and menu rule for one item. Available with a rule of false gives a
// disabled item without the "Noch nicht verfügbar" tip, since the tip stands for availability
// alone; unavailable with a rule of true gives a disabled item with the tip.
void MainCommands::applyAvailability(QAction* item, bool available)
{
    // The property is missing on the command's own action and on an item applyStates has not
    // visited yet, and that counts as enabled. Reading the missing value as a bool directly would
    // give false and grey out each fresh item.
    const QVariant state = item->property(kStateEnabled);
    item->setEnabled(available && (!state.isValid() || state.toBool()));
    // An item keeps a tooltip of its own (the logged-in manager) once it is available.
    if (!available)
        item->setToolTip(NotAvailableText);
    else if (item->toolTip() == NotAvailableText)
        item->setToolTip(QString());
    // The status tip is handled apart from the tooltip, because one may hold a text of its own
    // while the other does not. The comparison with NotAvailableText limits the clearing to the
    // text that was set here.
    if (!available)
        item->setStatusTip(NotAvailableText);
    else if (item->statusTip() == NotAvailableText)
        item->setStatusTip(QString());
}

bool MainCommands::hasHandler(const QString& id) const
{
    return m_registry.hasHandler(id);
}

// The common way into a command: the window-wide key and the linked items call it with the id, and
// other code can do the same, as the dunning list does with "dxBarButtonKontenblattClick".
void MainCommands::trigger(const QString& id)
{
    m_registry.trigger(id);
}

// Makes one visible item for a command: it copies the icon, takes the given caption or else the
// command's text, remembers the key, files the item under its place and sets its current state. An
// id outside the catalogue gives null, and the callers then leave the item out. The parent owns
// the item and has to last as long as states are applied to that place, since the maps hold plain
// pointers.
QAction* MainCommands::link(const QString& id, CommandPlace place, const QString& caption, const QKeySequence& shortcut,
                            QObject* parent)
{
    Command* c = find(id);
    if (!c)
        return nullptr;
    auto* a = new QAction(c->action->icon(), caption.isEmpty() ? c->action->text() : caption, parent);
    // The same object name as the command's action, so a search by name in the window can meet
    // several actions.
    a->setObjectName(id);
    // The item only shows its shortcut; the command's own action carries the active one.
    a->setShortcut(shortcut);
    // With the window-wide context, two items showing Ctrl+B would compete with each other and
    // with the command's action, and Qt would report the key as ambiguous instead of triggering
    // one of them.
    a->setShortcutContext(Qt::WidgetShortcut);
    // activateShortcuts reads the key from this map. Items without a key stay out of it and read
    // back as an empty sequence.
    if (!shortcut.isEmpty())
        m_shortcuts.insert(a, shortcut);
    // The item calls trigger itself and does not fire the command's action, so a click is not
    // subject to that action's enabled state.
    connect(a, &QAction::triggered, this, [this, id] { trigger(id); });
    (place == CommandPlace::Ribbon ? m_ribbonItems : m_classicItems)[id].append(a);
    // The constructor's pass is over when an item is linked, so without this call it would look
    // available until the registry next reports a change.
    applyAvailability(a, isAvailable(id));
    return a;
}

// The items come in the order they were linked. The lists page uses this to find the ribbon button
// whose default action is one of them.
QList<QAction*> MainCommands::links(const QString& id, CommandPlace place) const
{
    return items(id, place);
}

// Files a submenu's action in the same map as the command items, so that applyStates reaches both
// in one way. Availability passes these entries by, because it looks up command ids and the keys
// with `menu:` or `popup:` are none. A menu built twice puts both of its actions under the one
// key.
void MainCommands::registerMenu(const QString& key, CommandPlace place, QAction* menuAction)
{
    (place == CommandPlace::Ribbon ? m_ribbonItems : m_classicItems)[key].append(menuAction);
}

// An unknown key gives an empty list, so a state for something that was not built in this place is
// passed over silently.
QList<QAction*> MainCommands::items(const QString& key, CommandPlace place) const
{
    return (place == CommandPlace::Ribbon ? m_ribbonItems : m_classicItems).value(key);
}

// Gives the keys of one place to the command actions, so the place decides what a key does: Ctrl+H
// runs dxBarButtonAbrHausWechselnClick with the ribbon and HStammdatenClick with the classic
// menus. It sees the items linked so far, so it has to run after the build, and again when the
// place changes.
void MainCommands::activateShortcuts(CommandPlace place)
{
    // Keys of the other place would otherwise survive the change. WStammdatenClick has Ctrl+W in
    // the classic menu bar and no key in the ribbon, so the loop below would leave its old key in
    // force.
    for (Command* c : m_commands)
        c->action->setShortcut(QKeySequence());
    // In catalogue order; a key already taken (Ctrl+B of "Buchen" and of the quick-access "Buchen")
    // stays with the first command, so that it is never ambiguous.
    const auto& placed = place == CommandPlace::Ribbon ? m_ribbonItems : m_classicItems;
    QSet<QKeySequence> taken;
    for (Command* c : m_commands) {
        // Items are tried in link order until one has a free key. An item without a key, or with
        // one an earlier command took, is passed over and the next gets its chance. A command can
        // end up without a key, as dxBarButtonQuickBuchenClick does once BEinAusClick has Ctrl+B.
        for (QAction* a : placed.value(c->id)) {
            const QKeySequence seq = m_shortcuts.value(a);
            if (seq.isEmpty() || taken.contains(seq))
                continue;
            c->action->setShortcut(seq);
            taken.insert(seq);
            // One key per command: a different key on a later item of the same command would be
            // shown there but not be active.
            break;
        }
    }
}

// Applies menu rules to the items of one place: visibility, enabled state and, where given, the
// caption. A key may be a command id or the key of a registered submenu. For a command the rule
// can restrict but not override: enabled on an unavailable command still leaves the item grey.
void MainCommands::applyStates(const std::vector<MenuItemState>& states, CommandPlace place)
{
    for (const MenuItemState& s : states) {
        const bool command = has(s.key);
        for (QAction* a : items(s.key, place)) {
            a->setVisible(s.visible);
            // Stored on the item and not just applied, because a later availabilityChanged
            // computes the enabled state again and would otherwise lose the rule.
            a->setProperty(kStateEnabled, s.enabled);
            // A submenu's action has no availability in the registry, so for it the rule alone
            // decides.
            if (command)
                applyAvailability(a, isAvailable(s.key));
            else
                a->setEnabled(s.enabled);
            // An empty caption means no change. A text set here stays until another non-empty one
            // replaces it, so a rule that switches between two texts has to supply both.
            if (!s.caption.isEmpty())
                a->setText(s.caption);
        }
    }
}

namespace {

// Walks the entries in order and calls itself for submenus. Each entry is tested as separator,
// then submenu, then command, and the first match wins. Items get the menu they stand in as
// parent, so deleting a menu takes its items along.
void fillMenu(MainCommands& cmds, QMenu* menu, const std::vector<MenuEntry>& entries, CommandPlace place)
{
    for (const MenuEntry& e : entries) {
        // The dash alone would not do, since a command or submenu caption may begin with one too;
        // a separator also has neither id nor children.
        if (e.caption.startsWith(u'-') && e.id.isEmpty() && e.children.empty()) {
            QAction* sep = menu->addSeparator();
            // How a separator with text looks depends on the widget style: some show the text,
            // others draw a plain line.
            if (e.caption.size() > 1)
                sep->setText(e.caption.mid(1));
            continue;
        }
        if (!e.children.empty()) {
            // addMenu makes the submenu a child of `menu`, so the whole tree is released with the
            // outermost menu.
            QMenu* sub = menu->addMenu(e.caption);
            // A QMenu does not show the tooltips of its actions unless told to, and a submenu does
            // not inherit the setting. Without this call the "Noch nicht verfügbar" tip of a grey
            // entry would not appear.
            sub->setToolTipsVisible(true);
            fillMenu(cmds, sub, e.children, place);
            // The menuAction is the submenu's entry in its parent menu, so hiding or disabling
            // that action closes off everything below it.
            if (!e.key.isEmpty())
                cmds.registerMenu(e.key, place, sub->menuAction());
            continue;
        }
        if (QAction* a = cmds.link(e.id, place, e.caption, QKeySequence(e.shortcut), menu)) {
            menu->addAction(a);
            // Visibility is kept apart from the enabled state, so a change of availability does
            // not bring a hidden entry back.
            a->setVisible(!e.hidden);
        }
    }
}

} // namespace

// Each call builds a fresh menu and files its items under `place`. A further call adds to the
// earlier items instead of replacing them, so a drop-down is meant to be built once per button and
// kept. The parent owns the menu, and the name doubles as its object name.
QMenu* MainCommands::buildMenu(const QString& name, CommandPlace place, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setToolTipsVisible(true);
    menu->setObjectName(name);
    fillMenu(*this, menu, namedMenu(name), place);
    return menu;
}

// Fills the ribbon tabs, the quick-access bar and the application menu, in that order, which is
// also the order in which activateShortcuts later searches a command's items for a key. No tab is
// created here: groups are added by tab number, so the ribbon needs its tabs beforehand.
void MainCommands::buildRibbon(RibbonBar& ribbon, const QHash<QString, QWidget*>& widgets)
{
    const auto place = CommandPlace::Ribbon;
    for (const RibbonItem& item : kRibbon) {
        const QString groupName = QString::fromUtf8(item.group);
        // Null for a group that has not been added yet. The first row of "Haus" on tab 0 creates
        // the group, and the six rows after it find it.
        RibbonGroup* g = ribbon.group(item.tab, groupName);
        if (!g)
            g = ribbon.addGroup(item.tab, groupName);
        // Rows with a control have a null id, so they have to leave the loop body before link. If
        // the control is missing from `widgets` the row is skipped, though its group exists by
        // then.
        if (item.widget) {
            if (QWidget* w = widgets.value(QString::fromLatin1(item.widget)))
                g->addItem(w, fromUtf8(item.caption));
            continue;
        }
        // An empty shortcut text gives an empty QKeySequence, which link does not record. The
        // group is the item's parent.
        QAction* a = link(QString::fromLatin1(item.id), place, fromUtf8(item.caption), QKeySequence(item.shortcut), g);
        if (!a)
            continue;
        // Built after the check on the action, so no menu is left over for a button that is not
        // made. Its entries are further ribbon items, linked right after the button's own.
        QMenu* menu = item.menu ? buildMenu(QString::fromLatin1(item.menu), place, g) : nullptr;
        if (item.large)
            g->addLargeButton(a, menu, item.split);
        else
            g->addSmallButton(a, menu, item.split);
    }

    // Key tips for the first four tabs, F5 on "Verwaltung" to F8 on "Abrechnungen"; the last two
    // get none here. The loop sets texts and registers no shortcut.
    const char* const tabKeyTips[] = {"F5", "F6", "F7", "F8"};
    // Bounded by both counts, so a ribbon with fewer than four tabs is not asked for one it lacks.
    for (int tab = 0; tab < int(std::size(tabKeyTips)) && tab < ribbon.tabCount(); ++tab)
        ribbon.setTabKeyTip(tab, QString::fromLatin1(tabKeyTips[tab]));
    for (const BarItem& item : kQuickAccess) {
        // Filed under the ribbon place like the tabs, so one state for a command reaches its
        // ribbon button and its quick-access entry together.
        QAction* a = link(QString::fromLatin1(item.id), place, fromUtf8(item.caption), QKeySequence(item.shortcut),
                          ribbon.quickAccessBar());
        if (!a)
            continue;
        // Set on this linked item, so the tip does not appear on the command's other items.
        if (item.keyTip)
            RibbonBar::setKeyTip(a, QString::fromLatin1(item.keyTip));
        if (item.menu) {
            // A button made by hand can be given a menu and a popup mode. MenuButtonPopup divides
            // it: the face runs the command, the arrow opens the menu.
            auto* b = new QToolButton(ribbon.quickAccessBar());
            b->setDefaultAction(a);
            // The button is passed as the menu's parent because QToolButton::setMenu does not take
            // ownership.
            b->setMenu(buildMenu(QString::fromLatin1(item.menu), place, b));
            b->setPopupMode(QToolButton::MenuButtonPopup);
            ribbon.quickAccessBar()->addWidget(b);
        } else {
            ribbon.quickAccessBar()->addAction(a);
        }
    }
    for (const BarItem& item : kApplicationMenu) {
        // Tested before link, which would receive the null as an empty id and return no action, so
        // the line would be missing.
        if (!item.id) {
            ribbon.applicationMenu()->addSeparator();
            continue;
        }
        if (QAction* a = link(QString::fromLatin1(item.id), place, fromUtf8(item.caption), QKeySequence(item.shortcut),
                              ribbon.applicationMenu()))
            ribbon.applicationMenu()->addAction(a);
    }
}

// Fills the menu bar and then the two icon bars. All items go under CommandPlace::Classic, apart
// from those of the ribbon, so states and keys can be applied to one look without touching the
// items of the other.
void MainCommands::buildClassic(QMenuBar& menuBar, QToolBar& upper, QToolBar& lower)
{
    const auto place = CommandPlace::Classic;
    // The outer entries become menus through the bar's own addMenu, so fillMenu starts one level
    // down. The vector returned by classicMenuBar is a temporary, which the range-for keeps alive
    // until the loop ends.
    for (const MenuEntry& top : classicMenuBar()) {
        QMenu* menu = menuBar.addMenu(top.caption);
        menu->setToolTipsVisible(true);
        fillMenu(*this, menu, top.children, place);
    }
    // Generic in `items` because the tables are arrays: `const auto&` keeps the array type and
    // with it the length, which a pointer parameter would lose. Rows whose id link does not know
    // are skipped.
    auto fillBar = [this, place](QToolBar& bar, const auto& items) {
        for (const BarItem& item : items)
            if (QAction* a = link(QString::fromLatin1(item.id), place, fromUtf8(item.caption), QKeySequence(item.shortcut), &bar))
                bar.addAction(a);
    };
    // Linked after the menus, so for a command in both, such as BEinAusClick, the menu item with
    // Ctrl+B comes first in the list and the bar item without a key second.
    fillBar(upper, kUpperIconBar);
    fillBar(lower, kLowerIconBar);
}

} // namespace kovaro
