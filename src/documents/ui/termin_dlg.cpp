/*
 * Edits one appointment and stores it. `InitNewTermin`, `LoadZeit` and `LoadSatz` each put a
 * record into `m_satz` and let `zeigeSatz` fill the controls from it. The document buttons change
 * `m_satz` directly, whereas the other inputs stay in their controls until `SpeichernClick`
 * gathers them in a `TerminEingabe`. Saving works on a copy inside one unit of work; the copy
 * replaces `m_satz` only after the commit, and a new appointment may then go to the desktop
 * calendar. `m_fuellt` silences the house handler during filling, and `m_neu` tells new records
 * from loaded ones.
 */
#include "documents/ui/termin_dlg.h"

#include "documents/nachweis_satz.h"
#include "documents/ui/doc_preview.h"
#include "documents/ui/nachweis_wahl_boxen.h"
#include "documents/ui/nw_dlg.h"
#include "documents/ui/termin_befehle.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/help.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/tvars.h"
#include "foundation/ui/datum_edit.h"
#include "foundation/ui/haus_ausw_dlg.h"
#include "foundation/ui/look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kovaro {

namespace {

const QString kTerminDlgSection = QStringLiteral("TTerminDlg");
const QString kTerminKeinDokument = QStringLiteral("[Noch kein Dokument zugeordnet]");

/// Selects entry 0 for NULL, else the entry with number `nr` (searched from entry 1), or none.
void terminWaehle(QComboBox* box, int nr, bool istNull)
{
    // Blocks the box's signals, so that selecting a house from the record does not set off
    // `hausGewaehlt`.
    const QSignalBlocker sperre(box);
    if (istNull) {
        box->setCurrentIndex(0);
        return;
    }
    int gefunden = -1;
    for (int i = 1; i < box->count(); ++i)
        if (box->itemData(i).toInt() == nr) {
            gefunden = i;
            break;
        }
    // Index -1 shows an empty box for a number the list lacks, which keeps it apart from entry 0,
    // the one for NULL.
    box->setCurrentIndex(gefunden);
}


// Tries the formats in turn and takes the first that fits. "9:30" is read by "h:mm", while "0930"
// fails the three formats with a colon and becomes 09:30 through "hhmm".
QTime zeitAusText(const QString& text)
{
    for (const char* f : {"hh:mm", "h:mm", "hh:mm:ss", "hhmm"}) {
        const QTime t = QTime::fromString(text.trimmed(), QString::fromLatin1(f));
        if (t.isValid())
            return t;
    }
    // An invalid time tells the save that the text was empty or unreadable.
    return {};
}

} // namespace

// Builds and connects the controls but loads no record; one of the three loading methods has to
// follow before the dialog is of use. `gnr` is kept for `InitNewTermin`, which passes it on to the
// new record.
TTerminDlg::TTerminDlg(const NwAuswahlListen& listen, std::optional<int> gnr, QWidget* parent)
    : QDialog(parent), m_listen(listen), m_gnr(gnr)
{
    setObjectName(QStringLiteral("TTerminDlg"));
    setWindowTitle(QStringLiteral("Termin"));
    auto* root = new QVBoxLayout(this);

    auto* dokBox = new QGroupBox(QStringLiteral("Ausgewähltes Dokument"), this);
    auto* dl = new QHBoxLayout(dokBox);
    DokumentEdit = new QLineEdit(QStringLiteral("[Kein Dokument ausgewählt]"), dokBox);
    DokumentEdit->setObjectName(QStringLiteral("DokumentEdit"));
    // Read-only because the field shows just the file name; the full path is in `m_satz` and
    // changes through the buttons.
    DokumentEdit->setReadOnly(true);
    NeuAuswaehlenBtn = new QPushButton(QStringLiteral("&Neu auswählen"), dokBox);
    NeuAuswaehlenBtn->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    NeuAuswaehlenBtn->setToolTip(QStringLiteral("Dokument (PDF, DOC, XLS etc.) diesem Nachweis zuordnen"));
    EntfernenBtn = new QPushButton(QStringLiteral("&Entfernen"), dokBox);
    EntfernenBtn->setShortcut(QKeySequence(QStringLiteral("Ctrl+E")));
    EntfernenBtn->setToolTip(QStringLiteral("Zuordnung zum Dokument entfernen"));
    VorschauBtn = new QPushButton(QStringLiteral("&Vorschau"), dokBox);
    VorschauBtn->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    dl->addWidget(DokumentEdit, 1);
    dl->addWidget(NeuAuswaehlenBtn);
    dl->addWidget(EntfernenBtn);
    dl->addWidget(VorschauBtn);
    root->addWidget(dokBox);
    connect(NeuAuswaehlenBtn, &QPushButton::clicked, this, &TTerminDlg::NeuAuswaehlenClick);
    connect(EntfernenBtn, &QPushButton::clicked, this, &TTerminDlg::EntfernenClick);
    connect(VorschauBtn, &QPushButton::clicked, this, &TTerminDlg::VorschauClick);

    auto* termin = new QGroupBox(QStringLiteral("Termin"), this);
    auto* form = new QFormLayout(termin);
    auto* datumZeile = new QHBoxLayout;
    TDatumEdit* datum = NeuesDatumsfeld(termin, QStringLiteral("DatumEdit"));
    // Lets the user leave the date empty. The weekday label and the save both read the field's
    // minimum date as "no date".
    datum->LeerErlauben(QDate(1899, 12, 31));
    DatumEdit = datum;
    WotagLabel = new QLabel(termin);
    WotagLabel->setMinimumWidth(24);
    ZeitCBox = new QComboBox(termin);
    ZeitCBox->setObjectName(QStringLiteral("ZeitCBox"));
    ZeitCBox->setEditable(true);
    // Other times may be typed, but Enter does not add them to the list.
    ZeitCBox->setInsertPolicy(QComboBox::NoInsert);
    // Offers half-hour steps from 07:00 to 18:30, both included, which makes 24 entries. The break
    // ends the loop right after the last one.
    for (QTime t(7, 0); t <= QTime(18, 30) && t.isValid(); t = t.addSecs(1800)) {
        ZeitCBox->addItem(t.toString(QStringLiteral("hh:mm")));
        if (t == QTime(18, 30))
            break;
    }
    ErledigtCheck = new QCheckBox(QStringLiteral("Erledigt"), termin);
    ErledigtCheck->setObjectName(QStringLiteral("ErledigtCheck"));
    datumZeile->addWidget(DatumEdit);
    datumZeile->addWidget(WotagLabel);
    datumZeile->addSpacing(16);
    datumZeile->addWidget(new QLabel(QStringLiteral("Zeit:"), termin));
    datumZeile->addWidget(ZeitCBox);
    datumZeile->addSpacing(16);
    datumZeile->addWidget(ErledigtCheck);
    datumZeile->addStretch();
    form->addRow(QStringLiteral("Datum:"), datumZeile);
    connect(DatumEdit, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        // An empty date is passed as an invalid QDate instead of the placeholder day, whose
        // weekday would mean nothing.
        WotagLabel->setText(DeutscherWochentag(d == DatumEdit->minimumDate() ? QDate() : d));
    });
    BetreffEdit = new QLineEdit(termin);
    BetreffEdit->setObjectName(QStringLiteral("BetreffEdit"));
    BetreffEdit->setMaxLength(80);
    form->addRow(QStringLiteral("Betreff:"), BetreffEdit);
    BearbCBox = new QComboBox(termin);
    BearbCBox->setObjectName(QStringLiteral("BearbCBox"));
    BearbCBox->setEditable(true);
    BearbCBox->setInsertPolicy(QComboBox::NoInsert);
    // Runs when the field is left or Enter is pressed, not on each keystroke, so a half-typed name
    // is not touched.
    connect(BearbCBox->lineEdit(), &QLineEdit::editingFinished, this, [this] { bearbeiterVerlassen(); });
    form->addRow(QStringLiteral("Bearbeiter:"), BearbCBox);
    BemerkungEdit = new QPlainTextEdit(termin);
    BemerkungEdit->setObjectName(QStringLiteral("BemerkungEdit"));
    form->addRow(QStringLiteral("Bemerkung:"), BemerkungEdit);
    root->addWidget(termin, 1);

    auto* zuordnung = new QGroupBox(QStringLiteral("Zugeordnet zu:"), this);
    auto* zg = new QGridLayout(zuordnung);
    // The three radio buttons share one parent, which makes them exclude each other without a
    // button group.
    ObjektRadio = new QRadioButton(QStringLiteral("Objekt"), zuordnung);
    EigentuemerRadio = new QRadioButton(QStringLiteral("Eigentümer"), zuordnung);
    KontaktRadio = new QRadioButton(QStringLiteral("Kontakt"), zuordnung);
    HausCBox = new QComboBox(zuordnung);
    HausCBox->setObjectName(QStringLiteral("HausCBox"));
    HausAuswBtn = new QPushButton(QStringLiteral("..."), zuordnung);
    HausAuswBtn->setToolTip(QStringLiteral("Erweiterte Haus-Auswahl"));
    HausAuswBtn->setFixedWidth(32);
    EinheitCBox = new QComboBox(zuordnung);
    EinheitCBox->setObjectName(QStringLiteral("EinheitCBox"));
    EigCBox = new QComboBox(zuordnung);
    EigCBox->setObjectName(QStringLiteral("EigCBox"));
    KontaktCBox = new QComboBox(zuordnung);
    KontaktCBox->setObjectName(QStringLiteral("KontaktCBox"));
    // Keeps long house or contact names from widening the dialog.
    for (QComboBox* b : {HausCBox, EinheitCBox, EigCBox, KontaktCBox})
        b->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    zg->addWidget(ObjektRadio, 0, 0);
    zg->addWidget(HausCBox, 0, 1);
    zg->addWidget(HausAuswBtn, 0, 2);
    zg->addWidget(new QLabel(QStringLiteral("Einheit:"), zuordnung), 1, 0, Qt::AlignRight);
    zg->addWidget(EinheitCBox, 1, 1, 1, 2);
    zg->addWidget(EigentuemerRadio, 2, 0);
    zg->addWidget(EigCBox, 2, 1, 1, 2);
    zg->addWidget(KontaktRadio, 3, 0);
    zg->addWidget(KontaktCBox, 3, 1, 1, 2);
    zg->setColumnStretch(1, 1);
    root->addWidget(zuordnung);
    connect(HausCBox, &QComboBox::currentIndexChanged, this, [this] { hausGewaehlt(); });
    connect(HausAuswBtn, &QPushButton::clicked, this, [this] { PickHausForCombo(HausCBox); });

    auto* knoepfe = new QHBoxLayout;
    auto* hilfe = new QPushButton(QStringLiteral("&Hilfe"), this);
    hilfe->setShortcut(QKeySequence(Qt::Key_F1));
    connect(hilfe, &QPushButton::clicked, this, [] { showHelpTopic(95); });
    auto* speichern = new QPushButton(QStringLiteral("&Speichern"), this);
    speichern->setObjectName(QStringLiteral("SpeichernBtn"));
    speichern->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    speichern->setToolTip(QStringLiteral("Datensatz speichern"));
    speichern->setDefault(true);
    auto* abbruch = new QPushButton(QStringLiteral("&Abbruch"), this);
    abbruch->setObjectName(QStringLiteral("AbbruchBtn"));
    abbruch->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    abbruch->setToolTip(QStringLiteral("Änderungen nicht speichern und schließen"));
    connect(speichern, &QPushButton::clicked, this, &TTerminDlg::SpeichernClick);
    connect(abbruch, &QPushButton::clicked, this, [this] { done(mrCancel); });
    knoepfe->addWidget(hilfe);
    knoepfe->addStretch();
    knoepfe->addWidget(speichern);
    knoepfe->addWidget(abbruch);
    root->addLayout(knoepfe);

    // Editable boxes are given by their line edit, since that is where the keys arrive.
    // `BemerkungEdit` is left out because Enter has to start a new line there.
    for (QWidget* w : std::initializer_list<QWidget*>{DatumEdit, ZeitCBox->lineEdit(), ErledigtCheck, BetreffEdit,
                                                       BearbCBox->lineEdit(), HausCBox, EinheitCBox, EigCBox, KontaktCBox})
        InstallEnterToNextControl(w);

    setMinimumSize(640, 560);
    ApplyLookAndFeel(this);
    // Comes last, so that the stored position and size apply to the finished layout; the
    // destructor saves them under the same section.
    RestoreFormBounds(kTerminDlgSection, this);
}

TTerminDlg::~TTerminDlg()
{
    SaveFormBounds(kTerminDlgSection, this);
}

// --- Record ---------------------------------------------------------------------------------------

void TTerminDlg::InitNewTermin()
{
    // Translates a list position into a record number. Entry 0 stands for "no choice", so in a
    // list of three entries index 2 gives the number of the last one, while 0 and 3 give -1.
    const auto nummer = [](const QList<NachweisWahl>& liste, int index) {
        return index > 0 && index < liste.size() ? liste[index].nr : -1;
    };
    const int haus = nummer(m_listen.haeuser, m_listen.haus);
    // A unit number has a meaning only within its house, so without a house the unit is passed as
    // -1 too.
    m_satz = TerminSatz::neu(MainConnection(), m_listen.modus, haus, haus >= 0 ? nummer(m_listen.einheiten, m_listen.einheit) : -1,
                             nummer(m_listen.eigentuemer, m_listen.eig), nummer(m_listen.kontakte, m_listen.kontakt), m_gnr);
    // Makes `SpeichernClick` consider a copy for the calendar.
    m_neu = true;
    zeigeSatz();
}

bool TTerminDlg::LoadZeit(int nr)
{
    m_satz = TerminSatz::laden(MainConnection(), nr);
    m_neu = false;
    // On false the controls were not filled and `m_satz` is empty, so the caller must not show the
    // dialog.
    if (m_satz.leer())
        return false;
    zeigeSatz();
    return true;
}

void TTerminDlg::LoadSatz(const TerminSatz& satz)
{
    m_satz = satz;
    // The record already exists, so saving it hands nothing to the calendar.
    m_neu = false;
    zeigeSatz();
}

void TTerminDlg::zeigeSatz()
{
    // While this is set `hausGewaehlt` returns at once, so filling the house box does not load
    // units for a house that is about to change.
    m_fuellt = true;
    m_linke = x();
    // A record without a date or time is offered today and the current time. These are only in the
    // controls and reach the record through a save.
    const QDate datum = m_satz.datum().isValid() ? m_satz.datum() : QDate::currentDate();
    DatumEdit->setDate(datum);
    // Set directly, because `dateChanged` does not fire when the field already holds this date.
    WotagLabel->setText(DeutscherWochentag(datum));
    const QTime zeit = m_satz.zeit().isValid() ? m_satz.zeit() : QTime::currentTime();
    ZeitCBox->setEditText(zeit.toString(QStringLiteral("hh:mm")));
    ErledigtCheck->setChecked(m_satz.text(QStringLiteral("ERLEDIGT")) == QLatin1String("J"));
    BetreffEdit->setText(m_satz.text(QStringLiteral("BETREFF")));
    BemerkungEdit->setPlainText(m_satz.text(QStringLiteral("BEMERKUNG")));

    // The boxes are first filled with the opener's lists and preselection; the record's own values
    // then replace the selection.
    NachweisWahlFuellen(HausCBox, m_listen.haeuser, m_listen.haus);
    NachweisWahlFuellen(EigCBox, m_listen.eigentuemer, m_listen.eig);
    NachweisWahlFuellen(KontaktCBox, m_listen.kontakte, m_listen.kontakt);
    BearbeiterFuellen(BearbCBox, m_listen.bearbeiter);
    // NULL is tested on the raw value, because the plain int from `zahl` cannot express it.
    const bool objektNull = db::isNull(m_satz.werte().value(QStringLiteral("OBJEKT")));
    terminWaehle(HausCBox, m_satz.zahl(QStringLiteral("OBJEKT")), objektNull);
    QList<int> konten;
    // Depends on the house selected just above, so the order matters. `konten` is needed for the
    // call but not used afterwards.
    TNWDlg::FillEinheiten(EinheitCBox, hausNr(), konten);
    if (HausCBox->currentIndex() < 0) {
        // A house the opener does not list: no house and no units.
        EinheitCBox->clear();
    } else {
        terminWaehle(EinheitCBox, m_satz.zahl(QStringLiteral("KNR")),
                     db::isNull(m_satz.werte().value(QStringLiteral("KNR"))));
    }
    terminWaehle(EigCBox, m_satz.zahl(QStringLiteral("EIG")), db::isNull(m_satz.werte().value(QStringLiteral("EIG"))));
    terminWaehle(KontaktCBox, m_satz.zahl(QStringLiteral("LIEF")),
                 db::isNull(m_satz.werte().value(QStringLiteral("LIEF"))));
    const QString bearbeiter = m_satz.text(QStringLiteral("BEARBEITER"));
    // An empty name selects entry 0. `findText` gives -1 for a name missing from the list, and the
    // text is then cleared.
    BearbCBox->setCurrentIndex(bearbeiter.isEmpty() ? 0 : BearbCBox->findText(bearbeiter, Qt::MatchExactly));
    if (!bearbeiter.isEmpty() && BearbCBox->currentIndex() < 0)
        BearbCBox->setEditText(QString());
    switch (m_satz.zuordnung()) {
    case NachweisZuordnung::Eigentuemer: EigentuemerRadio->setChecked(true); break;
    case NachweisZuordnung::Kontakt: KontaktRadio->setChecked(true); break;
    case NachweisZuordnung::ObjektEinheit: ObjektRadio->setChecked(true); break;
    }
    // From here on a change of house by the user reloads the units.
    m_fuellt = false;
    dokumentAnzeigen();
    BetreffEdit->setFocus();
}

int TTerminDlg::hausNr() const
{
    return NachweisWahlNummer(HausCBox);
}

void TTerminDlg::hausGewaehlt()
{
    if (m_fuellt)
        return;
    QList<int> konten;
    // The units shown so far belong to the previous house, so the box is filled anew.
    TNWDlg::FillEinheiten(EinheitCBox, hausNr(), konten);
}

void TTerminDlg::bearbeiterVerlassen()
{
    BearbeiterUebernehmen(BearbCBox);
}

// --- Document -------------------------------------------------------------------------------------

void TTerminDlg::dokumentAnzeigen()
{
    const QString dokument = m_satz.text(QStringLiteral("DOKUMENT"));
    DokumentEdit->setText(dokument.isEmpty() ? kTerminKeinDokument : QFileInfo(dokument).fileName());
    // Removing and previewing make sense only with a document, so both buttons follow the record.
    EntfernenBtn->setEnabled(!dokument.isEmpty());
    VorschauBtn->setEnabled(!dokument.isEmpty());
}

void TTerminDlg::NeuAuswaehlenClick()
{
    const QString jetzt = m_satz.text(QStringLiteral("DOKUMENT"));
    // Starts in the folder of the current document, or in the archive folder when there is none.
    const QString start = !jetzt.isEmpty() ? QFileInfo(jetzt).absolutePath() : NachweisPfad;
    // Equals one entry of the filter list word for word, which is how Qt preselects PDF files.
    QString filter = QStringLiteral("PDF-Dateien (*.pdf) (*.pdf)");
    // A set `DateiWaehlen` takes the place of the file dialog and gets the same start folder.
    const QString pfad = DateiWaehlen ? DateiWaehlen(start)
                                      : QFileDialog::getOpenFileName(
                                            this, QString(), start,
                                            QStringLiteral("Dokumente (*.doc, *.docx) (*.doc *.docx);;Bilddateien (*.bmp, "
                                                           "*.jpg) (*.bmp *.jpg);;Excel Arbeitsblätter (*.xls, *.xlsx) "
                                                           "(*.xls *.xlsx);;PDF-Dateien (*.pdf) (*.pdf);;Alle Dateien "
                                                           "(*.*) (*)"),
                                            &filter);
    // Cancelling the choice yields an empty path and leaves the assignment as it was.
    if (pfad.isEmpty())
        return;
    const QFileInfo info(pfad);
    m_satz.set(QStringLiteral("DOKUMENT"), db::DbValue(info.absoluteFilePath()));
    // The file's modification date always goes with the path. Both are changed only in `m_satz`,
    // so cancelling the dialog drops them.
    m_satz.set(QStringLiteral("GEAENDERT"), db::DbValue(info.lastModified().date()));
    dokumentAnzeigen();
}

void TTerminDlg::EntfernenClick()
{
    // Clears the assignment in the record, path and date together; the file on disk is not
    // touched.
    m_satz.set(QStringLiteral("DOKUMENT"), db::DbValue());
    m_satz.set(QStringLiteral("GEAENDERT"), db::DbValue());
    dokumentAnzeigen();
}

void TTerminDlg::VorschauClick()
{
    const QString dokument = m_satz.text(QStringLiteral("DOKUMENT"));
    if (dokument.isEmpty()) {
        MsgDlg(QStringLiteral("Wählen Sie zuerst ein Dokument aus."), mtInformation, 0, mbOK);
        return;
    }
    // False for a missing file and also for a path that has become a folder.
    if (!QFileInfo(dokument).isFile()) {
        MsgDlg(QStringLiteral("Das Dokument wurde verschoben oder entfernt. Wählen Sie ein neues Dokument aus."),
               mtInformation, 0, mbOK);
        return;
    }
    // Created on first use and kept for later previews; as its parent, the dialog deletes it.
    if (!m_vorschau)
        m_vorschau = new TDocPreview(iniPath(ini::KovaIni), this);
    // Must come before `m_linke` is set: with the preview open the dialog already stands at 10,
    // and its earlier left edge would be lost.
    if (m_vorschau->isVisible())
        return;
    m_linke = x();
    // Moves the dialog to the left to make room. On a screen 1920 wide, a dialog of 640 leaves
    // 1920 - 640 - 10 = 1270 for the preview.
    move(10, y());
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const int breite = s ? s->geometry().width() : 1024;
    m_vorschau->Datei = dokument;
    m_vorschau->Breite = breite - width() - 10;
    // `m_linke` still holds the left edge from before the move.
    m_vorschau->ShowNextTo(this, m_linke, y());
}

// --- Saving ---------------------------------------------------------------------------------------

void TTerminDlg::SpeichernClick()
{
    TerminEingabe e;
    // Turns the placeholder for an empty field back into an invalid date.
    e.datum = DatumEdit->date() == DatumEdit->minimumDate() ? QDate() : DatumEdit->date();
    e.zeit = zeitAusText(ZeitCBox->currentText());
    e.erledigt = ErledigtCheck->isChecked();
    e.betreff = BetreffEdit->text();
    e.bemerkung = BemerkungEdit->toPlainText();
    e.bearbeiter = BearbCBox->currentText();
    // The radio button alone decides the kind of assignment. Choosing an entry in a box does not
    // switch it, and the numbers of all boxes are passed on regardless.
    e.art = EigentuemerRadio->isChecked() ? NachweisZuordnung::Eigentuemer
            : KontaktRadio->isChecked()   ? NachweisZuordnung::Kontakt
                                          : NachweisZuordnung::ObjektEinheit;
    e.onr = hausNr();
    // Without a house a unit number would refer to nothing, so -1 is passed.
    e.knr = e.onr >= 0 ? NachweisWahlNummer(EinheitCBox) : -1;
    e.eig = NachweisWahlNummer(EigCBox);
    e.lief = NachweisWahlNummer(KontaktCBox);
    // Read from the record, because `DokumentEdit` shows only the file name or a placeholder text.
    e.dokument = m_satz.text(QStringLiteral("DOKUMENT"));
    e.geaendert = m_satz.datum(QStringLiteral("GEAENDERT"));
    // The dialog keeps its record as it was until the row is committed.
    TerminSatz gespeichert = m_satz;
    db::UnitOfWork einheit(MainConnection());
    const TerminSpeichernErgebnis r = TerminSpeichern(MainConnection(), gespeichert, e);
    // On failure the dialog stays open with the user's input, and `m_satz` is unchanged because
    // only the copy was passed to the save.
    if (!r.ok()) {
        einheit.rollback();
        MsgDlg(r.meldung, r.typ, 0, mbOK);
        // The focus is set after the message has closed and leads to the field that the result
        // names.
        switch (r.fokus) {
        case TerminFokus::Datum: DatumEdit->setFocus(); break;
        case TerminFokus::Haus: HausCBox->setFocus(); break;
        case TerminFokus::Kontakt: KontaktCBox->setFocus(); break;
        case TerminFokus::Eigentuemer: EigCBox->setFocus(); break;
        case TerminFokus::Keiner: break;
        }
        return;
    }
    // The row is stored before the hand-off: a failing calendar leaves it as it is.
    einheit.commit();
    // Taken over before the calendar copy, which reads its values from `m_satz`.
    m_satz = gespeichert;
    // Only a newly created appointment is handed over; saving a loaded one again would otherwise
    // add a further calendar entry.
    if (m_neu && Vars && Vars->TermineOutlook)
        kalenderKopie();
    done(mrOk);
}

void TTerminDlg::kalenderKopie()
{
    TerminKalenderTexte texte;
    const int objekt = m_satz.zahl(QStringLiteral("OBJEKT"));
    const int knr = m_satz.zahl(QStringLiteral("KNR"));
    // The unit's label is looked up within its house, so it is requested only when both numbers
    // are present. Otherwise the texts stay empty.
    if (objekt > 0 && Vars) {
        Vars->HausCaption(objekt, false, texte.hausCaption);
        if (knr > 0)
            Vars->GetKontoBez(objekt, knr, texte.einheitBez);
    }
    // No date and time are passed here, unlike in `NachweisInTerminBefehl`, where the user has
    // just entered them.
    const KalenderTermin t = TerminKalenderEintrag(MainConnection(), m_satz.werte(), texte, false);
    (void)KalenderUebergeben(t);
}

// Saving, cancelling and Escape all end here, which makes it the one place to hide the preview. As
// a window of its own it could otherwise stay on screen after the dialog.
void TTerminDlg::done(int r)
{
    if (m_vorschau)
        m_vorschau->hide();
    QDialog::done(r);
}

} // namespace kovaro
