/*
 * Carries out the commands of the archive list for one record: copying it for resubmission,
 * turning it into an appointment, and sending its document. `TerminBefehleAnmelden` enters the
 * three functions in the shared `NwListCallSites`, where the list finds them. They get only the
 * record number, work on the main connection and write inside a `UnitOfWork` that has to be
 * committed explicitly. The calendar starter and the counter hook are process-wide objects handed
 * out by reference, so that other code can replace them.
 */
#include "documents/ui/termin_befehle.h"

#include "documents/nachweis_satz.h"
#include "documents/ui/an_wen_dlg.h"
#include "documents/ui/email_daten_dlg.h"
#include "documents/ui/fax_daten_dlg.h"
#include "documents/ui/nachweis_exp_dlg.h"
#include "documents/ui/nw_dlg.h"
#include "documents/ui/nw_list_dlg.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"

#include <QDateEdit>
#include <QTimeEdit>

#include <memory>

namespace kovaro {

ProgrammStarter& KalenderStarter()
{
    // Starts out empty; what is assigned through the reference holds for later hand-offs too.
    static ProgrammStarter starter;
    return starter;
}

bool KalenderUebergeben(const KalenderTermin& termin)
{
    return terminInKalender(termin, KalenderStarter());
}

std::function<void()>& TerminZaehlerHaken()
{
    static std::function<void()> haken;
    return haken;
}

void TerminZaehlerGeaendert()
{
    // The hook may be unset, and calling an empty std::function would throw.
    if (TerminZaehlerHaken())
        TerminZaehlerHaken()();
}

void DokumentSenden(QWidget* parent, const DokumentVersandZiel& ziel, const QString& dokument, int ausgabe)
{
    // Whatever is not e-mail is treated as fax.
    const bool fax = ausgabe != kVersandEMail;
    if (fax && !(Vars && Vars->FaxMoeglich)) {
        MsgDlg(FaxOhneServerText(), mtInformation, 0, mbOK);
        return;
    }
    // Both dialogs are built whatever the output, as the recipient dialog gets a pointer to each.
    // They are declared before it and so outlive it.
    TEMailDatenDlg mail(MainConnection(), EMailAbsenderAusVars(), iniPath(ini::KovaIni), parent);
    TFaxDatenDlg faxDlg(MainConnection(), FaxAbsenderAusVars(), iniPath(ini::KovaIni), parent);
    // Sending a filed document files nothing again.
    mail.setNachweisSichtbar(false);
    faxDlg.setNachweisSichtbar(false);
    TAnWenDlg empfaenger(nullptr, parent);
    empfaenger.Werte.BerichtAusgabe = ausgabe;
    // Without a group in `ziel` the recipient dialog keeps its own default.
    if (ziel.empfaengerGruppe)
        empfaenger.Werte.EmpfaengerGruppe = *ziel.empfaengerGruppe;
    empfaenger.Werte.EinzelEmpfaenger = ziel.einzelEmpfaenger;
    empfaenger.NurAuswahl = false;
    empfaenger.EMailDatenDlg = &mail;
    empfaenger.FaxDatenDlg = &faxDlg;
    empfaenger.SendDokument(ziel.onr, ziel.enr, ziel.bewohnerKnr, ziel.eigentuemerKnr, ziel.eigNr, ziel.kontaktKnr,
                            dokument);
}

bool NachweisWiedervorlageBefehl(QWidget* liste, int nr, bool mitDokument)
{
    const QString frage = mitDokument ? QStringLiteral("Sie erzeugen eine Kopie des ausgewählten Nachweises und Dokuments "
                                                       "zur Wiedervorlage. Fortfahren?")
                                      : QStringLiteral("Sie erzeugen eine Kopie des ausgewählten Nachweises zur "
                                                       "Wiedervorlage. Fortfahren?");
    if (MsgDlg(frage, mtConfirmation, 0, mbYesNo) != mrYes)
        return false;
    db::Connection& conn = MainConnection();
    int kopie = 0;
    {
        db::UnitOfWork einheit(conn);
        kopie = NachweisWiedervorlage(conn, nr, QDateTime::currentDateTime());
        // Zero or less means that no copy was made; the unit is left without a commit.
        if (kopie <= 0)
            return false;
        einheit.commit();
    }
    auto* nwListe = qobject_cast<TNwListDlg*>(liste);
    if (mitDokument) {
        // The copy's unit ends before the editor opens on it: what the editor saves commits itself.
        {
            QString fehler;
            db::UnitOfWork einheit(conn);
            const QString neu = NachweisDokumentKopieren(conn, kopie, &TVars::NextNumberedFileName, &fehler);
            if (neu.isEmpty()) {
                // Undoes only the copying of the document. The copied record was committed by the
                // first unit and remains, hence the result true despite the message.
                einheit.rollback();
                MsgDlg(fehler, mtError, 0, mbOK);
                return true;
            }
            einheit.commit();
        }
        if (nwListe) {
            // The list learns of the copy first, because the editing command takes no number and
            // works on the list itself.
            nwListe->Refresh(kopie);
            nwListe->TextBearbeitenClick();
        }
        return true;
    }
    // If the caller is not the archive list, the dialog starts with empty selection lists.
    TNWDlg dlg(nwListe ? nwListe->auswahlListen() : NwAuswahlListen{}, nwListe != nullptr, liste);
    if (dlg.EditNachweis(kopie)) {
        // The optional hook gets the dialog after the record is loaded and before it is shown.
        if (nwListe && nwListe->vorDialog)
            nwListe->vorDialog(dlg);
        dlg.exec();
    }
    // Cancelling the dialog changes nothing about the result, since the copy is already committed.
    return true;
}

bool NachweisInTerminBefehl(QWidget* liste, int nr)
{
    db::Connection& conn = MainConnection();
    const QMap<QString, db::DbValue> satz = NachweisZeileLesen(conn, NachweisTabelle::Nachweis, nr);
    if (satz.isEmpty())
        return false;
    // One dialog serves every take-over while the list is open, so a date entered once is offered again.
    std::unique_ptr<TNachweisInTerminDlg> ohneListe;
    TNachweisInTerminDlg* dlg = liste ? liste->findChild<TNachweisInTerminDlg*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!dlg) {
        dlg = new TNachweisInTerminDlg(liste);
        // With a list, Qt deletes the dialog together with its parent; without one, the unique_ptr
        // does so when the function ends.
        if (!liste)
            ohneListe.reset(dlg);
    }
    const db::DbValue betreff = satz.value(QStringLiteral("BETREFF"));
    // A subject that is NULL or not text is shown as empty.
    dlg->setBetreff(std::holds_alternative<QString>(betreff) ? std::get<QString>(betreff) : QString());
    if (dlg->exec() != QDialog::Accepted)
        return false;
    const QDate datum = dlg->DatumEdit->date();
    const QTime zeit = dlg->ZeitEdit->time();
    if (Vars && Vars->TermineOutlook) {
        TerminKalenderTexte texte;
        // NULL and values that are not integers become 0, which the checks below take as "no
        // house" or "no unit".
        const auto zahl = [&satz](const char* s) {
            const db::DbValue v = satz.value(QString::fromLatin1(s));
            return std::holds_alternative<int64_t>(v) ? int(std::get<int64_t>(v)) : 0;
        };
        if (zahl("OBJEKT") > 0) {
            Vars->HausCaption(zahl("OBJEKT"), false, texte.hausCaption);
            if (zahl("KNR") > 0)
                Vars->GetKontoBez(zahl("OBJEKT"), zahl("KNR"), texte.einheitBez);
        }
        // With the calendar setting no appointment row is written and the counters are not told;
        // the result is that of the hand-off.
        return KalenderUebergeben(TerminKalenderEintrag(conn, satz, texte, true, datum, zeit));
    }
    db::UnitOfWork einheit(conn);
    NachweisInTermin(conn, nr, datum, zeit);
    einheit.commit();
    // Comes after the commit, so that a recount finds the stored row.
    TerminZaehlerGeaendert();
    return true;
}

void NachweisSendenBefehl(QWidget* liste, int nr, int ausgabe)
{
    const QMap<QString, db::DbValue> satz = NachweisZeileLesen(MainConnection(), NachweisTabelle::Nachweis, nr);
    if (satz.isEmpty())
        return;
    // Unlike `zahl` above, this keeps NULL apart from 0: a missing number stays nullopt.
    const auto optional = [&satz](const char* s) -> std::optional<int> {
        const db::DbValue v = satz.value(QString::fromLatin1(s));
        if (std::holds_alternative<int64_t>(v))
            return int(std::get<int64_t>(v));
        return std::nullopt;
    };
    DokumentVersandEingabe e;
    auto* nwListe = qobject_cast<TNwListDlg*>(liste);
    // A caller other than the archive list has no filter, so the defaults of `NachweisFilter`
    // apply.
    const NachweisFilter f = nwListe ? nwListe->filter() : NachweisFilter{};
    e.modus = f.modus;
    e.objekt = optional("OBJEKT");
    e.knr = optional("KNR");
    e.eig = optional("EIG");
    e.lief = optional("LIEF");
    e.listenHaus = f.onr;
    e.aktEinheit = Vars ? Vars->AktEinheit : 0;
    // The kind of house can be looked up only for a record that names a house.
    if (e.objekt && Vars)
        e.hausArt = Vars->GetHausArt(*e.objekt);
    const db::DbValue dok = satz.value(QStringLiteral("DOKUMENT"));
    DokumentSenden(liste, DokumentVersandZielBestimmen(e), std::holds_alternative<QString>(dok) ? std::get<QString>(dok) : QString(),
                   ausgabe);
}

void TerminBefehleAnmelden()
{
    // The entries are overwritten, so registering twice has no further effect.
    NwListCallSites& cs = NwListCallSites::instance();
    cs.Wiedervorlage = &NachweisWiedervorlageBefehl;
    cs.InTerminliste = &NachweisInTerminBefehl;
    cs.Senden = &NachweisSendenBefehl;
}

} // namespace kovaro
