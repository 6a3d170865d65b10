/*
 * Edits the data of one meeting, new or stored, and assigns its participants. The caller sets ONR
 * and VerNr before exec(); the first show then opens the unit of work m_unit, which spans the
 * whole session, and loads the fields. Each store runs in a smaller unit inside it: "&Teilnehmer"
 * first stores a new meeting, because participants need its number, and OKBtnClick() writes the
 * final data and commits m_unit. reject() rolls everything back. After a successful save the house
 * and number are passed on through m_akt.
 */
#include "association/ui/vers_dat_dlg.h"

#include "association/versammlung.h"
#include "bookkeeping/ui/be_liste_dlg.h"
#include "foundation/db/db_error.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/datum_edit.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "foundation/ui/mask_edit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace kovaro {

namespace {

/// The date box's empty value: a meeting may not have its date yet.
const QDate kVersDatOhneDatum(1899, 12, 31);

const QString kVersDatPositiveZahl = QStringLiteral("Bitte geben Sie eine positive Zahl ein, die grösser als 0 ist.");

QLineEdit* versDatFeld(QWidget* parent, const QString& name, int laenge)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // The limit also cuts text set by code: with 40, a value of 45 characters would show its first
    // 40 and be saved that way. It must therefore not be below the length of stored values.
    e->setMaxLength(laenge);
    InstallEnterToNextControl(e);
    return e;
}

} // namespace

TVersDatDlg::TVersDatDlg(AktVersammlungTyp& akt, QWidget* parent) : QDialog(parent), m_akt(akt)
{
    setObjectName(QStringLiteral("TVersDatDlg"));
    setWindowTitle(QStringLiteral("Versammlungsdaten"));
    auto* root = new QVBoxLayout(this);
    root->addWidget(baueVersammlungsFelder());
    root->addWidget(baueHausFelder());
    root->addStretch();
    auto* leiste = new QHBoxLayout;
    TeilnehmerBtn = AddDialogButton(this, leiste, QStringLiteral("&Teilnehmer"), QStringLiteral("TeilnehmerBtn"),
                                    QKeySequence(QStringLiteral("Ctrl+T")));
    TeilnehmerBtn->setIcon(ThemeIcon(QStringLiteral("system-users"), QStyle::SP_FileDialogListView));
    leiste->addStretch();
    OKBtn = AddDialogButton(this, leiste, QStringLiteral("&Speichern"), QStringLiteral("OKBtn"), QKeySequence(QStringLiteral("Ctrl+S")));
    OKBtn->setIcon(ThemeIcon(QStringLiteral("document-save"), QStyle::SP_DialogSaveButton));
    CancelBtn = AddDialogButton(this, leiste, QStringLiteral("&Abbruch"), QStringLiteral("CancelBtn"),
                                QKeySequence(QStringLiteral("Ctrl+A")));
    CancelBtn->setIcon(ThemeIcon(QStringLiteral("dialog-cancel"), QStyle::SP_DialogCancelButton));
    root->addLayout(leiste);
    connect(OKBtn, &QPushButton::clicked, this, &TVersDatDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TVersDatDlg::CancelBtnClick);
    connect(TeilnehmerBtn, &QPushButton::clicked, this, &TVersDatDlg::TeilnehmerBtnClick);
    // Must precede the fixed size below, as the look can change the size hint.
    ApplyLookAndFeel(this);
    // A fixed size: the window cannot be resized.
    setFixedSize(qMax(620, sizeHint().width()), sizeHint().height());
}

// Defined here, where db::UnitOfWork is a complete type, because the unique_ptr m_unit needs that
// to delete it.
TVersDatDlg::~TVersDatDlg() = default;

QWidget* TVersDatDlg::baueVersammlungsFelder()
{
    auto* box = new QGroupBox(QStringLiteral("Versammlung"), this);
    auto* form = new QFormLayout(box);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    NummerEdit = versDatFeld(box, QStringLiteral("NummerEdit"), 5);
    // Only limits typing: an empty field and 0 are still possible, so pruefeNummer() checks again
    // before any store.
    NummerEdit->setValidator(new QIntValidator(0, 32767, NummerEdit));
    NummerEdit->setAlignment(Qt::AlignRight);
    NummerEdit->setFixedWidth(70);
    VerartEdit = versDatFeld(box, QStringLiteral("VerartEdit"), 50);
    auto* nummerZeile = new QHBoxLayout;
    nummerZeile->addWidget(NummerEdit);
    nummerZeile->addWidget(new QLabel(QStringLiteral(". "), box));
    nummerZeile->addWidget(VerartEdit, 1);
    form->addRow(QStringLiteral("Versammlungsnummer:"), nummerZeile);
    VerbezEdit = versDatFeld(box, QStringLiteral("VerbezEdit"), 40);
    form->addRow(QStringLiteral("Zusatz zum Versammlungsort:"), VerbezEdit);
    VerstrEdit = versDatFeld(box, QStringLiteral("VerstrEdit"), 40);
    form->addRow(QStringLiteral("Strasse vom Versammlungsort:"), VerstrEdit);
    VerplzortEdit = versDatFeld(box, QStringLiteral("VerplzortEdit"), 40);
    form->addRow(QStringLiteral("PLZ/Ort der Versammlung:"), VerplzortEdit);
    VerdatEdit = NeuesLeeresDatumsfeld(box, QStringLiteral("VerdatEdit"), kVersDatOhneDatum);
    form->addRow(QStringLiteral("Datum der Versammlung:"), VerdatEdit);
    VerzeitEdit = new TMaskEdit(box, QStringLiteral("90:00;_"));
    VerzeitEdit->setObjectName(QStringLiteral("VerzeitEdit"));
    VerzeitEdit->setFixedWidth(70);
    form->addRow(QStringLiteral("Uhrzeit der Versammlung:"), VerzeitEdit);
    VlnameEdit = versDatFeld(box, QStringLiteral("VlnameEdit"), 100);
    form->addRow(QStringLiteral("Versammlungsleiter:"), VlnameEdit);
    PfnameEdit = versDatFeld(box, QStringLiteral("PfnameEdit"), 100);
    form->addRow(QStringLiteral("Protokollführer:"), PfnameEdit);
    VerteilerEdit = versDatFeld(box, QStringLiteral("VerteilerEdit"), 50);
    form->addRow(QStringLiteral("Verteiler:"), VerteilerEdit);
    SchluesselCBox = new QComboBox(box);
    SchluesselCBox->setObjectName(QStringLiteral("SchluesselCBox"));
    SchluesselCBox->setEditable(false);
    InstallEnterToNextControl(SchluesselCBox);
    form->addRow(QStringLiteral("Umlageschlüssel:"), SchluesselCBox);
    return box;
}

// These labels are more than display: Vorbereiten() fills them from the house, and gelesen() reads
// their text back into the record to be stored.
QWidget* TVersDatDlg::baueHausFelder()
{
    auto* box = new QGroupBox(QStringLiteral("Objekt"), this);
    auto* form = new QFormLayout(box);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ObjNrLabel = new QLabel(box);
    ObezLabel = new QLabel(box);
    OstrLabel = new QLabel(box);
    OplzortLabel = new QLabel(box);
    form->addRow(QStringLiteral("Objektnummer:"), ObjNrLabel);
    form->addRow(QStringLiteral("Objektbezeichnung:"), ObezLabel);
    form->addRow(QStringLiteral("Objektstrasse:"), OstrLabel);
    form->addRow(QStringLiteral("PLZ und Ort des Objektes:"), OplzortLabel);
    return box;
}

void TVersDatDlg::showEvent(QShowEvent* event)
{
    // An open m_unit means that the session is still running. Preparing again would end it and
    // overwrite the user's input.
    if (!event->spontaneous() && !m_unit)
        Vorbereiten();
    QDialog::showEvent(event);
}

void TVersDatDlg::Vorbereiten()
{
    db::Connection& conn = MainConnection();
    // A unit still open from before ends first: the new one must not open on top of it.
    m_unit.reset();
    m_unit = std::make_unique<db::UnitOfWork>(conn);
    SchluesselCBox->clear();
    try {
        // The entries must be there before zeigen() runs, which selects one of them by position.
        SchluesselCBox->addItems(EigentuemerSchluesselListe(conn, ONR));
        const HausAngaben h = LeseHausAngaben(conn, ONR);
        ObjNrLabel->setText(QString::number(ONR));
        ObezLabel->setText(h.obez);
        OstrLabel->setText(h.ostrasse);
        OplzortLabel->setText(h.oplzort);
        // The default is the third entry; zeigen() replaces it if the stored meeting has a key
        // that is in the list.
        SchluesselCBox->setCurrentIndex(2);
        // A positive VerNr without a stored meeting leads to the same state as a new one.
        const std::optional<VersammlungsDaten> v = VerNr > 0 ? LeseVersammlung(conn, ONR, VerNr) : std::nullopt;
        // m_neu stays as set here for the whole session. m_gespeichert becomes true once
        // "&Teilnehmer" has stored the meeting, and m_speichernErlaubt once participants have been
        // stored; a meeting already in the database starts with both true.
        m_neu = !v.has_value();
        m_gespeichert = !m_neu;
        m_speichernErlaubt = !m_neu;
        if (v) {
            zeigen(*v);
            NummerEdit->setText(QString::number(v->vernr));
            // The number identifies the stored meeting and its participants, so it cannot be
            // edited once a record exists.
            NummerEdit->setReadOnly(true);
            NummerEdit->setEnabled(false);
            VerstrEdit->setFocus();
        } else {
            NummerEdit->clear();
            NummerEdit->setEnabled(true);
            NummerEdit->setReadOnly(false);
            NummerEdit->setFocus();
        }
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Versammlung konnte nicht gelesen werden."), e);
    }
}

void TVersDatDlg::zeigen(const VersammlungsDaten& v)
{
    VerartEdit->setText(v.verart);
    VerbezEdit->setText(v.verbez);
    VerstrEdit->setText(v.verstr);
    VerplzortEdit->setText(v.verplzort);
    // A missing date is shown through the box's empty value, which gelesen() turns back into an
    // invalid date.
    VerdatEdit->setDate(v.verdat.isValid() ? v.verdat : kVersDatOhneDatum);
    VerzeitEdit->setText(v.verzeit.isValid() ? v.verzeit.toString(QStringLiteral("hh:mm")) : QString());
    VlnameEdit->setText(v.vlname);
    PfnameEdit->setText(v.pfname);
    VerteilerEdit->setText(v.verteiler);
    // Stored keys start at 50, the combo at 0: with six entries, 53 selects index 3, while 49 or
    // 56 falls outside and leaves the default in place.
    if (v.uschl >= 50 && v.uschl - 50 < SchluesselCBox->count())
        SchluesselCBox->setCurrentIndex(v.uschl - 50);
}

// The counterpart of zeigen(): collects the fields into a record. The number is passed in and not
// checked, so callers go through pruefeNummer() first.
VersammlungsDaten TVersDatDlg::gelesen(int vernr) const
{
    VersammlungsDaten v;
    v.vernr = vernr;
    v.onr = ONR;
    v.obez = ObezLabel->text();
    v.ostr = OstrLabel->text();
    v.oplzort = OplzortLabel->text();
    v.verart = VerartEdit->text().trimmed();
    v.verbez = VerbezEdit->text().trimmed();
    v.verstr = VerstrEdit->text().trimmed();
    v.verplzort = VerplzortEdit->text().trimmed();
    if (VerdatEdit->date() != kVersDatOhneDatum)
        v.verdat = VerdatEdit->date();
    // The blanks of the input mask are removed before parsing, so "_9:30" becomes "9:30" and is
    // read as half past nine. An empty field leaves an invalid time.
    const QString zeit = VerzeitEdit->text().remove(u'_').trimmed();
    v.verzeit = QTime::fromString(zeit, QStringLiteral("H:mm"));
    v.vlname = VlnameEdit->text().trimmed();
    v.pfname = PfnameEdit->text().trimmed();
    v.verteiler = VerteilerEdit->text().trimmed();
    // Adds the 50 that zeigen() subtracts: the default entry at index 2 is stored as 52.
    v.uschl = SchluesselCBox->currentIndex() + 50;
    return v;
}

// Returns 0 for unusable input after telling the user and setting the focus, so callers just
// return. "12" gives 12; an empty field fails in toInt() and "0" fails the range test.
int TVersDatDlg::pruefeNummer()
{
    bool ok = false;
    const int nr = NummerEdit->text().trimmed().toInt(&ok);
    if (ok && nr > 0 && nr <= 32767)
        return nr;
    MsgDlg(kVersDatPositiveZahl, mtInformation, 0, mbOK);
    NummerEdit->setFocus();
    return 0;
}

// Three cases lead to the picker. A meeting not yet stored is stored first; one from an earlier
// session loses its old list after a question; a new one already stored in this session goes
// straight on and gets further participants.
void TVersDatDlg::TeilnehmerBtnClick()
{
    if (!m_unit)
        return;
    const int nr = pruefeNummer();
    if (nr == 0)
        return;
    db::Connection& conn = MainConnection();
    try {
        if (!m_gespeichert) {
            if (VersammlungsNummerVergeben(conn, ONR, nr)) {
                MsgDlg(QStringLiteral("Die Versammlungsnummer \"") + QString::number(nr) +
                           QStringLiteral("\" ist bereits vergeben. Bitte geben Sie eine neue an!"),
                       mtInformation, 0, mbOK);
                NummerEdit->setFocus();
                return;
            }
            try {
                // A unit of its own, so that a failed insert ends only this step; m_unit stays
                // open for another try with a different number.
                db::UnitOfWork schritt(conn);
                // The last argument is true here for a new record; OKBtnClick() passes false,
                // since the record exists by then.
                SchreibeVersammlung(conn, gelesen(nr), true);
                schritt.commit();
            } catch (const db::DbError& e) {
                // A lock conflict is treated like a duplicate key, as the other workstation's
                // insert may not be committed yet. Other errors go to the outer catch block.
                if (!e.isUniqueViolation() && !e.isLockConflict())
                    throw;
                // Another workstation created a meeting of this number since the check above.
                const int frei = NaechsteVersammlungsNummer(conn, ONR, nr + 1);
                MsgDlg(QStringLiteral("Die Versammlungsnummer \"") + QString::number(nr) +
                           QStringLiteral("\" wurde inzwischen an einem anderen Arbeitsplatz vergeben. Die nächste freie Nummer "
                                          "\"%1\" ist eingetragen.")
                               .arg(frei),
                       mtInformation, 0, mbOK);
                // The number is only proposed. Nothing is stored until the user clicks again, and
                // then it is checked anew.
                NummerEdit->setText(QString::number(frei));
                NummerEdit->setFocus();
                return;
            }
            // Set only after the commit. From now on VerNr names the record to which the
            // participants below are added.
            m_gespeichert = true;
            VerNr = nr;
            NummerEdit->setReadOnly(true);
            NummerEdit->setEnabled(false);
        } else if (!m_neu) {
            if (MsgDlg(QStringLiteral("Es existiert bereits eine Liste der Versammlungsteilnehmer. Wollen Sie die Liste löschen und "
                                      "neu anlegen? Die bereits angegeben Ergebnisse der Teilnehmer würde gelöscht werden. Liste löschen?"),
                       mtConfirmation, 0, mbYesNo) != mrYes)
                return;
            db::UnitOfWork schritt(conn);
            // The old list goes before the picker opens. Cancelling the picker does not bring it
            // back; the rollback in reject() does.
            TeilnehmerListeLoeschen(conn, ONR, VerNr);
            schritt.commit();
        }
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Versammlung konnte nicht gespeichert werden."), e);
        return;
    }

    TBEListeDlg picker(this);
    picker.Eigentuemer = true;
    picker.Titel = QStringLiteral("Versammlungsteilnehmer");
    // The picker is tied to the house of this meeting, so its panel for choosing one is hidden.
    picker.HausVorgabe = ONR;
    picker.HausPanel->hide();
    picker.SortPanel->hide();
    picker.SrcLabel->setText(QStringLiteral("Diese Einträge nicht auswählen"));
    picker.DstLabel->setText(QStringLiteral("Diese Einträge auswählen"));
    picker.DruckenBtn->setText(QStringLiteral("Auswahl"));
    if (picker.exec() != QDialog::Accepted)
        return;
    try {
        // The shares are worked out with the key selected in the box at this moment, which need
        // not be the stored one.
        const QList<TeilnehmerAnteil> owner =
            TeilnehmerAnteile(conn, ONR, KontenAusAuswahl(picker.Auswahl), SchluesselCBox->currentIndex() + 50);
        db::UnitOfWork schritt(conn);
        TeilnehmerHinzufuegen(conn, ONR, VerNr, owner);
        schritt.commit();
        // Reached only when the participants are committed to the step. For a new meeting this is
        // what lets OKBtnClick() save.
        m_speichernErlaubt = true;
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Teilnehmer konnten nicht gespeichert werden."), e);
    }
}

void TVersDatDlg::OKBtnClick()
{
    if (!m_unit)
        return;
    // This test also ensures that a new meeting already has its record, so the update below finds
    // one.
    if (m_neu && !m_speichernErlaubt) {
        MsgDlg(QStringLiteral("Klicken Sie auf die Schaltfläche \"Teilnehmer\" um Eigentümer in die Teilnehmerliste einzutragen."),
               mtInformation, 0, mbOK);
        return;
    }
    const int nr = pruefeNummer();
    if (nr == 0)
        return;
    db::Connection& conn = MainConnection();
    try {
        {
            // The block ends the inner unit before m_unit is committed.
            db::UnitOfWork schritt(conn);
            SchreibeVersammlung(conn, gelesen(nr), false);
            // m_neu is still true although "&Teilnehmer" has stored the record, so the standard
            // topics are created with the first save and not on later edits.
            if (m_neu)
                StandardThemenAnlegen(conn, ONR, nr);
            schritt.commit();
        }
        // Reported on m_unit and not on the inner unit, because its commit is the one that makes
        // the session's changes final.
        m_unit->hausGeaendert(ONR);
        m_unit->commit();
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Versammlung konnte nicht gespeichert werden."), e);
        // The dialog stays open with m_unit still set, so the user can try again or cancel.
        return;
    }
    // Without an open unit, the next show prepares the dialog afresh.
    m_unit.reset();
    // Written after the commit, so the caller never receives a meeting whose save failed.
    m_akt.ONR = ONR;
    m_akt.VERNR = nr;
    accept();
}

// Takes the same way as Esc and closing the window, which QDialog also sends to reject(), so the
// rollback is in one place.
void TVersDatDlg::CancelBtnClick()
{
    reject();
}

void TVersDatDlg::reject()
{
    // Undoes the meeting and participants stored by "&Teilnehmer" in this dialog.
    if (m_unit) {
        m_unit->rollback();
        m_unit.reset();
    }
    QDialog::reject();
}

} // namespace kovaro
