/*
 * Composes an e-mail with subject, text, recipients and attachments, and manages the stored
 * templates for it. Vorbereiten must run before the dialog is shown, since it sets m_art, on which
 * template list, INI key and placeholders depend; Execute does both. The text lives in m_text,
 * which the editor only displays, so templates are loaded into and saved from that document.
 * m_stand and m_standNr describe the template row last loaded or saved here and let
 * VorlageSpeichern notice a change made elsewhere. OKBtnClick turns the recipient lines into
 * addresses.
 */
#include "documents/ui/email_daten_dlg.h"

#include "documents/tx_blob.h"
#include "documents/ui/tx_editor.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/ini_file.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTextCursor>
#include <QVBoxLayout>

namespace kovaro {

namespace {

const QString kMailSection = QStringLiteral("Voreinstellungen");

QPushButton* knopf(QWidget* parent, QHBoxLayout* row, const QString& text, const QString& name)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    row->addWidget(b);
    return b;
}

} // namespace

// The values are assigned by position, so their order must match the fields of EMailAbsender.
// Without Vars a default sender is returned.
EMailAbsender EMailAbsenderAusVars()
{
    if (!Vars)
        return {};
    return {Vars->EMailMoeglich, Vars->VerwName, Vars->VerwFirma, Vars->VerwMail};
}

TEMailDatenDlg::TEMailDatenDlg(db::Connection& conn, const EMailAbsender& absender, const QString& ini, QWidget* parent)
    : TVersandDatenDlg(conn, QStringLiteral("TEMailDatenDlg"), ini, kMailSection, QStringLiteral("EMAILSEND_ARCHIV"), parent),
      m_conn(conn)
{
    setWindowTitle(QStringLiteral("E-Mail"));
    auto* root = new QVBoxLayout(this);

    // Templates, placeholders and editing commands.
    auto* befehle = new QHBoxLayout;
    befehle->addWidget(new QLabel(QStringLiteral("Vorlagen:"), this));
    CBoxVorlagen = new QComboBox(this);
    CBoxVorlagen->setObjectName(QStringLiteral("CBoxVorlagen"));
    CBoxVorlagen->setMinimumWidth(160);
    befehle->addWidget(CBoxVorlagen);
    QPushButton* speichern = knopf(this, befehle, QStringLiteral("Vorlage speichern"), QStringLiteral("VorlageSpeichernBtn"));
    QPushButton* loeschenV = knopf(this, befehle, QStringLiteral("Vorlage löschen"), QStringLiteral("VorlageLoeschenBtn"));
    befehle->addSpacing(12);
    befehle->addWidget(new QLabel(QStringLiteral("Platzhalter einfügen:"), this));
    QPushButton* anrede = knopf(this, befehle, QStringLiteral("Briefanrede"), QStringLiteral("BriefanredeBtn"));
    QPushButton* name = knopf(this, befehle, QStringLiteral("Name"), QStringLiteral("NameBtn"));
    befehle->addStretch();
    root->addLayout(befehle);
    auto* bearbeiten = new QHBoxLayout;
    QPushButton* loeschen = knopf(this, bearbeiten, QStringLiteral("Löschen"), QStringLiteral("LoeschenBtn"));
    QPushButton* einfuegen = knopf(this, bearbeiten, QStringLiteral("Einfügen"), QStringLiteral("EinfuegenBtn"));
    QPushButton* ausschneiden = knopf(this, bearbeiten, QStringLiteral("Ausschneiden"), QStringLiteral("AusschneidenBtn"));
    QPushButton* kopieren = knopf(this, bearbeiten, QStringLiteral("Kopieren"), QStringLiteral("KopierenBtn"));
    QPushButton* alles = knopf(this, bearbeiten, QStringLiteral("Alles markieren"), QStringLiteral("AllesMarkierenBtn"));
    bearbeiten->addStretch();
    root->addLayout(bearbeiten);

    auto* kopf = new QGridLayout;
    kopf->addWidget(new QLabel(QStringLiteral("Absender:"), this), 0, 0);
    CBoxAbsender = new QComboBox(this);
    CBoxAbsender->setObjectName(QStringLiteral("CBoxAbsender"));
    kopf->addWidget(CBoxAbsender, 0, 1);
    kopf->addWidget(new QLabel(QStringLiteral("Betreff:"), this), 1, 0);
    CBoxBetreff = new QComboBox(this);
    CBoxBetreff->setObjectName(QStringLiteral("CBoxBetreff"));
    CBoxBetreff->setEditable(true);
    CBoxBetreff->setInsertPolicy(QComboBox::InsertAlphabetically);
    kopf->addWidget(CBoxBetreff, 1, 1);
    kopf->setColumnStretch(1, 1);
    root->addLayout(kopf);

    root->addWidget(nachweisPanel());

    Teiler = new QSplitter(Qt::Vertical, this);
    TXEMail = new TxEditor(Teiler);
    TXEMail->setObjectName(QStringLiteral("TXEMail"));
    TXEMail->setDocument(&m_text);
    QGroupBox* box = empfaengerBox(QStringLiteral("EMail an folgende Empfänger senden:"), QStringLiteral("ListBoxEmails"), Teiler);
    // empfaengerBox has just filled m_liste; the public name can only be set after that call.
    ListBoxEmails = m_liste;
    // Adding both again fixes their order: the editor is part 0, the recipients part 1.
    // Vorbereiten relies on it when it sets the heights.
    Teiler->addWidget(TXEMail);
    Teiler->addWidget(box);
    Teiler->setStretchFactor(0, 1);
    root->addWidget(Teiler, 1);

    root->addLayout(anhangZeile(QStringLiteral("Vorschau"), false));
    root->addLayout(statusZeile());
    root->addLayout(knopfZeile(486));

    QTextEdit* edit = TXEMail->textEdit();
    connect(speichern, &QPushButton::clicked, this, &TEMailDatenDlg::VorlageSpeichern);
    connect(loeschenV, &QPushButton::clicked, this, &TEMailDatenDlg::VorlageLoeschen);
    // activated comes only from a choice by the user. Filling the box or setting its index in code
    // therefore does not load a template over the text being written.
    connect(CBoxVorlagen, &QComboBox::activated, this, &TEMailDatenDlg::VorlageWaehlen);
    connect(anrede, &QPushButton::clicked, this, [this] { PlatzhalterEinfuegen(true); });
    connect(name, &QPushButton::clicked, this, [this] { PlatzhalterEinfuegen(false); });
    // A placeholder under the cursor is removed as a whole if nothing is selected. Otherwise the
    // editor gets a Delete key press, so the button acts as the keyboard does.
    connect(loeschen, &QPushButton::clicked, this, [this, edit] {
        TxPart& text = m_text.Body();
        const QTextCursor c = edit->textCursor();
        const int feld = text.FieldAt(c.position());
        if (feld != 0 && !c.hasSelection()) {
            text.FieldDelete(feld);
            return;
        }
        const int laenge = int(c.selectedText().size());
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &del);
        // A selection that is as long after the key press as before was not deleted: with 12
        // characters selected and still 12 afterwards, the hint appears.
        if (laenge > 0 && edit->textCursor().selectedText().size() == laenge)
            MsgDlg(QStringLiteral("Ein Platzhalter befindet sich innerhalb des markierten Texts.\n"
                                  "Klicken Sie zuerst den Platzhalter an und löschen Sie diesen."),
                   mtInformation, 0, mbOK);
    });
    connect(einfuegen, &QPushButton::clicked, edit, &QTextEdit::paste);
    connect(ausschneiden, &QPushButton::clicked, edit, &QTextEdit::cut);
    connect(kopieren, &QPushButton::clicked, edit, &QTextEdit::copy);
    connect(alles, &QPushButton::clicked, edit, &QTextEdit::selectAll);
    // copyAvailable reports changes only, so the state for "nothing selected" has to be set by
    // hand at the start.
    ausschneiden->setEnabled(false);
    kopieren->setEnabled(false);
    connect(edit, &QTextEdit::copyAvailable, ausschneiden, &QWidget::setEnabled);
    connect(edit, &QTextEdit::copyAvailable, kopieren, &QWidget::setEnabled);
    // Kept as a replaceable function, so a caller can supply the name without the input box.
    // nullopt means cancelled; an empty name means confirmed without text, which VorlageSpeichern
    // treats differently.
    NameAbfrage = [this](const QString& vorschlag) -> std::optional<QString> {
        bool ok = false;
        const QString name = QInputDialog::getText(this, QStringLiteral("EMail Vorlage"), QStringLiteral("Name: "),
                                                   QLineEdit::Normal, vorschlag, &ok);
        if (!ok)
            return std::nullopt;
        return name;
    };

    CBoxBetreff->addItems(EmailBetreffe(conn));
    // No subject is preselected; the editable field starts empty although the list is filled.
    CBoxBetreff->setCurrentIndex(-1);
    // Without a set-up mail account the sender box stays empty, and OKBtnClick takes that as the
    // sign that sending is impossible.
    if (absender.emailMoeglich) {
        CBoxAbsender->addItem(EMailAbsenderZeile(absender.name, absender.firma, absender.mail));
        CBoxAbsender->setCurrentIndex(0);
    }
    fertigstellen();
}

TEMailDatenDlg::~TEMailDatenDlg() = default;

QString TEMailDatenDlg::Betreff() const
{
    return CBoxBetreff->currentText();
}

// The template last used is remembered separately for each kind of recipient: m_art 2 gives the
// key "EMAIL2". The result is only right once Vorbereiten has set m_art.
QString TEMailDatenDlg::vorlagenSchluessel() const
{
    return QStringLiteral("EMAIL%1").arg(m_art);
}

// m_vorlagen and the combo box are refilled together and share their indexes. A number that is not
// in the list, such as -1, leaves the box without a selection.
void TEMailDatenDlg::vorlagenListeLaden(int auswahlNr)
{
    m_vorlagen = EmailVorlagenListe(m_conn, m_art);
    CBoxVorlagen->clear();
    int auswahl = -1;
    for (int i = 0; i < m_vorlagen.size(); ++i) {
        CBoxVorlagen->addItem(m_vorlagen[i].name);
        if (m_vorlagen[i].nr == auswahlNr)
            auswahl = i;
    }
    CBoxVorlagen->setCurrentIndex(auswahl);
}

// Notes name, subject and text of the row as they now stand in the database, for the comparison in
// VorlageSpeichern.
void TEMailDatenDlg::standMerken(int nr)
{
    try {
        m_stand = db::SatzStand::lesen(m_conn, QStringLiteral("EMAILVORLAGEN"), QStringLiteral("NR"), db::DbValue(int64_t(nr)),
                                       {QStringLiteral("NAME"), QStringLiteral("BETREFF"), QStringLiteral("TEXT")});
        m_standNr = nr;
    } catch (const std::exception&) {
        // Not read: a later save of this template is not compared.
        m_stand = db::SatzStand();
        m_standNr = -1;
    }
}

void TEMailDatenDlg::vorlageLaden(int nr)
{
    // The number may come from the INI file and name a template deleted since; subject and text
    // then stay as they are.
    const std::optional<EmailVorlage> v = EmailVorlageLesen(m_conn, nr);
    if (!v)
        return;
    CBoxBetreff->setCurrentText(v->betreff);
    // Loading replaces the document's texts; the editor lets go of them first.
    TXEMail->setDocument(nullptr);
    LoadTxFromBlob(m_text, m_conn, kEmailVorlagenText, nr);
    TXEMail->setDocument(&m_text);
    // Follows the load, so the remembered state belongs to the template now in the editor.
    standMerken(nr);
    TXEMail->textEdit()->moveCursor(QTextCursor::Start);
}

void TEMailDatenDlg::Vorbereiten(int gruppe)
{
    // Comes first, because the INI key and the template list below are both built from m_art.
    m_art = EmailEmpfaengerArt(gruppe);
    IniFile ini(m_ini);
    // The stored template and the splitter height are restored in this branch. Once a template has
    // been restored or saved, later calls leave the text as it is and only put the cursor at its
    // start.
    if (m_ersteAnzeige) {
        const int nr = ini.ReadInteger(kMailSection, vorlagenSchluessel(), -1);
        if (nr != -1) {
            vorlageLaden(nr);
            vorlagenListeLaden(nr);
            m_ersteAnzeige = false;
        }
        // A stored height that leaves the text no room is left alone.
        const int hoehe = ini.ReadInteger(kMailSection, QStringLiteral("EMAILSEND_SPLITTER"), 200);
        if (hoehe >= 0 && hoehe < height() - 60) {
            const int gesamt = Teiler->sizes().value(0) + Teiler->sizes().value(1);
            // Before the first layout the splitter may have no sizes yet; the dialog's height then
            // serves as the base. With a stored 200 and a splitter total of 500 the parts become
            // 300 and 200; with no sizes and a height of 700 they become 500 and 200.
            const int basis = gesamt > hoehe ? gesamt : height();
            Teiler->setSizes({basis - hoehe, hoehe});
        }
        const int idx = archivAuswahl();
        // The index from the archive setting may lie outside the list now filled, so it is checked
        // against the count.
        if (idx >= 0 && idx < cxComboBoxArchiv->count())
            cxComboBoxArchiv->setCurrentIndex(idx);
        CBoxBetreff->setFocus();
    } else {
        TXEMail->textEdit()->setFocus();
        TXEMail->textEdit()->moveCursor(QTextCursor::Start);
    }
    anhaengeZeigen();
    // Stands after the template was loaded, so a subject given by the caller wins over the one of
    // the template.
    if (!BetreffVorgabe.isEmpty())
        CBoxBetreff->setCurrentText(BetreffVorgabe);
    if (empfaengerUebernehmen())
        TXEMail->textEdit()->setFont(QFont(QStringLiteral("Arial"), 10));
    // Runs last, since it counts the recipients and attachments taken over above.
    statusZeigen();
}

bool TEMailDatenDlg::Execute(int gruppe)
{
    Vorbereiten(gruppe);
    return exec() == QDialog::Accepted;
}

void TEMailDatenDlg::statusZeigen()
{
    LabelEmpfaenger->setText(QStringLiteral(" Empfänger: %1").arg(ListBoxEmails->count()));
    LabelAnhaenge->setText(QStringLiteral(" Anhänge: %1").arg(Anhaenge.size()));
}

// Inserts a salutation or name field at the cursor and puts the cursor behind it. The field is
// anchored in m_text, so the position in the editor is used directly as a position in the
// document.
void TEMailDatenDlg::PlatzhalterEinfuegen(bool briefanrede)
{
    TxPart& text = m_text.Body();
    QTextEdit* edit = TXEMail->textEdit();
    const int pos = edit->textCursor().position();
    const int feld = text.FieldAt(pos);
    // Directly before a field inserting is allowed, inside it is not: for a field starting at 10,
    // position 10 passes and position 14 is refused.
    if (feld != 0 && pos > text.FieldStart(feld)) {
        MsgDlg(QStringLiteral("Der Cursor befindet sich innerhalb eines Datenfeldes. Bitte zuerst das Datenfeld verlassen "
                              "(Pfeiltasten Links/rechts)."),
               mtInformation, 0, mbOK);
        return;
    }
    // The namespace picks the free function; the method of the same name would hide it.
    const int id = kovaro::PlatzhalterEinfuegen(text, pos, m_art, briefanrede);
    if (id == 0)
        return;
    QTextCursor c(&text.document());
    c.setPosition(text.FieldEnd(id));
    // The space gets a plain format, so typing continues behind the field and not with the format
    // of its surroundings.
    c.insertText(QStringLiteral(" "), QTextCharFormat());
    edit->setTextCursor(c);
    edit->setFocus();
}

void TEMailDatenDlg::VorlageWaehlen(int index)
{
    if (index < 0 || index >= m_vorlagen.size())
        return;
    const int nr = m_vorlagen[index].nr;
    vorlageLaden(nr);
    // Stored at once, so the choice also holds when the dialog is cancelled afterwards.
    IniFile(m_ini).WriteInteger(kMailSection, vorlagenSchluessel(), nr);
}

// Saves subject and text under a name asked from the user, replacing the template of that name if
// the list has one. Row and text are written in one unit of work, and the list, the INI entry and
// the remembered state are renewed only after the commit.
void TEMailDatenDlg::VorlageSpeichern()
{
    const int gewaehlt = CBoxVorlagen->currentIndex();
    const QString vorschlag = gewaehlt >= 0 && gewaehlt < m_vorlagen.size() ? m_vorlagen[gewaehlt].name
                                                                            : QStringLiteral("unbenannt");
    std::optional<QString> name = NameAbfrage ? NameAbfrage(vorschlag) : std::optional<QString>(vorschlag);
    if (!name)
        return; // nothing stored, the remembered template stays
    if (name->trimmed().isEmpty())
        name = QStringLiteral("unbenannt");
    // Stays empty if no name matches. The comparison is exact, including case and blanks, so
    // "brief" does not replace "Brief".
    std::optional<int> nr;
    for (const EmailVorlage& v : m_vorlagen)
        if (v.name == *name)
            nr = v.nr;
    // A template whose text could not be stored is not kept without it.
    db::UnitOfWork einheit(m_conn);
    // The template loaded here may have been saved by another window or workstation since: that is
    // not overwritten, the text stays to be saved under another name.
    if (nr && *nr == m_standNr) {
        // Starts as false, so a lock conflict during the check counts as a change made elsewhere:
        // the row is not written and the user is told. Other database errors are passed on.
        bool aktuell = false;
        try {
            aktuell = m_stand.nochAktuell(m_conn);
        } catch (const db::DbError& e) {
            if (!e.isLockConflict())
                throw;
        }
        if (!aktuell) {
            // Ended before the message, so that no open unit of work waits for the user's click.
            einheit.rollback();
            MsgDlg(QStringLiteral("Die E-Mail-Vorlage \"") + *name +
                       QStringLiteral("\" wurde inzwischen an einem anderen Arbeitsplatz oder in einem anderen Fenster geändert "
                                      "und wird nicht überschrieben. Ihr Text bleibt erhalten: Speichern Sie ihn unter einem "
                                      "anderen Namen."),
                   mtWarning, 0, mbOK);
            return;
        }
    }
    const int gespeichert = EmailVorlageSchreiben(m_conn, nr, *name, CBoxBetreff->currentText(), m_art);
    if (!SaveTxToBlob(m_text, m_conn, kEmailVorlagenText, gespeichert))
        return;
    einheit.commit();
    // Renews the remembered state; without it the next save from this window would take its own
    // change for someone else's.
    standMerken(gespeichert);
    vorlagenListeLaden(gespeichert);
    IniFile(m_ini).WriteInteger(kMailSection, vorlagenSchluessel(), gespeichert);
    // The saved text is now the current one; the next call of Vorbereiten must not load a template
    // over it.
    m_ersteAnzeige = false;
}

void TEMailDatenDlg::VorlageLoeschen()
{
    if (m_vorlagen.isEmpty()) {
        MsgDlg(QStringLiteral("Noch keine Vorlage gespeichert."), mtInformation, 0, mbOK);
        return;
    }
    const int i = CBoxVorlagen->currentIndex();
    if (i < 0 || i >= m_vorlagen.size()) {
        MsgDlg(QStringLiteral("Keine Vorlage ausgewählt."), mtInformation, 0, mbOK);
        return;
    }
    db::UnitOfWork einheit(m_conn);
    EmailVorlageLoeschen(m_conn, m_vorlagen[i].nr);
    einheit.commit();
    vorlagenListeLaden(-1);
    // Only the box moves to the first entry. Its template is not loaded, so the text and subject
    // in the dialog remain.
    if (!m_vorlagen.isEmpty())
        CBoxVorlagen->setCurrentIndex(0);
}

void TEMailDatenDlg::AnhangEntfernen()
{
    if (Anhaenge.isEmpty()) {
        MsgDlg(QStringLiteral("Löschen des Anhangs nicht möglich, da keine Anhänge hinzugefügt."), mtInformation, 0, mbOK);
        return;
    }
    const int i = cxComboBoxAnhaenge->currentIndex();
    if (i < 0 || i >= Anhaenge.size())
        return;
    // Position 0 counts as the generated attachment and needs a confirmation; the others go
    // without a question. After a removal the next one moves up to 0 and is then asked about as
    // well.
    if (i == 0 && MsgDlg(QStringLiteral("Möchten Sie den automatisch generierten Anhang (z.B. Serienbrief, Abrechnung) "
                                        "wirklich löschen?"),
                         mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    Anhaenge.removeAt(i);
    anhaengeZeigen();
    statusZeigen();
}

// Each check that fails returns with the dialog still open, and annehmen is reached only after the
// addresses are complete.
void TEMailDatenDlg::OKBtnClick()
{
    if (!ordnerPruefen())
        return;
    if (CBoxAbsender->count() == 0) {
        MsgDlg(QStringLiteral("Senden nicht möglich. Bitte auf Abbruch klicken und in den Stammdaten des Verwalters das "
                              "E-Mail Konto zum Versenden von E-Mails konfigurieren."),
               mtInformation, 0, mbOK);
        return;
    }
    // Emptied first, so a second click on OK does not list the same recipients twice.
    Adressen.clear();
    for (const QString& z : Empfaenger())
        Adressen << EMailAdresseAusZeile(z);
    annehmen();
}

} // namespace kovaro
