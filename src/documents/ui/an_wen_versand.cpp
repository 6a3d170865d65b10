// The sending runs of the recipient dialog: a document or the produced statements, one message per
// chosen recipient, by e-mail or through the fax-by-mail gateway; and the letters of the external
// word processor with the dunning run that goes with dunning letters.
#include "bookkeeping/dm_2.h"
#include "bookkeeping/ui/zahlungsuebersicht_druck.h"
#include "documents/an_wen_empfaenger.h"
#include "documents/nachweis_satz.h"
#include "documents/serien_versand.h"
#include "documents/versand_daten.h"
#include "documents/ui/an_wen_dlg.h"
#include "documents/ui/email_daten_dlg.h"
#include "documents/ui/fax_daten_dlg.h"
#include "documents/ui/nachweis_exp_dlg.h"
#include "documents/ui/serienbr_splash_form.h"
#include "foundation/db/connection.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "payments/ui/mahn_geb_status_dlg.h"
#include "reports/ui/qrd_pr_was_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSet>
#include <QToolButton>

#include <memory>
#include <optional>

namespace kovaro {

namespace {

/// The merge grid's column with the contact or owner-address number of a row.
constexpr int kNummerSpalte = 190;

} // namespace

// Sends to the recipients held by the fax or e-mail dialog, which the caller fills first, and
// reports the outcome in one message. The loop counts from 1, hence i - 1 in the send methods.
// Archive records written by senden share the unit opened here.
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
    int zuletzt = 0; // the recipient the run got to: on a failure, the one that failed
    // The archive records of the messages that went out are kept even when a later one fails.
    std::optional<db::UnitOfWork> einheit;
    if (archiv)
        einheit.emplace(MainConnection());
    {
        auto fortschritt = std::make_unique<TSerienbrSplashForm>(n);
        fortschritt->setUeberschrift(QStringLiteral("Verarbeitung läuft"));
        fortschritt->LabelStatus->clear();
        fortschritt->show();
        fortschritt->repaint();
        ergebnis = VersandSchleife(n, fax, *fortschritt, [&](int i) {
            // Noted before sending, so a failing senden leaves its own number behind.
            zuletzt = i;
            return senden(i, n);
        });
        fortschritt->hide();
    }
    // Committed before the message box, so no transaction stays open while the user reads it.
    if (einheit)
        einheit->commit();

    // If the third of five recipients fails, zuletzt is 3 and the text gets zeilen[2], index 2 and
    // n 5. Without a first call, value(-1) yields an empty string.
    if (!ergebnis)
        MsgDlg(VersandLaufFehler(zeilen.value(zuletzt - 1), fax, zuletzt - 1, n, Vars->SmtpStatusListe, Vars->MailOutlook),
               mtError, 0, mbOK);
    else if (fax)
        MsgDlg(FaxErfolgText(zeilen, FaxDatenDlg->AbsenderAdresse), mtInformation, 0, mbOK);
    return ergebnis;
}

// empfaengerWaehlen fills the merge grid, the chosen lines go to the data dialog, and versandLauf
// walks through that dialog's list. The result is false for a missing dialog, a cancelled choice
// of recipients or a failed run; AnzahlGesendet tells how many messages went out.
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
    const Korrespondenz& k = Werte;
    const bool fax = k.BerichtAusgabe != kVersandEMail;
    if (!Vars || (fax ? !FaxDatenDlg : !EMailDatenDlg))
        return false;

    if (!empfaengerWaehlen())
        return false;

    TVersandDatenDlg& dlg = fax ? static_cast<TVersandDatenDlg&>(*FaxDatenDlg) : *EMailDatenDlg;
    dlg.Anhaenge.clear();
    if (!dokument.isEmpty())
        dlg.Anhaenge << dokument;
    dlg.setEmpfaenger(Ausgewaehlt());
    const bool bestaetigt = fax ? FaxDatenDlg->Execute() : EMailDatenDlg->Execute(k.EmpfaengerGruppe);
    // Cancelling the data dialog counts as a normal end with AnzahlGesendet still 0.
    if (!bestaetigt)
        return true;

    const bool archiv = dlg.NachweisErzeugen();
    // SendEMail and SendFax leave counting to this lambda; the statement methods count for
    // themselves.
    return versandLauf(fax, archiv, [this, fax, archiv](int i, int n) {
        const bool gesendet = fax ? SendFax(i, n, archiv) : SendEMail(i, n, archiv);
        if (gesendet)
            ++AnzahlGesendet;
        return gesendet;
    });
}

// Recipient i gets attachment i, so the caller has to put both lists into the data dialog in
// matching order. ObjektNr must be set too, because SendAbrechnungEMail looks the person up with
// it. Cancelling returns false here, and no archive records are written.
bool TAnWenDlg::SendAbrechnungen(int modus)
{
    AnzahlGesendet = 0;
    const bool fax = modus != kVersandEMail;
    if (!Vars || (fax ? !FaxDatenDlg : !EMailDatenDlg))
        return false;
    const bool bestaetigt = fax ? FaxDatenDlg->Execute() : EMailDatenDlg->Execute(Werte.EmpfaengerGruppe);
    if (!bestaetigt)
        return false;
    return versandLauf(fax, false, [this, fax](int i, int n) {
        return fax ? SendAbrechnungFax(i, n) : SendAbrechnungEMail(i, n);
    });
}

bool TAnWenDlg::sendeAn(bool fax, int i, int n, const QString& betreff, const QString& text, const QStringList& anhaenge)
{
    return VersandAnEmpfaenger(fax ? static_cast<TVersandDatenDlg&>(*FaxDatenDlg) : *EMailDatenDlg, fax, i, n, betreff, text,
                               anhaenge);
}

// Grid row and recipient line are both taken at i - 1, so the grid has to keep the order of the
// dialog's list. A record is filed just for a message that went out.
bool TAnWenDlg::SendEMail(int i, int n, bool archiv)
{
    TEMailDatenDlg& d = *EMailDatenDlg;
    // Filled before PlainText is read, since that text is both sent and stored in the record.
    PlatzhalterFuellen(d.Text().Body(), [this, i](int spalte) { return m_grid->text(i - 1, spalte); });
    const QString body = d.Text().PlainText();
    const bool gesendet = sendeAn(false, i, n, d.Betreff(), body, d.Anhaenge);
    if (gesendet && archiv)
        NachweisAutomatischAnlegen(MainConnection(),
                                   VersandNachweis(Werte.EmpfaengerGruppe, d.Empfaenger().value(i - 1),
                                                   m_grid->text(i - 1, kNummerSpalte).toInt(), d.Betreff(), body,
                                                   d.Anhaenge.value(0), d.OrdnerNr, QDateTime::currentDateTime()));
    return gesendet;
}

// A fax goes out without subject and text, so the record gets a subject built from the recipient
// line and an empty body.
bool TAnWenDlg::SendFax(int i, int n, bool archiv)
{
    TFaxDatenDlg& d = *FaxDatenDlg;
    const bool gesendet = sendeAn(true, i, n, QString(), QString(), d.Anhaenge);
    if (gesendet && archiv) {
        const QString zeile = d.Empfaenger().value(i - 1);
        NachweisAutomatischAnlegen(MainConnection(),
                                   VersandNachweis(Werte.EmpfaengerGruppe, zeile,
                                                   m_grid->text(i - 1, kNummerSpalte).toInt(),
                                                   QStringLiteral("Fax an ") + zeile, QString(), d.Anhaenge.value(0),
                                                   d.OrdnerNr, QDateTime::currentDateTime()));
    }
    return gesendet;
}

// Takes the placeholders from the database instead of the merge grid: the recipient line yields
// the account number, which with ObjektNr yields name and salutation.
bool TAnWenDlg::SendAbrechnungEMail(int i, int n)
{
    TEMailDatenDlg& d = *EMailDatenDlg;
    const EmpfaengerKonto konto = ParseKontoText(d.Empfaenger().value(i - 1));
    const NameUndAnrede person = NameUndAnredeLesen(MainConnection(), ObjektNr, konto.knr);
    PlatzhalterFuellen(d.Text().Body(), [&person](int spalte) {
        return IstBriefanredeSpalte(spalte) ? person.briefanrede : person.name;
    });
    QStringList anhang;
    // Paired by position: recipient 3 gets Anhaenge[2]. The test keeps the index in range.
    if (i - 1 < d.Anhaenge.size())
        anhang << d.Anhaenge[i - 1];
    const bool gesendet = sendeAn(false, i, n, d.Betreff(), d.Text().PlainText(), anhang);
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
    const bool gesendet = sendeAn(true, i, n, QString(), QString(), anhang);
    if (gesendet)
        ++AnzahlGesendet;
    return gesendet;
}

// Offers to raise the chosen accounts, except those in ausgelassen, by one level and sets today's
// dunning date whatever the answer. The two steps use separate units, so a failure while dating
// keeps the raised level, and a failure while raising skips the date.
void TAnWenDlg::UpdateMahnstufe(const QList<EmpfaengerKonto>& ausgelassen)
{
    const int stufe = Mahn1RButton->isChecked() ? 1 : Mahn2RButton->isChecked() ? 2 : 3;
    const QMap<int, QList<int>> konten = MahnKontenOhne(MahnKontenJeHaus(Ausgewaehlt()), ausgelassen);
    try {
        if (stufe < 3 && MsgDlg(MahnstufeFrageText(stufe), mtConfirmation, 0, mbYesNo) == mrYes) {
            db::UnitOfWork einheit(MainConnection());
            MahnstufeErhoehen(MainConnection(), konten, stufe + 1);
            einheit.commit();
            // Remembered states follow the commit, or the next claim would compare against an
            // outdated level. With stufe 1, an entry at 1 becomes 2 and one at 3 stays.
            for (auto it = konten.cbegin(); it != konten.cend(); ++it)
                for (const int knr : it.value())
                    if (const auto s = m_mahnStaende.find({it.key(), knr}); s != m_mahnStaende.end() && s->stufe == stufe)
                        s->stufe = stufe + 1;
            BDstList->clear();
            BSetButtons();
        }
        db::UnitOfWork einheit(MainConnection());
        MahndatumSetzen(MainConnection(), konten, QDate::currentDate());
        einheit.commit();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Mahnstufe kann nicht gespeichert werden."), e);
    }
}

// Claims one account against the state remembered for it, reading that state now if there is none.
// The claim belongs to einheit, which the caller opens and commits. stufeDanach is the level the
// account will have after that commit; Anderswo and Geaendert are results to sort, not errors.
MahnAnspruch TAnWenDlg::mahnKontoBeanspruchen(db::UnitOfWork& einheit, const EmpfaengerKonto& k, int stufeDanach, MahnStand* vorherOut,
                                              QDate* datumVorher)
{
    auto gelesen = m_mahnStaende.constFind({k.onr, k.knr});
    if (gelesen == m_mahnStaende.constEnd()) {
        m_mahnStaende.insert(MahnStaendeLesen(MainConnection(), {k}));
        gelesen = m_mahnStaende.constFind({k.onr, k.knr});
        if (gelesen == m_mahnStaende.constEnd())
            return MahnAnspruch::Geaendert; // no longer an account of the house
    }
    // A copy, because the insert below overwrites the entry while the rollback handler needs the
    // old values.
    const MahnStand vorher = *gelesen;
    if (vorherOut)
        *vorherOut = vorher;
    const MahnAnspruch a = MahnKontoBeanspruchen(MainConnection(), k, vorher, QDate::currentDate(), datumVorher);
    // Level 1 with lauf 4 and stufeDanach 2 leave an entry of level 2 with lauf 5.
    if (a == MahnAnspruch::Beansprucht) {
        // A later run from this dialog claims it by the state this run leaves; should the unit not
        // commit, the state as listed comes back.
        m_mahnStaende.insert({k.onr, k.knr}, {stufeDanach, vorher.lauf + 1});
        einheit.beiRuecknahme([this, k, vorher] { m_mahnStaende.insert({k.onr, k.knr}, vorher); });
    }
    return a;
}

// Accounts already remembered are skipped, since replacing their state would hide a change another
// run made since they were listed. The others are read in one go; a read error is shown and
// returns false.
bool TAnWenDlg::MahnStaendeMerken(const QStringList& zeilen)
{
    QList<EmpfaengerKonto> fehlend;
    for (const QString& zeile : zeilen) {
        const EmpfaengerKonto k = ParseEmpfaengerZeile(zeile);
        if (k.onr >= 0 && k.knr > 0 && !m_mahnStaende.contains({k.onr, k.knr}))
            fehlend << k;
    }
    try {
        if (!fehlend.isEmpty())
            m_mahnStaende.insert(MahnStaendeLesen(MainConnection(), fehlend));
        return true;
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Mahnstufen können nicht gelesen werden."), e);
        return false;
    }
}

// Claims the accounts in the caller's unit without raising their level. Refused ones are appended
// to anderswo or geaendert; claimed ones are returned with their earlier state and date, which
// MahnKontenFreigeben needs to undo the claim.
QList<TAnWenDlg::MahnAnspruchVorher> TAnWenDlg::MahnKontenBeanspruchen(db::UnitOfWork& einheit, const QList<EmpfaengerKonto>& konten,
                                                                       QList<EmpfaengerKonto>& anderswo,
                                                                       QList<EmpfaengerKonto>& geaendert)
{
    const int stufe = Mahn1RButton->isChecked() ? 1 : Mahn2RButton->isChecked() ? 2 : 3;
    QList<MahnAnspruchVorher> ansprueche;
    QSet<QPair<int, int>> gesehen;
    for (const EmpfaengerKonto& k : konten) {
        // A second claim of the same account would start from the state left by the first and
        // record wrong values for its release.
        if (k.onr < 0 || k.knr <= 0 || gesehen.contains({k.onr, k.knr}))
            continue;
        gesehen.insert({k.onr, k.knr});
        MahnAnspruchVorher a{k, {}, {}};
        switch (mahnKontoBeanspruchen(einheit, k, stufe, &a.stand, &a.datum)) {
        case MahnAnspruch::Beansprucht:
            ansprueche << a;
            break;
        case MahnAnspruch::Anderswo:
            anderswo << k;
            break;
        case MahnAnspruch::Geaendert:
            geaendert << k;
            break;
        }
    }
    return ansprueche;
}

// Writes the earlier state back to the database first and to memory second, so a failing write
// leaves the remembered state alone. Unit and exceptions are the caller's.
void TAnWenDlg::MahnKontenFreigeben(const QList<MahnAnspruchVorher>& ansprueche)
{
    for (const MahnAnspruchVorher& a : ansprueche) {
        MahnKontoFreigeben(MainConnection(), a.konto, a.stand, a.datum);
        m_mahnStaende.insert({a.konto.onr, a.konto.knr}, a.stand);
    }
}

// Reloads the recipients and keeps the selection where its lines still exist; with
// ListenVorgegeben set, just the remembered states are dropped.
void TAnWenDlg::MahnListeNeuLesen()
{
    // The next run reads each account's state anew.
    m_mahnStaende.clear();
    if (ListenVorgegeben)
        return;
    const QStringList gewaehlt = Ausgewaehlt();
    try {
        LoadEmpfaenger();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Empfänger können nicht gelesen werden."), e);
        return;
    }
    QStringList alle;
    for (const QListWidget* liste : {BSrcList, BDstList})
        for (int row = 0; row < liste->count(); ++row)
            alle << liste->item(row)->text();
    // If A and B were chosen and the reload brings A and C, A goes right, C goes left and B is
    // dropped.
    QStringList links, rechts;
    for (const QString& zeile : gewaehlt)
        if (alle.contains(zeile) && !rechts.contains(zeile))
            rechts << zeile;
    for (const QString& zeile : std::as_const(alle))
        if (!rechts.contains(zeile))
            links << zeile;
    setzeListen(links, rechts);
    m_listenGeaendert = true;
    BSetButtons();
}

// Writes fee, level and date in one unit per account and returns how many were written; a failure
// ends the loop but keeps the accounts already committed. gebuehr gets the index into konten and
// runs inside the unit, so it should write through MainConnection. With beansprucht set, neither
// claim nor date is written here.
int TAnWenDlg::MahnstandSchreiben(const QList<EmpfaengerKonto>& konten, const std::function<void(int index)>& gebuehr,
                                  bool beansprucht)
{
    if (konten.isEmpty())
        return 0;
    const int stufe = Mahn1RButton->isChecked() ? 1 : Mahn2RButton->isChecked() ? 2 : 3;
    // Asked once, before a unit is open. Yes at level 1 raises to 2; level 3 is not asked about.
    const bool erhoehen = stufe < 3 && MsgDlg(MahnstufeFrageText(stufe), mtConfirmation, 0, mbYesNo) == mrYes;
    const QDate heute = QDate::currentDate();
    int geschrieben = 0;
    QList<EmpfaengerKonto> anderswo;
    QList<EmpfaengerKonto> geaendert;
    QList<int> eigene;
    for (int i = 0; i < konten.size(); ++i) {
        const EmpfaengerKonto& k = konten[i];
        const QMap<int, QList<int>> konto{{k.onr, QList<int>{k.knr}}};
        try {
            db::UnitOfWork einheit(MainConnection());
            if (k.knr > 0 && !beansprucht) {
                // An account another run dunned since it was listed carries that run's fee and level.
                const MahnAnspruch a = mahnKontoBeanspruchen(einheit, k, erhoehen ? stufe + 1 : stufe);
                // continue leaves the unit uncommitted, so a refused account gets neither fee nor
                // level.
                if (a != MahnAnspruch::Beansprucht) {
                    (a == MahnAnspruch::Anderswo ? anderswo : geaendert) << k;
                    continue;
                }
            }
            if (gebuehr)
                gebuehr(i);
            if (erhoehen)
                MahnstufeErhoehen(MainConnection(), konto, stufe + 1);
            if (!beansprucht)
                MahndatumSetzen(MainConnection(), konto, heute);
            einheit.commit();
        } catch (const std::exception& e) {
            Vars->ShowDbError(QStringLiteral("Die Mahngebühr und die Mahnstufe können nicht gespeichert werden."), e);
            break;
        }
        ++geschrieben;
        eigene << i;
    }
    if (!anderswo.isEmpty())
        MsgDlg(MahnAnderswoText(anderswo), mtInformation, 0, mbOK);
    if (!geaendert.isEmpty())
        MsgDlg(MahnGeaendertText(geaendert), mtInformation, 0, mbOK);
    if (erhoehen) {
        // The raised letters leave the chosen list; those never reached stay chosen for the next run,
        // whose merge rows are made anew from the list (else its letters would follow the old rows).
        for (int row = BDstList->count() - 1; row >= 0; --row) {
            // Going from the bottom up keeps the remaining row numbers valid when a row is
            // removed.
            const EmpfaengerKonto z = ParseEmpfaengerZeile(BDstList->item(row)->text());
            for (const int i : std::as_const(eigene))
                if (konten[i].onr == z.onr && konten[i].knr == z.knr) {
                    delete BDstList->takeItem(row);
                    m_listenGeaendert = true;
                    break;
                }
        }
        BSetButtons();
    }
    return geschrieben;
}

// --- Letters of the external word processor and dunning letters -------------------------------------

TQRDPrWasDlg& TAnWenDlg::zahlungsuebersichtDlg()
{
    // Made once and kept, because mahnBriefeLauf lets the user set it up and later prints from the
    // same object.
    if (!m_uebersicht)
        m_uebersicht = std::make_unique<TQRDPrWasDlg>(this);
    return *m_uebersicht;
}

bool TAnWenDlg::NachweisGewaehlt() const
{
    // isVisibleTo also holds while the dialog itself is closed, where isVisible would be false.
    return CheckBoxNachweis->isChecked() && PanelNachweis->isVisibleTo(this);
}

void TAnWenDlg::NachweisFreigeben()
{
    m_nachweis.reset();
}

// Merge data is written before any fee is booked, so a failure there costs the accounts nothing.
// Dunning states are noted earlier still, so that a change by another run from then on shows up at
// the claim.
bool TAnWenDlg::ExecuteBriefe()
{
    NurAuswahl = true;
    Werte.BerichtAusgabe = kBerichtDruck;
    m_briefZeilen.clear();
    if (!empfaengerWaehlen())
        return false;
    m_briefZeilen = Ausgewaehlt();
    if (MahnModus && Mahnstufe > 0 && !MahnStaendeMerken(m_briefZeilen))
        return false;
    if (!m_grid->WriteDatenquelle())
        return false;
    if (!MahnModus || Mahnstufe <= 0)
        return true;
    return mahnBriefeLauf();
}

// Asks for the options, checks the fee accounts, claims and charges in one unit, prints the
// overviews and last updates level and date. Leaving before the claim books nothing.
bool TAnWenDlg::mahnBriefeLauf()
{
    const int gruppe = Werte.EmpfaengerGruppe;
    const int stufe = Mahnstufe;

    bool uebersichtDrucken = false;
    if (KauszugCheckBox->isChecked()) {
        TQRDPrWasDlg& u = zahlungsuebersichtDlg();
        u.SetBerichtTyp(QStringLiteral("TKZUeberDlg"));
        u.setWindowTitle(QStringLiteral("Zahlungsübersicht zum Mahnbrief"));
        // Switched off for this call and restored afterwards, since the dialog object is kept.
        u.BitBtnVorschau->setEnabled(false);
        u.AufruferModus = true;
        uebersichtDrucken = u.ShowModal() == mrYes;
        u.setWindowTitle(QStringLiteral("Bericht auswählen"));
        u.BitBtnVorschau->setEnabled(true);
        u.AufruferModus = false;
    }
    const int tage = ZahlungsuebersichtTage(MahnTageCBox->currentIndex());

    // Residents and owners each have their own setting whether the fee joins the fixed charge.
    const bool nichtUmlage = gruppe == 1 ? NichtBewUmlage : NichtEigUmlage;
    {
        TMahnGebStatusDlg gebuehren(this, iniPath(ini::KovaIni));
        if (nichtUmlage) {
            gebuehren.FestbCheckBox->setChecked(false);
            gebuehren.FestbCheckBox->hide();
        }
        if (gebuehren.exec() != QDialog::Accepted)
            return false;
        // Stored before CheckMahnKonten, which skips its check when no fee was chosen.
        m_mahnWahl = gebuehren.Wahl();
    }
    // A house without its fee account ends the run as a cancel does: no fee, no overview, and the
    // levels and dates stay for letters that were not made.
    if (!CheckMahnKonten())
        return false;

    QList<EmpfaengerKonto> konten;
    QStringList zeilen;
    for (const QString& zeile : Ausgewaehlt()) {
        const EmpfaengerKonto k = ParseEmpfaengerZeile(zeile);
        if (k.onr < 0 || k.knr <= 0)
            continue;
        konten << k;
        zeilen << zeile;
    }
    // Each account is claimed with its fee, all or none: a failure half-way would otherwise charge
    // some letters twice next time. An account another run dunned since it was listed (or whose
    // level changed) is left out.
    QList<EmpfaengerKonto> anderswo;
    QList<EmpfaengerKonto> geaendert;
    QList<EmpfaengerKonto> eigene;
    try {
        db::UnitOfWork einheit(MainConnection());
        for (int i = 0; i < konten.size(); ++i) {
            const EmpfaengerKonto& k = konten[i];
            if (const MahnAnspruch a = mahnKontoBeanspruchen(einheit, k, stufe); a != MahnAnspruch::Beansprucht) {
                (a == MahnAnspruch::Anderswo ? anderswo : geaendert) << k;
                continue;
            }
            // Added before the fee is considered, so an account claimed without a fee still gets
            // its overview.
            eigene << k;
            if (m_mahnWahl.keine)
                continue;
            const std::optional<MahngebuehrKonto> mk = MahngebuehrKontoLesen(MainConnection(), k.onr, k.knr);
            BucheMahngebuehr(*DM_2, m_mahnWahl, k.onr, k.knr, stufe, mk ? mk->konto : -1, mk ? mk->schluessel : 0,
                             !nichtUmlage, zeilen[i]);
        }
        einheit.commit();
    } catch (const std::exception& e) {
        // The unit is gone by now: fees and claims are undone and the remembered states restored.
        Vars->ShowDbError(QStringLiteral("Die Mahngebühren können nicht gebucht werden."), e);
        return false;
    }
    if (!anderswo.isEmpty())
        MsgDlg(MahnAnderswoText(anderswo), mtInformation, 0, mbOK);
    if (!geaendert.isEmpty())
        MsgDlg(MahnGeaendertText(geaendert), mtInformation, 0, mbOK);
    if (uebersichtDrucken) {
        const QDate ab = QDate::currentDate().addDays(-tage);
        for (const EmpfaengerKonto& k : std::as_const(eigene))
            PrintZahlungsuebersicht(zahlungsuebersichtDlg(), k.onr, k.knr, tage, ab);
    }
    // Accounts left out above keep their level and date.
    UpdateMahnstufe(anderswo + geaendert);
    return true;
}

bool TAnWenDlg::CheckMahnKonten()
{
    if (!MahnModus || m_mahnWahl.keine)
        return true;
    return MahngebuehrKontenVorhanden(Werte.EmpfaengerGruppe, Ausgewaehlt());
}

// True when no house lacks its fee account. Each missing house gets a message; a read error also
// returns false.
bool MahngebuehrKontenVorhanden(int gruppe, const QStringList& zeilen)
{
    QList<int> fehlend;
    try {
        fehlend = HaeuserOhneMahngebuehrKonto(MainConnection(), gruppe, zeilen);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Konten für Mahngebühren können nicht gelesen werden."), e);
        return false;
    }
    for (int onr : fehlend)
        MsgDlg(MahngebuehrenKontoFehltText(onr), mtInformation, 0, mbOK);
    return fehlend.isEmpty();
}

// Prepare returning false means the recipient is settled, so the grid is filled without opening
// the dialog.
bool TAnWenDlg::empfaengerWaehlen()
{
    if (Prepare())
        return exec() == QDialog::Accepted;
    // One known recipient, chosen without the dialog: the grid holds exactly that one.
    SerienEmpfaenger e = serienEmpfaenger();
    m_grid->FillAusListe(Ausgewaehlt(), e, TSerienbrSplashForm::starter(this));
    m_listenGeaendert = false;
    return true;
}

} // namespace kovaro
