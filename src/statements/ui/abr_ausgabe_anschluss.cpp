#include "statements/ui/abr_ausgabe_anschluss.h"

#include "documents/ui/serienbr_splash_form.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "reports/ui/qrd_pr_was_dlg.h"
#include "reports/ui/report_printer.h"
#include "statements/abr_bericht_geraet.h"
#include "statements/ui/abr_ausw_dlg.h"
#include "statements/ui/abr_email_fax_drucken_dlg.h"

#include <QApplication>
#include <QLabel>

namespace kovaro {

void AbrDruckenZeigen(TAbrAuswDlg& front, int modus, const QStringList& ziel)
{
    db::Connection& conn = Main_DM->IBDatabase1;
    const int onr = front.Onr();
    const auto frage = [] {
        return MsgDlg(QStringLiteral("Wollen Sie jetzt die Abrechnung für die Bewohner erstellen?"), mtConfirmation, 0, mbYesNo) == mrYes;
    };
    AbrDruckAblauf(modus, front.HausArtNr(), frage, [&](const AbrDruckSchritt& schritt) {
        QStringList zeilen = ziel;
        if (schritt.zielNeu)
            zeilen = EmpfaengerZeilenAusNkMaster(LeseNkMasterZeilen(conn, onr, schritt.auswahl), SendenAn(front.SendenAnIndex()));
        const EmpfaengerZaehler z = ZaehleEmpfaenger(zeilen);
        AbrDruckEinstellungen e = front.DruckEinstellungen();
        e.bewAusgabe = schritt.bewAusgabe;
        AbrBerichtGeraet geraet(conn, Main_DM->IBDatabaseBerichte, e, front.UmlageZuerst());
        reports::ReportPrinter drucker;
        geraet.setPrintTarget(&drucker);

        TAbrEMailFaxDruckenDlg d(&front);
        d.BerichtTyp = schritt.berichtTyp;
        d.Titel = front.AbrTitel;
        d.HausLabel->setText(front.HausLabel ? front.HausLabel->text() : QString());
        d.NKLabel->setText(front.AbrTitel);
        d.Zeilen = zeilen;
        d.AnzDrucken = z.drucken;
        d.AnzEMail = z.email;
        d.AnzFax = z.fax;
        d.Vorlage.onr = onr;
        d.Vorlage.abrModus = modus;
        d.Vorlage.periodenJahr = front.AbrVon.year();
        d.Ausgabe = [&](const AbrAusgabeAuftrag& a) {
            const int anzahl = a.ausgabe == kAusgabeNachweise ? z.drucken + z.email + z.fax
                               : a.ausgabe == kAusgabeEMail     ? z.email
                               : a.ausgabe == kAusgabeFax       ? z.fax
                                                                : z.drucken;
            TSerienbrSplashForm fortschritt(anzahl, &front);
            fortschritt.setUeberschrift(AusgabeUeberschrift(a.ausgabe, false));
            fortschritt.show();
            return AusgabeAbrechnungen(conn, a, geraet, [&](const QString& status) {
                fortschritt.setText(status);
                fortschritt.StepIt();
                return !fortschritt.Abgebrochen();
            });
        };
        d.ChooseAbrBericht = [&](const QString& typ, AbrLayoutWahl& wahl) {
            TQRDPrWasDlg auswahl(&d);
            geraet.alleOeffnen(onr);
            const int r = auswahl.ChooseBericht(typ, &geraet.engine(), front.SendenAnIndex());
            wahl.nr = int(auswahl.GewaehlteNr);
            wahl.name = auswahl.GewaehlterName;
            return r;
        };
        d.exec();
    });
}

void ShowEMailFaxDrucken(QWidget* parent, const HeizkostenVersand& v)
{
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
    d.Ausgabe = [&](const AbrAusgabeAuftrag& a) {
        TSerienbrSplashForm fortschritt(int(v.zeilen.size()), parent);
        fortschritt.setUeberschrift(AusgabeUeberschrift(a.ausgabe, true));
        fortschritt.show();
        return AusgabeHeizkostenabrechnungen(conn, a, *v.empfaenger, *v.geraet, [&](const QString& status) {
            fortschritt.setText(status);
            fortschritt.StepIt();
            return !fortschritt.Abgebrochen();
        });
    };
    if (v.layoutWahl)
        d.ChooseAbrBericht = [&](const QString&, AbrLayoutWahl& wahl) { return v.layoutWahl(wahl); };
    d.exec();
}

void AbrAusgabeAnschliessen()
{
    abrAusgabeAufrufe().AbrDrucken = [](TAbrAuswDlg& dlg, int modus, const QStringList& ziel) { AbrDruckenZeigen(dlg, modus, ziel); };
}

} // namespace kovaro
