/*
 * Carries out the picker's account commands: create, change and delete an account, take over
 * accounts from a chart template and save the chart as a new template. InstallKontenPflege puts
 * them into the hooks of a TKtoAuswDlg, which passes itself as argument; windows of other
 * subsystems come in through KontenPflegeAufrufe. A command reads the current row or tree node,
 * asks or refuses, and lets an editor or KontenPflege do the work. It then refreshes the list,
 * with dlg.KontoNr set beforehand where the cursor has to move. What TKtoEdForm wrote is committed
 * here, after the editor has returned true.
 */
#include "bookkeeping/ui/konten_pflege_befehle.h"

#include "bookkeeping/dm_2.h"
#include "bookkeeping/konten_pflege.h"
#include "bookkeeping/ui/datev_be_dlg.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "bookkeeping/ui/kto_ed_form.h"
#include "bookkeeping/ui/list_dialogs.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/haus_kontext.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/data_grid.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/satz_halten.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

/// The kind of house the editor works for: a template takes the side filter of its opening.
int hausArt(const TKtoAuswDlg& dlg)
{
    if (dlg.VorlagenModus || !Vars)
        return dlg.HausArt;
    return HausKontext::laden(MainConnection(), dlg.Haus).value_or(HausKontext{}).hausArt();
}

/// Makes what the account editor wrote durable; a failed commit takes it back and is shown.
bool festschreiben(const QString& text)
{
    // The unit of work holds no statement of its own: it is opened on the main connection and
    // committed at once, so this belongs directly after an editor that reported success.
    try {
        db::UnitOfWork einheit(MainConnection());
        einheit.commit();
    } catch (const std::exception& e) {
        Vars->ShowDbError(text, e);
        return false;
    }
    return true;
}

void neuesKonto(TKtoAuswDlg& dlg, int klasse, bool nurPassiv)
{
    bool bewohner = true;
    // Only classes 1 and 19 need a side, and it is asked only for HausArt 2: HausArt 0 gives true
    // and HausArt 1 gives false without a dialog. For other classes bewohner stays true.
    if (klasse == 1 || klasse == 19) {
        if (dlg.HausArt == 2) {
            TKtoEinAusDlg seite(&dlg);
            if (seite.exec() != QDialog::Accepted)
                return;
            bewohner = seite.Bewohner();
        } else {
            bewohner = dlg.HausArt == 0;
        }
    }
    TKtoEdForm editor(&dlg);
    editor.VorlagenModus = dlg.VorlagenModus;
    editor.Haus = dlg.Haus;
    editor.HausArt = hausArt(dlg);
    editor.Klasse = klasse;
    editor.Seite = bewohner;
    editor.OhneAktiv = nurPassiv;
    // The order of the operands matters: a cancelled editor short-circuits, so nothing is
    // committed. After a failed commit, already shown by festschreiben, list and KontoNr stay as
    // they were.
    if (!editor.NewKonto() || !festschreiben(QStringLiteral("Das Konto konnte nicht gespeichert werden.")))
        return;
    // KontoNr comes before the refresh because RefreshKontenListe looks for that number to place
    // the cursor on the new account.
    dlg.KontoNr = int(db::toInt(editor.Zeile().value(QStringLiteral("KNR"))));
    dlg.RefreshKontenListe();
}

void neuerLieferant(TKtoAuswDlg& dlg, const KontenPflegeAufrufe& aufrufe)
{
    if (!aufrufe.LieferantNeu || !Main_DM) {
        showInformation(QStringLiteral("Noch nicht verfügbar."));
        return;
    }
    // The number is drawn before the contact dialog opens and is not handed back here, so a cancel
    // can leave a gap in the creditor numbers.
    const int liefKnr = int(Main_DM->NextGeneratorId(QStringLiteral("LIEFERAN_KNR_GEN")));
    const int knr = aufrufe.LieferantNeu(&dlg, dlg.Haus, liefKnr);
    if (knr <= 0)
        return;
    dlg.KontoNr = knr;
    dlg.RefreshKontenListe();
}

} // namespace

TKtoEinAusDlg::TKtoEinAusDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KtoEinAusDlg"));
    setWindowTitle(QStringLiteral("Neues Konto"));
    auto* root = new QVBoxLayout(this);
    root->addWidget(new QLabel(QStringLiteral("Konto zur Abrechnung für:"), this));
    BewohnerRadio = new QRadioButton(QStringLiteral("Bewohner"), this);
    EigentuemerRadio = new QRadioButton(QStringLiteral("Eigentümer"), this);
    // Residents are preselected, so Bewohner() has a definite answer even if the user just
    // confirms.
    BewohnerRadio->setChecked(true);
    root->addWidget(BewohnerRadio);
    root->addWidget(EigentuemerRadio);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    QPushButton* weiter = AddDialogButton(this, knoepfe, QStringLiteral("&Weiter"), QStringLiteral("WeiterBtn"),
                                          QKeySequence(QStringLiteral("Ctrl+W")));
    weiter->setDefault(true);
    QPushButton* abbruch = AddDialogButton(this, knoepfe, QStringLiteral("&Abbruch"), QStringLiteral("AbbruchBtn"), QKeySequence());
    root->addLayout(knoepfe);
    connect(weiter, &QPushButton::clicked, this, &QDialog::accept);
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLookAndFeel(this);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

bool TKtoEinAusDlg::Bewohner() const
{
    return BewohnerRadio->isChecked();
}

// Decides in this order: AuswahlArt 15 creates class 27 in either view; in the tree the selected
// node decides; in the list AuswahlArt 14 creates a supplier, and everything else sends the user
// to the tree, where a node tells the kind of account wanted.
void KontoNeu(TKtoAuswDlg& dlg, const KontenPflegeAufrufe& aufrufe)
{
    if (dlg.AuswahlArt == 15) {
        neuesKonto(dlg, 27, true);
        return;
    }
    if (dlg.BaumAnsicht()) {
        const QString knoten = dlg.AktKnoten();
        const QString sperre = KontenPflege::NeuSperre(knoten);
        if (!sperre.isEmpty()) {
            showInformation(sperre);
            return;
        }
        if (knoten == u"Kreditoren (Lieferanten)") {
            neuerLieferant(dlg, aufrufe);
            return;
        }
        // A result of 0 or less means there is no class for this node, and the command ends
        // without a message.
        const int klasse = KontenPflege::NeuKlasse(knoten);
        if (klasse > 0)
            neuesKonto(dlg, klasse, false);
        return;
    }
    if (dlg.AuswahlArt == 14) {
        neuerLieferant(dlg, aufrufe);
        return;
    }
    showInformation(QStringLiteral("Zur Neuanlage eines Kontos wird jetzt in die Baumansicht gewechselt.\n"
                                   "Klicken Sie im Baum die Art des Kontos an und danach erneut auf \"Neu\"."));
    dlg.SetBaumAnsicht(true);
}

void KontoAendern(TKtoAuswDlg& dlg)
{
    if (KeinEintrag(dlg.grid()))
        return;
    TKtoAuswDlg::TErgebnis e;
    // AktuelleZeile also moves KontenIBDataSet to the current row; the ONR read further down
    // depends on that.
    if (!dlg.AktuelleZeile(e))
        return;
    const QString sperre = KontenPflege::AendernSperre(e.Klasse);
    // Here the text is put as a question, not a refusal: with Yes the account opens in TDatevBEDlg
    // instead of the editor, with No nothing happens.
    if (!sperre.isEmpty()) {
        if (MsgDlg(sperre, mtConfirmation, 0, mbYesNo) != mrYes)
            return;
        TDatevBEDlg zuordnen(&dlg);
        zuordnen.KontoText = e.KontoText;
        // The house number comes from the row, not from dlg.Haus, because the two can differ:
        // suppliers are listed under house 0.
        zuordnen.Haus = int(db::toInt(DM_2->KontenIBDataSet.fieldValue(QStringLiteral("ONR"))));
        zuordnen.Knr = e.KontoNr;
        zuordnen.Klasse = e.Klasse;
        zuordnen.Bewohner = e.Klasse == 60;
        if (zuordnen.Zeigen()) {
            dlg.KontoNr = e.KontoNr;
            dlg.RefreshKontenListe();
        }
        return;
    }
    TKtoEdForm editor(&dlg);
    editor.VorlagenModus = dlg.VorlagenModus;
    editor.Haus = dlg.Haus;
    editor.HausArt = hausArt(dlg);
    editor.Klasse = e.Klasse;
    editor.Seite = e.IstBewohnerSeite;
    // RLPos is -1 when the field is null, so 0 already counts as an assigned position.
    editor.OhneAktiv = e.RLPos >= 0;
    editor.OhnePassiv = e.Klasse == 64;
    if (!editor.EditKonto() || !festschreiben(QStringLiteral("Das Konto konnte nicht gespeichert werden.")))
        return;
    dlg.KontoNr = e.KontoNr;
    dlg.RefreshKontenListe();
}

// Goes through the obstacles first (class, reserve position, postings), then asks, then locks the
// record and only then deletes, so the record is not held while the question is open. Template
// mode skips the checks for reserve position and postings.
void KontoLoeschen(TKtoAuswDlg& dlg)
{
    if (KeinEintrag(dlg.grid()))
        return;
    TKtoAuswDlg::TErgebnis e;
    if (!dlg.AktuelleZeile(e))
        return;
    const QString sperre = KontenPflege::LoeschenSperre(e.Klasse);
    if (!sperre.isEmpty()) {
        showInformation(sperre);
        return;
    }
    const int onr = int(db::toInt(DM_2->KontenIBDataSet.fieldValue(QStringLiteral("ONR"))));
    db::Connection& conn = MainConnection();
    if (!dlg.VorlagenModus) {
        if (e.RLPos >= 0) {
            showInformation(QStringLiteral("Das Konto ") + e.KontoNrStr + QStringLiteral(" ist einer Rücklagenposition ") +
                            QStringLiteral("zugeordnet und kann hier nicht gelöscht werden.\n\nSie können die Rücklagenposition im Register "
                                           "Verwaltung - Konten -Rücklagekonten bearbeiten oder löschen."));
            return;
        }
        // Deleting the account would delete its postings with it.
        if (KontenPflege::AnzahlBuchungen(conn, onr, e.KontoNr) > 0) {
            showInformation(QStringLiteral("Das Konto \"%1 %2\" kann nicht gelöscht werden, da ").arg(e.KontoNrStr, e.KontoBez) +
                            QStringLiteral("noch Buchungen auf diesem Konto vorhanden sind."));
            return;
        }
    }
    if (MsgDlg(QStringLiteral("Konto \"%1\" wirklich löschen?").arg(e.KontoBez), mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    // An account another window of this or another workstation edits is not deleted under it.
    const std::unique_ptr<db::Zeilensperre> gehalten =
        SatzHalten([&] { return KontenPflege::KontoSperren(conn, dlg.VorlagenModus, onr, e.KontoNr); },
                   QStringLiteral("Das Konto konnte nicht gelesen werden."));
    // gehalten lives to the end of the function, so the lock covers the delete, its commit and the
    // refresh; without a lock nothing is deleted.
    if (!gehalten)
        return;
    try {
        db::UnitOfWork einheit(conn);
        KontenPflege::KontoLoeschen(conn, dlg.VorlagenModus, onr, e.KontoNr);
        einheit.commit();
    } catch (const std::exception& ex) {
        Vars->ShowDbError(QStringLiteral("Das Konto konnte nicht gelöscht werden."), ex);
    }
    // Runs after success and failure alike. As long as no account has number 0, the search for the
    // former row finds nothing and the cursor goes to the first row.
    dlg.KontoNr = 0;
    dlg.RefreshKontenListe();
}

void MusterImportieren(TKtoAuswDlg& dlg, const KontenPflegeAufrufe& aufrufe)
{
    if (MsgDlg(QStringLiteral("Sie können Konten aus einem Musterkontenrahmen in diesen Kontenrahmen übernehmen. Bestehende Konten werden "
                              "dabei nicht überschrieben.\nWollen Sie jetzt einen Musterkontenrahmen auswählen und daraus Konten "
                              "übernehmen?"),
               mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    if (!aufrufe.MusterWaehlen) {
        showInformation(QStringLiteral("Noch nicht verfügbar."));
        return;
    }
    showInformation(QStringLiteral("Wählen Sie anschließend aus der Liste der Musterkontenrahmen den gewünschten Kontenrahmen, aus dem Sie Konten "
                                   "übernehmen wollen und klicken Sie auf \"OK\"."));
    const std::optional<int> mkrnr = aufrufe.MusterWaehlen(&dlg);
    // Nothing and -1 are different answers: nothing is a cancel and ends here, while -1 skips the
    // import below but still refreshes the list and reports a count of 0.
    if (!mkrnr) {
        showInformation(QStringLiteral("Es wurden keine Konten importiert."));
        return;
    }
    int anzahl = 0;
    if (*mkrnr >= 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            anzahl = KontenPflege::ImportiereVorlage(*Main_DM, *mkrnr, dlg.Haus, dlg.HausArt);
        } catch (const std::exception& e) {
            // Override cursors stack, so each path restores exactly once; here it happens before
            // the error box, which would otherwise appear under the wait cursor.
            QApplication::restoreOverrideCursor();
            Vars->ShowDbError(QStringLiteral("Die Konten konnten nicht importiert werden."), e);
            dlg.RefreshKontenListe();
            return;
        }
        QApplication::restoreOverrideCursor();
    }
    dlg.RefreshKontenListe();
    showInformation(KontenPflege::ImportMeldung(anzahl));
}

void MusterSpeichern(TKtoAuswDlg& dlg, const KontenPflegeAufrufe& aufrufe)
{
    if (KeinEintrag(dlg.grid()))
        return;
    if (MsgDlg(QStringLiteral("Wenn Sie diesen Kontenrahmen als neuen Musterkontenrahmen  speichern wollen, dann wählen Sie jetzt \"OK\" "
                              "und geben anschließend den Namen für den neuen Musterkontenrahmen ein. Ansonsten wählen Sie "
                              "\"Abbrechen\"."),
               mtInformation, 0, mbOKCancel) != mrOk)
        return;
    const std::optional<QString> name = aufrufe.NameEingeben ? aufrufe.NameEingeben(&dlg) : std::nullopt;
    if (!name || name->trimmed().isEmpty()) {
        showInformation(QStringLiteral("Der neue Musterkontenrahmen kann nicht angelegt werden. Sie haben keinen Namen angegeben."));
        return;
    }
    // The cut comes after the trim, so leading blanks do not use up the 40 characters: a name of
    // 45 characters is saved, and reported below, with its first 40.
    const QString n = name->trimmed().left(40);
    try {
        KontenPflege::SpeichereAlsVorlage(*Main_DM, *DM_2, dlg.Haus, n, Vars->Land);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Der Musterkontenrahmen konnte nicht gespeichert werden."), e);
        return;
    }
    showInformation(QStringLiteral("Der Kontenrahmen wurde als Musterkontenrahmen \"%1\" gespeichert.").arg(n) +
                    QStringLiteral(" Sie können diesen Kontenrahmen übernehmen, wenn Sie ein neues Haus anlegen oder für ein anderes Haus einen "
                                   "Musterkontenrahmen importieren."));
}

void InstallKontenPflege(TKtoAuswDlg& dlg, KontenPflegeAufrufe aufrufe)
{
    // The default must be in place before the lambdas below are built, because those that need
    // aufrufe take a copy of it.
    if (!aufrufe.NameEingeben)
        aufrufe.NameEingeben = [](QWidget* parent) -> std::optional<QString> {
            QInputDialog eingabe(parent);
            eingabe.setWindowTitle(QStringLiteral("Neuer Musterkontenrahmen"));
            eingabe.setLabelText(QStringLiteral("Name:"));
            eingabe.setTextValue(QString());
            if (eingabe.exec() != QDialog::Accepted)
                return std::nullopt;
            return eingabe.textValue();
        };
    // The hooks own their copies, so the caller's aufrufe may go away after this call; whatever
    // its callbacks capture by reference has to live as long as the hooks.
    dlg.KontoNeu = [aufrufe](TKtoAuswDlg& d) { KontoNeu(d, aufrufe); };
    dlg.KontoAendern = [](TKtoAuswDlg& d) { KontoAendern(d); };
    dlg.KontoLoeschen = [](TKtoAuswDlg& d) { KontoLoeschen(d); };
    dlg.MusterImportieren = [aufrufe](TKtoAuswDlg& d) { MusterImportieren(d, aufrufe); };
    dlg.MusterSpeichern = [aufrufe](TKtoAuswDlg& d) { MusterSpeichern(d, aufrufe); };
}

} // namespace kovaro
