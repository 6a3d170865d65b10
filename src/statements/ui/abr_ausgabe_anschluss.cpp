/*
 * Puts finished statements, certificates and heating-cost statements out through one dispatch
 * dialog. AbrAusgabeAnschliessen stores two callbacks in the shared call table, through which the
 * statement choice dialog reaches AbrDruckenZeigen and RunHDBescheinigungZeigen; both let a flow
 * function decide which printouts are due and open abrVersandZeigen for each of them. The
 * heating-cost way, ShowEMailFaxDrucken, fills the same dialog from data its caller hands over. In
 * both ways the dialog calls back for the output itself, and druckLauf puts the printer run around
 * it. These callbacks capture locals by reference, so they are valid only while the modal exec()
 * runs.
 */
#include "statements/ui/abr_ausgabe_anschluss.h"

#include "documents/ui/serienbr_splash_form.h"
#include "foundation/date_routines.h"
#include "foundation/db/db_error.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "reports/ui/qrd_pr_was_dlg.h"
#include "reports/ui/report_printer.h"
#include "statements/abr_ausfuehrung.h"
#include "statements/abr_bericht_geraet.h"
#include "statements/abr_vorgaben.h"
#include "statements/hd_bescheinigung.h"
#include "statements/ui/abr_ausw_dlg.h"
#include "statements/ui/abr_email_fax_drucken_dlg.h"
#include "statements/ui/hd_ges_betrag_dlg.h"

#include <QLabel>

namespace kovaro {

namespace {

/// A print run prints every statement as one job on the printer chosen once, before the progress
/// window shows; a cancelled choice prints nothing, and a job the printer refused counts nothing.
AbrAusgabeErgebnis druckLauf(reports::ReportPrinter& drucker, const AbrAusgabeAuftrag& a,
                             const std::function<AbrAusgabeErgebnis()>& ausgeben)
{
    // Output kinds other than printing go straight to the loop, so no printer run is begun and no
    // finishRun is due.
    if (a.ausgabe != kAusgabeDrucken)
        return ausgeben();
    if (!drucker.beginRun())
        return {};
    AbrAusgabeErgebnis e;
    try {
        e = ausgeben();
    } catch (...) {
        // The run has been begun and must be ended here too. Its own message goes into a throwaway
        // string, so that the caller sees the exception that stopped the output.
        QString ignoriert;
        drucker.finishRun(&ignoriert);
        throw;
    }
    QString fehler;
    if (!drucker.finishRun(&fehler)) {
        // A failed finishRun voids the whole count, even if the loop reported 12 statements. An
        // error text the loop has already set is kept, because it lies nearer to the cause.
        e.anzahl = 0;
        if (e.fehler.isEmpty())
            e.fehler = fehler;
    }
    return e;
}

/// The dispatch dialog over one printout of the front end: the recipient lines, the report kind and
/// the layouts adapted to `e`.
void abrVersandZeigen(TAbrAuswDlg& front, int modus, const QString& berichtTyp, const QStringList& zeilen,
                      const AbrDruckEinstellungen& e)
{
    db::Connection& conn = Main_DM->IBDatabase1;
    const int onr = front.Onr();
    const EmpfaengerZaehler z = ZaehleEmpfaenger(zeilen);
    // Declared before the dialog, and so destroyed after it: the dialog's callbacks hold
    // references to both geraet and drucker.
    AbrBerichtGeraet geraet(conn, Main_DM->IBDatabaseBerichte, e, front.UmlageZuerst());
    reports::ReportPrinter drucker(QString(), &front);
    geraet.setPrintTarget(&drucker);

    TAbrEMailFaxDruckenDlg d(&front);
    d.BerichtTyp = berichtTyp;
    d.Titel = front.AbrTitel;
    d.HausLabel->setText(front.HausLabel ? front.HausLabel->text() : QString());
    d.NKLabel->setText(front.AbrTitel);
    d.Zeilen = zeilen;
    d.AnzDrucken = z.drucken;
    d.AnzEMail = z.email;
    d.AnzFax = z.fax;
    d.Vorlage.onr = onr;
    d.Vorlage.abrModus = modus;
    // The year is that of the period's first day: a period from July to the following June counts
    // under the year of its July.
    d.Vorlage.periodenJahr = front.AbrVon.year();
    d.Ausgabe = [&](const AbrAusgabeAuftrag& a) {
        // The length of the progress bar depends on the output kind. With 5 lines to print, 2 by
        // e-mail and 1 by fax, the proofs take 8 steps, e-mail 2, fax 1 and printing 5.
        const int anzahl = a.ausgabe == kAusgabeNachweise ? z.drucken + z.email + z.fax
                           : a.ausgabe == kAusgabeEMail     ? z.email
                           : a.ausgabe == kAusgabeFax       ? z.fax
                                                            : z.drucken;
        return druckLauf(drucker, a, [&] {
            // Lives inside the callback, so the progress window is gone again before druckLauf
            // calls finishRun.
            TSerienbrSplashForm fortschritt(anzahl, &front);
            fortschritt.setUeberschrift(AusgabeUeberschrift(a.ausgabe, false));
            fortschritt.show();
            return AusgabeAbrechnungen(conn, a, geraet, [&](const QString& status) {
                fortschritt.setText(status);
                fortschritt.StepIt();
                // The loop's signal to go on; it turns false once the user has cancelled.
                return !fortschritt.Abgebrochen();
            });
        });
    };
    d.ChooseAbrBericht = [&](const QString& typ, AbrLayoutWahl& wahl) {
        TQRDPrWasDlg auswahl(&d);
        // Comes before ChooseBericht, which is handed this component's engine.
        geraet.alleOeffnen(onr);
        const int r = auswahl.ChooseBericht(typ, &geraet.engine(), front.SendenAnIndex());
        // Number and name are written whatever the user did, so the caller has to look at the
        // returned modal result before using them.
        wahl.nr = int(auswahl.GewaehlteNr);
        wahl.name = auswahl.GewaehlterName;
        return r;
    };
    d.exec();
}

} // namespace

void AbrDruckenZeigen(TAbrAuswDlg& front, int modus, const QStringList& ziel)
{
    db::Connection& conn = Main_DM->IBDatabase1;
    const int onr = front.Onr();
    // Handed over as a function: AbrDruckAblauf decides whether and when the question is put.
    const auto frage = [] {
        return MsgDlg(QStringLiteral("Wollen Sie jetzt die Abrechnung für die Bewohner erstellen?"), mtConfirmation, 0, mbYesNo) == mrYes;
    };
    AbrDruckAblauf(modus, front.HausArtNr(), frage, [&](const AbrDruckSchritt& schritt) {
        // A fresh copy for each step, so lines rebuilt for one printout do not carry over into the
        // next.
        QStringList zeilen = ziel;
        if (schritt.zielNeu)
            zeilen = EmpfaengerZeilenAusNkMaster(LeseNkMasterZeilen(conn, onr, schritt.auswahl), SendenAn(front.SendenAnIndex()));
        AbrDruckEinstellungen e = front.DruckEinstellungen();
        e.bewAusgabe = schritt.bewAusgabe;
        abrVersandZeigen(front, modus, schritt.berichtTyp, zeilen, e);
    });
}

void RunHDBescheinigungZeigen(TAbrAuswDlg& front, int basisModus, const QDate& von, const QDate& bis, const QStringList& ziel)
{
    db::Connection& conn = Main_DM->IBDatabase1;
    const int onr = front.Onr();
    const QString haus = Vars ? Vars->AktHausText : QString::number(onr);
    // Changed in the front end itself, because abrVersandZeigen takes the dialog title and the
    // label from there. It stays changed after the return; the next RunAbrechnung sets it anew.
    front.AbrTitel = QStringLiteral("Bescheinigung Haushaltsnahe Dienstleistungen");
    HDRahmen r;
    r.onr = onr;
    r.hausArt = front.HausArtNr();
    r.basisModus = basisModus;
    r.von = von;
    r.bis = bis;
    r.schluessel = Vars->Schluessel;
    // Done before the overview dialog exists and before the mode is switched: a database error
    // leaves here with the session untouched.
    try {
        HDSchluessel2Angleichen(conn, onr);
        AbrVorgaben v;
        LeseHausVorgaben(conn, onr, basisModus, v);
        r.heizKGesamt = v.heizKGesamt;
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Bescheinigungen konnten nicht vorbereitet werden."), e);
        return;
    }
    THDGesBetragDlg dlg(&front);
    dlg.Rahmen = r;
    dlg.HausText = haus;
    dlg.ZeitraumLabel->setText(QStringLiteral("Abrechnung ") + DateToText(von) + QStringLiteral(" bis ") + DateToText(bis));
    dlg.setWindowTitle(QStringLiteral("Bescheinigungen haushaltsnahe Dienstleistungen lt. §35a - Objekt ") + haus);
    // The statement mode is 200 while the certificates are made and printed, and set back on every way out.
    const int hdBasisModus = Vars->AbrModus;
    // A destructor does this because an exception other than DbError passes the catch below and
    // would skip a plain assignment at the end.
    struct ModusZurueck
    {
        int modus;
        ~ModusZurueck() { Vars->AbrModus = modus; }
    } zurueck{hdBasisModus};
    Vars->AbrModus = 200;
    if (dlg.exec() != QDialog::Accepted)
        return;
    const auto frage = [] {
        return MsgDlg(QStringLiteral("Wollen Sie jetzt die Bescheinigung für die Bewohner erstellen?"), mtConfirmation, 0, mbYesNo) ==
               mrYes;
    };
    try {
        // An empty list, as the run for certificates alone hands over, tells the flow that
        // recipient lines still have to be built.
        HDDruckAblauf(basisModus, r.hausArt, ziel.isEmpty(), frage, [&](const HDDruckSchritt& schritt) {
            QStringList zeilen = ziel;
            if (schritt.zielNeu)
                zeilen = EmpfaengerZeilenAusNkMaster(LeseNkMasterZeilen(conn, onr, schritt.auswahl), SendenAn(front.SendenAnIndex()));
            AbrDruckEinstellungen e = front.DruckEinstellungen();
            // DruckEinstellungen brings the front end's own mode. The certificates replace it by
            // 200 and carry the mode of the underlying run separately in hdBasisModus.
            e.modus = 200;
            e.hdBewohner = schritt.hdBewohner;
            e.hdBasisModus = basisModus;
            abrVersandZeigen(front, 200, schritt.berichtTyp, zeilen, e);
        });
    } catch (const db::DbError& e) {
        Vars->ShowDbError(QStringLiteral("Die Bescheinigungen konnten nicht ausgegeben werden."), e);
    }
}

void ShowEMailFaxDrucken(QWidget* parent, const HeizkostenVersand& v)
{
    // Both pointers are dereferenced in the output callback, so without either of them the
    // function returns silently and opens no dialog.
    if (!v.empfaenger || !v.geraet)
        return;
    db::Connection& conn = Main_DM->IBDatabase1;
    const EmpfaengerZaehler z = ZaehleEmpfaenger(v.zeilen);
    TAbrEMailFaxDruckenDlg d(parent);
    d.BerichtTyp = QStringLiteral("THeizKDlg");
    d.Titel = v.titel;
    d.HausLabel->setText(v.hausLabel);
    d.NKLabel->setText(v.titel);
    d.Zeilen = v.zeilen;
    d.AnzDrucken = z.drucken;
    d.AnzEMail = z.email;
    d.AnzFax = z.fax;
    d.Vorlage.onr = v.onr;
    d.Vorlage.abrModus = 10;
    d.Vorlage.periodenJahr = v.periodenJahr;
    reports::ReportPrinter drucker(QString(), parent);
    v.geraet->setPrintTarget(&drucker);
    d.Ausgabe = [&](const AbrAusgabeAuftrag& a) {
        return druckLauf(drucker, a, [&] {
            // Counts all lines whatever the output kind, unlike the statements: 8 lines give 8
            // steps for e-mail as well.
            TSerienbrSplashForm fortschritt(int(v.zeilen.size()), parent);
            fortschritt.setUeberschrift(AusgabeUeberschrift(a.ausgabe, true));
            fortschritt.show();
            return AusgabeHeizkostenabrechnungen(conn, a, *v.empfaenger, *v.geraet, [&](const QString& status) {
                fortschritt.setText(status);
                fortschritt.StepIt();
                return !fortschritt.Abgebrochen();
            });
        });
    };
    // Set only if the caller brings its own layout choice. The report kind is dropped, since that
    // choice takes none.
    if (v.layoutWahl)
        d.ChooseAbrBericht = [&](const QString&, AbrLayoutWahl& wahl) { return v.layoutWahl(wahl); };
    d.exec();
}

void AbrAusgabeAnschliessen()
{
    // Until these entries are set, the choice dialog only notes the call as text instead of
    // opening a window.
    abrAusgabeAufrufe().AbrDrucken = [](TAbrAuswDlg& dlg, int modus, const QStringList& ziel) { AbrDruckenZeigen(dlg, modus, ziel); };
    abrAusgabeAufrufe().RunHDBescheinigung = [](TAbrAuswDlg& dlg, int modus, const QDate& von, const QDate& bis,
                                                const QStringList& ziel) { RunHDBescheinigungZeigen(dlg, modus, von, bis, ziel); };
}

} // namespace kovaro
