// The sending runs of the recipient dialog: a document or the produced statements, one message per
// chosen recipient, by e-mail or through the fax-by-mail gateway.
#include "documents/an_wen_empfaenger.h"
#include "documents/nachweis_satz.h"
#include "documents/serien_versand.h"
#include "documents/versand_daten.h"
#include "documents/ui/an_wen_dlg.h"
#include "documents/ui/email_daten_dlg.h"
#include "documents/ui/fax_daten_dlg.h"
#include "documents/ui/serienbr_splash_form.h"
#include "foundation/db/connection.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"

#include <QDateTime>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QScopeGuard>

#include <memory>

namespace kovaro {

namespace {

/// The merge grid's column with the contact or owner-address number of a row.
constexpr int kNummerSpalte = 190;

} // namespace

bool TAnWenDlg::versandLauf(bool fax, bool archiv, const std::function<bool(int i, int n)>& senden)
{
    // The status list belongs to this run only; it goes with it however the run ends.
    Vars->SmtpStatusListe.clear();
    const auto aufraeumen = qScopeGuard([] {
        if (Vars)
            Vars->SmtpStatusListe.clear();
    });
    const QStringList zeilen = fax ? FaxDatenDlg->Empfaenger() : EMailDatenDlg->Empfaenger();
    const int n = int(zeilen.size());
    bool ergebnis = true;
    {
        auto fortschritt = std::make_unique<TSerienbrSplashForm>(n);
        fortschritt->setUeberschrift(QStringLiteral("Verarbeitung läuft"));
        fortschritt->LabelStatus->clear();
        fortschritt->show();
        fortschritt->repaint();
        ergebnis = VersandSchleife(n, fax, *fortschritt, [&](int i) { return senden(i, n); });
        fortschritt->hide();
    }
    if (archiv)
        MainConnection().commitRetaining();

    if (!ergebnis)
        MsgDlg(VersandFehlerText(Vars->SmtpStatusListe, Vars->MailOutlook), mtError, 0, mbOK);
    else if (fax)
        MsgDlg(FaxErfolgText(zeilen, FaxDatenDlg->AbsenderAdresse), mtInformation, 0, mbOK);
    return ergebnis;
}

bool TAnWenDlg::SendDokument(int onr, int enr, int bewohnerKnr, int eigentuemerKnr, int eigNr, int kontaktKnr,
                             const QString& dokument)
{
    ObjektNr = onr;
    EinheitNr = enr;
    BewohnerKnr = bewohnerKnr;
    EigentuemerKnr = eigentuemerKnr;
    EigNr = eigNr;
    KontaktKnr = kontaktKnr;
    AnzahlGesendet = 0;
    const Korrespondenz& k = KorrespondenzWerte();
    const bool fax = k.BerichtAusgabe != kVersandEMail;
    if (!Vars || (fax ? !FaxDatenDlg : !EMailDatenDlg))
        return false;

    if (Prepare()) {
        if (exec() != QDialog::Accepted)
            return false;
    } else {
        // One known recipient, chosen without the dialog: the grid holds exactly that one.
        SerienEmpfaenger e = serienEmpfaenger();
        m_grid->FillAusListe(Ausgewaehlt(), e, TSerienbrSplashForm::starter(this));
        m_listenGeaendert = false;
    }

    TVersandDatenDlg& dlg = fax ? static_cast<TVersandDatenDlg&>(*FaxDatenDlg) : *EMailDatenDlg;
    dlg.Anhaenge.clear();
    if (!dokument.isEmpty())
        dlg.Anhaenge << dokument;
    dlg.setEmpfaenger(Ausgewaehlt());
    const bool bestaetigt = fax ? FaxDatenDlg->Execute() : EMailDatenDlg->Execute(k.EmpfaengerGruppe);
    if (!bestaetigt)
        return true;

    const bool archiv = dlg.NachweisErzeugen();
    return versandLauf(fax, archiv, [this, fax, archiv](int i, int n) {
        const bool gesendet = fax ? SendFax(i, n, archiv) : SendEMail(i, n, archiv);
        if (gesendet)
            ++AnzahlGesendet;
        return gesendet;
    });
}

bool TAnWenDlg::SendAbrechnungen(int modus)
{
    AnzahlGesendet = 0;
    const bool fax = modus != kVersandEMail;
    if (!Vars || (fax ? !FaxDatenDlg : !EMailDatenDlg))
        return false;
    const bool bestaetigt = fax ? FaxDatenDlg->Execute() : EMailDatenDlg->Execute(KorrespondenzWerte().EmpfaengerGruppe);
    if (!bestaetigt)
        return false;
    return versandLauf(fax, false, [this, fax](int i, int n) {
        return fax ? SendAbrechnungFax(i, n) : SendAbrechnungEMail(i, n);
    });
}

bool TAnWenDlg::SendEMail(int i, int n, bool archiv)
{
    TEMailDatenDlg& d = *EMailDatenDlg;
    PlatzhalterFuellen(d.Text().Body(), [this, i](int spalte) { return m_grid->text(i - 1, spalte); });
    const QString body = d.Text().PlainText();
    const bool gesendet = Vars->SendMail(d.Betreff(), body, n, i, d.Anhaenge, {d.Adressen.value(i - 1)});
    if (gesendet && archiv)
        NachweisAutomatischAnlegen(MainConnection(),
                                   VersandNachweis(KorrespondenzWerte().EmpfaengerGruppe, d.Empfaenger().value(i - 1),
                                                   m_grid->text(i - 1, kNummerSpalte).toInt(), d.Betreff(), body,
                                                   d.Anhaenge.value(0), d.OrdnerNr, QDateTime::currentDateTime()));
    return gesendet;
}

bool TAnWenDlg::SendFax(int i, int n, bool archiv)
{
    TFaxDatenDlg& d = *FaxDatenDlg;
    const bool gesendet = Vars->SendMail(QString(), QString(), n, i, d.Anhaenge, {d.Adressen.value(i - 1)});
    if (gesendet && archiv) {
        const QString zeile = d.Empfaenger().value(i - 1);
        NachweisAutomatischAnlegen(MainConnection(),
                                   VersandNachweis(KorrespondenzWerte().EmpfaengerGruppe, zeile,
                                                   m_grid->text(i - 1, kNummerSpalte).toInt(),
                                                   QStringLiteral("Fax an ") + zeile, QString(), d.Anhaenge.value(0),
                                                   d.OrdnerNr, QDateTime::currentDateTime()));
    }
    return gesendet;
}

bool TAnWenDlg::SendAbrechnungEMail(int i, int n)
{
    TEMailDatenDlg& d = *EMailDatenDlg;
    const EmpfaengerKonto konto = ParseKontoText(d.Empfaenger().value(i - 1));
    const NameUndAnrede person = NameUndAnredeLesen(MainConnection(), ObjektNr, konto.knr);
    PlatzhalterFuellen(d.Text().Body(), [&person](int spalte) {
        return IstBriefanredeSpalte(spalte) ? person.briefanrede : person.name;
    });
    QStringList anhang;
    if (i - 1 < d.Anhaenge.size())
        anhang << d.Anhaenge[i - 1];
    const bool gesendet = Vars->SendMail(d.Betreff(), d.Text().PlainText(), n, i, anhang, {d.Adressen.value(i - 1)});
    if (gesendet)
        ++AnzahlGesendet;
    return gesendet;
}

bool TAnWenDlg::SendAbrechnungFax(int i, int n)
{
    TFaxDatenDlg& d = *FaxDatenDlg;
    QStringList anhang;
    if (i - 1 < d.Anhaenge.size())
        anhang << d.Anhaenge[i - 1];
    const bool gesendet = Vars->SendMail(QString(), QString(), n, i, anhang, {d.Adressen.value(i - 1)});
    if (gesendet)
        ++AnzahlGesendet;
    return gesendet;
}

void TAnWenDlg::UpdateMahnstufe()
{
    const int stufe = Mahn1RButton->isChecked() ? 1 : Mahn2RButton->isChecked() ? 2 : 3;
    const QMap<int, QList<int>> konten = MahnKontenJeHaus(Ausgewaehlt());
    try {
        if (stufe < 3 && MsgDlg(MahnstufeFrageText(stufe), mtConfirmation, 0, mbYesNo) == mrYes) {
            MahnstufeErhoehen(MainConnection(), konten, stufe + 1);
            MainConnection().commitRetaining();
            BDstList->clear();
            BSetButtons();
        }
        MahndatumSetzen(MainConnection(), konten, QDate::currentDate());
        MainConnection().commitRetaining();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Mahnstufe kann nicht gespeichert werden."), e);
    }
}

} // namespace kovaro
