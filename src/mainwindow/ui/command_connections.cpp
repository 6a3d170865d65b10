/*
 * Gives the main window's help, manual, newsletter, link and printer commands their handlers,
 * keyed by command id. Fixed tables pair help commands with topic numbers and link commands with
 * settings keys, and loops turn each row into a handler. ConnectBefehle needs only the main
 * window, while ConnectStartupBefehle also needs the start-up object. The handlers keep references
 * to these objects, so both must outlive the commands.
 */
#include "mainwindow/ui/command_connections.h"

#include "foundation/help.h"
#include "foundation/ini_file.h"
#include "foundation/installation.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/druck_system.h"
#include "foundation/ui/einstellungs_befehle.h"
#include "foundation/ui/tip2_dlg.h"
#include "mainwindow/ui/main_commands.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/main_startup.h"
#include "mainwindow/ui/maintenance_connections.h"
#include "mainwindow/ui/stammdaten_form.h"
#include "mainwindow/ui/sollstellung_connections.h"
#include "mainwindow/ui/unit_connections.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>

namespace kovaro {

namespace {

/// The printer chosen here is where the prints of this session go that ask no printer, and the one
/// the print dialogs offer first. A PDF file is no printer: choosing it changes nothing.
void druckerEinrichten(TMain& main)
{
    // Nothing is printed with this object; it only carries the printer name into the dialog and
    // back out.
    QPrinter printer;
    // Preselects the current default, if there is one; otherwise Qt's own choice stands.
    if (const QString name = druck::standardDrucker(); !name.isEmpty())
        printer.setPrinterName(name);
    QPrintDialog dlg(&printer, &main);
    dlg.setWindowTitle(QStringLiteral("Drucker einrichten"));
    if (dlg.exec() == QDialog::Accepted && printer.outputFormat() == QPrinter::NativeFormat)
        druck::setzeSitzungsDrucker(printer.printerName());
}

void handbuch(const QString& datei)
{
    // "handbuch/" is appended directly, so ProgDir has to end with a separator.
    const QString pfad = Vars->ProgDir + QStringLiteral("handbuch/") + datei;
    // The help topic stands in for the manual in two cases: the file is not there, or the desktop
    // has no program that opens it. The existence test comes first, so a missing file is never
    // handed to the desktop.
    if (!QFileInfo::exists(pfad) || !QDesktopServices::openUrl(QUrl::fromLocalFile(pfad)))
        showHelpTopic(318);
}

void newsletter(TMain& main)
{
    TTip2Dlg dlg(&main);
    dlg.setWindowTitle(QStringLiteral("EMail Newsletter"));
    dlg.exec();
    IniFile ini = kovaIni();
    // The tick is stored however the dialog was closed, because the result of exec() is not
    // consulted.
    ini.WriteBool(QStringLiteral("Voreinstellungen"), QStringLiteral("eMailNews"), dlg.CheckBox1->isChecked());
}

// One row of the help table. The id has to match the command's registered name exactly, including
// its dropped umlauts, since it is the key given to setHandler.
struct Hilfethema
{
    const char* id;
    int thema;
};

// The topics of the help commands; 0 is the keyword index.
const Hilfethema kHilfethemen[] = {
    {"Inhalt1Click", 2},
    {"Hilfeverwenden1Click", 74},
    {"SucheberSchlsselwort1Click", 0},
    {"dxBarLargeButtonHilfeClick", 2},
    {"bersichtKovaro1Click", 341},
    {"HilfezudenKovaroModulen1Click", 346},
    {"BankingModul3Click", 364},
    {"Berichtsgenerator1Click", 73},
    {"DATEVModul2Click", 310},
    {"KOVAHKModul2Click", 344},
    {"LernprogrammTutorial1Click", 77},
    {"ErsteSchritte1Click", 76},
    {"HufigeBuchungsflle1Click", 78},
    {"HeizkostennachZhlerundWohnflcheumlegen1Click", 143},
    {"MllgebhrennachFestbetragundWohnflcheumlegen1Click", 273},
    {"ExterneHeizkostenabrechnung1Click", 275},
    {"KostenaufprivategewerblicheMieterumlegen1Click", 276},
    {"Aufzugskostenumlegen1Click", 277},
    {"Mietausfallwagnisverbuchen1Click", 278},
    {"NchGesamtwasserverbrauchKaltuWarmwasserumlegen1Click", 279},
    {"Kautionszahlungenverbuchen1Click", 280},
    {"Rcklastschriftenverbuchen1Click", 281},
    {"BankMahngebhenverbuchenundumlegen1Click", 282},
    {"ZufhrungvonRcklagenbuchenWEG1Click", 88},
    {"DachsanierungausRcklagennurWEG1Click", 283},
    {"DachsanierungperSonderumlageWEG1Click", 284},
    {"NachtrglicherBewohnerEigentmerwechsel1Click", 304},
    {"nderungderWohnflchewhrenddesJahres1Click", 305},
    {"HauptlasttrgtNebenlast1Click", 306},
    {"WieermittleichdenGewerbeanteil1Click", 307},
    {"WiefunktioniertdieBuchhaltunginKovaro1Click", 441},
};

// The link commands and their keys in [Verweise].
const char* const kVerweise[][2] = {
    {"dxBarLargeButtonNewsletterClick", "Service"},
    {"dxBarLargeButtonHilfeSchulungsangebotClick", "Schulungen"},
    {"dxBarLargeButtonHilfeShopClick", "Onlineshop"},
    {"dxBarButtonHilfeBlogClick", "Blog"},
    {"dxBarButtonHilfeTippsClick", "Beschreibungen"},
    {"dxBarButtonHilfeLinkFAQClick", "FAQ"},
    {"dxBarButtonHilfeLinkStartseiteClick", "Startseite"},
    {"dxBarButtonHilfeLinkNeuigkeitenClick", "Neuigkeiten"},
    {"dxBarLargeButtonKundenmeinungenClick", "Kundenmeinungen"},
};

// Addresses are read once, when the commands are connected. A later change in the settings reaches
// neither the handlers nor the visibility of the items until this runs again.
void verweiseVerbinden(TMain& main)
{
    MainCommands& c = main.commands();
    for (const auto& v : kVerweise) {
        const QString id = QString::fromLatin1(v[0]);
        const QString adresse = WebVerweis(id);
        // The handler holds its own copy of the address, so it does not depend on the loop or the
        // settings file afterwards.
        if (!adresse.isEmpty())
            c.setHandler(id, [adresse] { QDesktopServices::openUrl(QUrl(adresse)); });
        // Without an address there is nothing to open: the items are not shown at all.
        for (CommandPlace place : {CommandPlace::Ribbon, CommandPlace::Classic})
            for (QAction* a : c.links(id, place))
                a->setVisible(!adresse.isEmpty());
    }
}

} // namespace

// Looks the id up in the link table and reads the address under the paired key. An id that is not
// in the table, a program directory that is not known yet and a rejected entry all give the same
// empty result, so callers need only one test.
QString WebVerweis(const QString& id)
{
    for (const auto& v : kVerweise) {
        if (id != QLatin1String(v[0]))
            continue;
        // The settings file is located through the program directory, so without one there is
        // nothing to read.
        if (!Vars || Vars->ProgDir.isEmpty())
            return {};
        const IniFile conf(Installation::settingsFile(Vars->ProgDir));
        const QString adresse = conf.ReadString(QStringLiteral("Verweise"), QString::fromLatin1(v[1]), QString()).trimmed();
        // Only web pages: anything else in the setting would be handed to whatever opens it.
        return adresse.startsWith(QLatin1String("https://")) || adresse.startsWith(QLatin1String("http://")) ? adresse
                                                                                                              : QString();
    }
    return {};
}

// Connects everything that needs no start-up object. The call sites set here are shared by the
// dialogs, so a later assignment to the same entry would replace these.
void ConnectBefehle(TMain& main)
{
    MainCommands& c = main.commands();

    // The go-to requests the unit and target-posting dialogs leave.
    unitCallSites().GotoBefehl = [&main] { main.ExecuteGotoCommand(); };
    sollstellungCallSites().ExecuteGotoCommand = [&main] { main.ExecuteGotoCommand(); };

    c.setHandler(QStringLiteral("Druckereinrichten1Click"), [&main] { druckerEinrichten(main); });

    // Help.
    for (const Hilfethema& h : kHilfethemen) {
        // The number is copied out of the row, so the handler captures a plain int. For example,
        // "ErsteSchritte1Click" ends up opening topic 76.
        const int thema = h.thema;
        c.setHandler(QString::fromLatin1(h.id), [thema] { showHelpTopic(thema); });
    }
    c.setHandler(QStringLiteral("SchnellstartHandbuch48Seiten1Click"), [] { handbuch(QStringLiteral("kovaroschnellstart.pdf")); });
    c.setHandler(QStringLiteral("Vollhandbuch235Seiten1Click"), [] { handbuch(QStringLiteral("hilfe_im_handbuchformat.pdf")); });
    c.setHandler(QStringLiteral("dxBarButtonHilfeLinkNewsletterClick"), [&main] { newsletter(main); });
    verweiseVerbinden(main);
}

void ConnectStartupBefehle(TMain& main, MainStartup& startup)
{
    // The start-up object is captured by reference here and in the next handler, and is used only
    // when a command runs.
    RegistriereVerwalterBefehl(main.commands().registry(), &main, [&startup] { startup.VerwalterLoginClick(); });
    main.commands().setHandler(QStringLiteral("WasIstNeuClick"), [&startup] { startup.WasIstNeuClick(); });
    ConnectMaintenanceRestart(main, startup);
}

} // namespace kovaro
