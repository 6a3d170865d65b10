/*
 * Brings the letter requests of the main window and of the dialogs and lists around it onto one
 * path. Each call site translates its own data into a `BriefKontext` and hands it to
 * `BriefSchreiben`, which builds the recipient dialog and starts the built-in editor or the
 * external word processor. A caller that knows more than the context can carry also passes a
 * callback, which sets up the recipient dialog before either starts. Accounts the caller lacks are
 * mostly derived from the unit number.
 */
#include "mainwindow/ui/brief_connections.h"

#include "documents/dokument_vorlagen.h"
#include "documents/ui/an_wen_dlg.h"
#include "documents/ui/serienbrief_fenster.h"
#include "documents/ui/tx_tv_dlg.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/wait_cursor.h"
#include "foundation/zuletzt_dokumente.h"
#include "mainwindow/ui/main_form.h"
#include "masterdata/ui/e_stamm_dlg.h"
#include "masterdata/ui/eig_edit_dlg.h"
#include "masterdata/ui/h_stamm_dlg.h"
#include "masterdata/ui/lief_list_dlg.h"
#include "payments/mahnliste.h"
#include "payments/ui/erhoehung_rundschreiben.h"
#include "reports/ui/listen_aktionen.h"
#include "reports/ui/listen_form.h"

#include <QPointer>

#include <algorithm>

namespace kovaro {

namespace {

/// The current house's and unit's owner and resident base accounts.
int briefEigentuemerKonto(int enr)
{
    // Unit 3 gives 200000 + 300 = 200300; the resident counterpart gives 100300 for the same unit.
    return 200000 + 100 * enr;
}

int briefBewohnerKonto(int enr)
{
    return 100000 + 100 * enr;
}

int briefHaus()
{
    return Vars ? Vars->AktObjekt : -1;
}

int briefEinheit()
{
    // Falls back to 0 and not to −1, so that the accounts derived from it become the plain bases
    // 200000 and 100000 instead of 199900 and 99900.
    return Vars ? Vars->AktEinheit : 0;
}

} // namespace

std::function<void(TAnWenDlg& anWen, const QString& pfad, const BriefKontext& brief)>& ExterneTextverarbeitungStart()
{
    // Built on first use, so the hook can be tested or installed at any time; the reference
    // returned is what lets a caller assign it.
    static std::function<void(TAnWenDlg&, const QString&, const BriefKontext&)> start;
    return start;
}

void BriefSchreiben(QWidget* parent, int gruppe, const BriefKontext& brief, const std::function<void(TAnWenDlg&)>& vorbereiten)
{
    bool intern = true;
    QString pfad;
    Vars->ReadTextverarbeitung(intern, pfad);
    // Tested before any dialog is built: further down the hook is called without another check,
    // and calling an empty `std::function` throws.
    if (!intern && !ExterneTextverarbeitungStart()) {
        MsgDlg(QStringLiteral("Briefe mit der externen Textverarbeitung sind noch nicht verfügbar. Stellen Sie bitte in den "
                              "Einstellungen die interne Textverarbeitung ein."),
               mtInformation, 0, mbOK);
        return;
    }
    // Covers the recipient dialog, the caller's callback and both word processors, so a standard
    // exception from any of them ends as a message here.
    try {
        TAnWenDlg anWen(nullptr, parent);
        anWen.Werte.EmpfaengerGruppe = gruppe;
        anWen.Werte.BerichtAusgabe = kBerichtDruck;
        anWen.MahnModus = brief.mahnstufe > 0;
        anWen.Mahnstufe = brief.mahnstufe;
        // Runs after the defaults above, so a caller can override them, the group and the print
        // output included.
        if (vorbereiten)
            vorbereiten(anWen);
        if (intern) {
            TDokumentVorlagen vorlagen(*Main_DM);
            TtxTvDlg editor(vorlagen, parent);
            // The editor only borrows the dialog. Declared after it, the editor is destroyed
            // first, so the pointer stays valid as long as the editor lives.
            editor.AnWenDlg = &anWen;
            WaitCursor wait;
            editor.EditLetter(brief.onr, brief.enr, brief.vorlage, brief.kontaktKnr, brief.eigNr, brief.eigKnr, brief.bewKnr);
        } else {
            // Set after the callback, so house, unit and accounts come from the context whatever
            // the callback did. The built-in editor gets the same values as arguments of
            // `EditLetter`.
            anWen.ObjektNr = brief.onr;
            anWen.EinheitNr = brief.enr;
            anWen.BewohnerKnr = brief.bewKnr;
            anWen.EigentuemerKnr = brief.eigKnr;
            anWen.EigNr = brief.eigNr;
            anWen.KontaktKnr = brief.kontaktKnr;
            ExterneTextverarbeitungStart()(anWen, pfad, brief);
        }
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Der Brief kann nicht geschrieben werden."), e);
    }
}

void ConnectBriefe(TMain& main)
{
    // The main window: "Textverarbeitung" (F2) and the recent documents of the application menu.
    main.callSites.Textverarbeitung = [&main](const BriefAufruf& b) {
        BriefKontext k;
        k.onr = b.haus;
        k.enr = b.einheit;
        k.eigKnr = b.eigKnr;
        k.bewKnr = b.bewKnr;
        const QList<ZuletztDokument>& zuletzt = zuletztVerwendet().Eintraege();
        // An index of −1 or one beyond the end of the recent list leaves the template at −1 and
        // the document empty.
        if (b.vorlageIndex >= 0 && b.vorlageIndex < zuletzt.size()) {
            k.vorlage = zuletzt[b.vorlageIndex].id;
            k.dokument = zuletzt[b.vorlageIndex].datei;
        }
        BriefSchreiben(&main, b.seite, k);
    };
    main.callSites.StartTextverarbeitung = [&main](int index) { main.StartTextverarbeitung(index); };
    InstallBriefAufrufe(&main);
}

void InstallBriefAufrufe(QWidget* eltern)
{
    // The parent may go before the call sites do (the main window of a test).
    const QPointer<QWidget> fenster(eltern);

    // The unit dialog: the resident or the owner side shown.
    TEStammDlg::callSites().Brief = [](TEStammDlg& dlg) {
        const EStammBriefEmpfaenger e = dlg.BriefEmpfaenger();
        BriefKontext k;
        // A negative house number in the dialog means that the current house is taken instead.
        k.onr = dlg.Objekt >= 0 ? dlg.Objekt : briefHaus();
        k.enr = dlg.EinheitNr;
        k.eigKnr = e.eigKnr;
        k.bewKnr = e.bewKnr;
        BriefSchreiben(&dlg, e.gruppe, k);
    };

    // The house dialog: the landlord (group 5) or the advisory board (group 2) of its house.
    THStammDlg::callSites().Brief = [](QWidget* parent, int onr, int gruppe, int eigNr) {
        BriefKontext k;
        k.onr = onr;
        k.enr = briefEinheit();
        k.eigNr = eigNr;
        k.bewKnr = briefBewohnerKonto(k.enr);
        // Only group 5 gets an owner account of its own; for another group both fields hold the
        // resident account, so unit 2 gives 100200 twice.
        k.eigKnr = gruppe == 5 ? briefEigentuemerKonto(k.enr) : k.bewKnr;
        BriefSchreiben(parent, gruppe, k, [gruppe, eigNr](TAnWenDlg& a) {
            if (gruppe == 5) {
                a.EinzelEigAdresse = true;
                a.EigAdressen = QList<int>{eigNr};
            }
        });
    };

    // The owner address book: this address alone, or the list as filtered.
    EigCallSites::instance().Brief = [](QWidget* parent, int eigNr, bool nurDiese, const QList<int>& empfaenger) {
        BriefKontext k;
        k.onr = briefHaus();
        k.enr = briefEinheit();
        k.eigNr = eigNr;
        BriefSchreiben(parent, 5, k, [nurDiese, empfaenger](TAnWenDlg& a) {
            a.EinzelEigAdresse = nurDiese;
            a.EigAdressen = empfaenger;
        });
    };

    // The contacts and suppliers: the record dialog's contact or the list's marked rows.
    LiefCallSites::instance().Brief = [](QWidget* parent, int gruppe, int knr, bool intern) {
        BriefKontext k;
        // With `intern` false, house, unit and accounts keep their −1 defaults, and
        // `datenVorbereitet` is set instead.
        if (intern) {
            k.onr = briefHaus();
            k.enr = briefEinheit();
            k.kontaktKnr = knr;
            k.eigKnr = briefEigentuemerKonto(k.enr);
            k.bewKnr = briefBewohnerKonto(k.enr);
        }
        k.datenVorbereitet = !intern;
        const std::optional<QList<int>> kontakte = SerienbriefKontakteDerFenster();
        BriefSchreiben(parent, gruppe, k, [kontakte](TAnWenDlg& a) {
            a.Kontakte = kontakte;
            // True for exactly one contact. Without a list the `&&` stops before the size is read,
            // so "no list" and "empty list" both give false.
            a.Werte.EinzelEmpfaenger = kontakte && kontakte->size() == 1;
        });
    };

    // The lists page: its resident and owner lines become the chosen recipients.
    ListenCallSites().Serienbrief = [](TListenForm& page) { page.cxButtonSerienbriefClick(); };
    // The lambda holds a `QPointer`, so `data()` yields null once the parent is destroyed and the
    // letter then starts without a parent.
    ListenAktionsCallSites().Serienbrief = [fenster](const SerienbriefAuftrag& a) {
        BriefKontext k;
        k.onr = a.onr;
        k.enr = a.enr;
        k.eigKnr = a.bewKnr;
        k.bewKnr = a.bewKnr;
        const QStringList zeilen = a.empfaenger;
        BriefSchreiben(fenster.data(), a.empfaengerGruppe, k, [zeilen](TAnWenDlg& d) {
            d.ListenVorgegeben = true;
            d.SetListen({}, zeilen);
        });
    };

    // The dunning list: the recipient dialog in dunning mode at the list's level.
    MahnbriefCallSites().Mahnbrief = [fenster](const MahnbriefAuftrag& a) {
        BriefKontext k;
        k.onr = a.haus;
        k.enr = a.einheit;
        k.eigKnr = a.konten.eigentuemer;
        k.bewKnr = a.konten.bewohner;
        // Level 0 is raised to 1, because `BriefSchreiben` switches dunning mode on only above 0;
        // level 3 stays 3.
        k.mahnstufe = std::max(1, a.stufe);
        const bool alle = a.alleHaeuser;
        // An association duns its owners, every other house its residents; the dialog can switch.
        const int gruppe = Vars && Vars->GetHausArt(a.haus) == 1 ? 2 : 1;
        BriefSchreiben(fenster.data(), gruppe, k, [alle](TAnWenDlg& d) { d.AlleHaeuser = alle; });
    };

    // The increase runs' circular letter: the persons marked for it.
    ErhoehungsRundschreiben() = [fenster](const RundschreibenAuftrag& r) {
        BriefKontext k;
        k.onr = r.onr;
        k.enr = r.enr;
        // The order's account replaces only the side its group addresses: group 2, unit 4 and
        // account 200401 give owner 200401 and resident 100400. With `knr` at 0 or below both
        // sides use the base accounts.
        k.eigKnr = r.empfaengerGruppe == 2 && r.knr > 0 ? r.knr : briefEigentuemerKonto(r.enr);
        k.bewKnr = r.empfaengerGruppe == 1 && r.knr > 0 ? r.knr : briefBewohnerKonto(r.enr);
        BriefSchreiben(fenster.data(), r.empfaengerGruppe, k, [](TAnWenDlg& d) { d.ErhoehungModus = true; });
    };
}

} // namespace kovaro
