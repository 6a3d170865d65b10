/*
 * Implements two modal dialogs around archive records: one collects how the records of a document
 * run are filed, the other asks for the date and time of an appointment. In the first, the
 * constructor restores the last processor and folder from the ini file and the destructor writes
 * them back. Execute presets the texts and runs the dialog; WeiterClick validates and stores
 * folder number and file format, while the remaining results are read straight from the widgets.
 * The second validates nothing and leaves its edits to be read by the caller.
 */
#include "documents/ui/nachweis_exp_dlg.h"

#include "documents/nachweis_satz.h"
#include "foundation/ui/datum_edit.h"
#include "foundation/ini_file.h"
#include "foundation/messages.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/enter_weiter.h"
#include "foundation/ui/look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace kovaro {

namespace {

const QString kNwExpSection = QStringLiteral("VOREINSTELLUNGEN");

} // namespace

TNachweisExpDlg::TNachweisExpDlg(db::Connection& conn, const QStringList& bearbeiter, const QString& ini, QWidget* parent)
    : QDialog(parent), m_ini(ini)
{
    setObjectName(QStringLiteral("NachweisExpDlg"));
    setWindowTitle(QStringLiteral("Nachweis"));
    auto* root = new QVBoxLayout(this);
    UeberschriftLabel = new QLabel(this);
    UeberschriftLabel->setObjectName(QStringLiteral("UeberschriftLabel"));
    QFont bold = UeberschriftLabel->font();
    bold.setBold(true);
    UeberschriftLabel->setFont(bold);
    root->addWidget(UeberschriftLabel);

    auto* form = new QFormLayout;
    OrdnerCombo = new QComboBox(this);
    OrdnerCombo->setObjectName(QStringLiteral("OrdnerCombo"));
    form->addRow(QStringLiteral("Ordner:"), OrdnerCombo);

    m_formatPanel = new QWidget(this);
    auto* fp = new QHBoxLayout(m_formatPanel);
    fp->setContentsMargins(0, 0, 0, 0);
    FormatCombo = new QComboBox(m_formatPanel);
    FormatCombo->setObjectName(QStringLiteral("FormatCombo"));
    // The row order is tied to the number table in WeiterClick, so a new format needs an entry in
    // both places and a wider clamp there.
    FormatCombo->addItems({QStringLiteral(".DOC"), QStringLiteral(".DOCX"), QStringLiteral(".PDF")});
    // The list stands level with its caption, however many lines the note beside it takes.
    fp->addWidget(FormatCombo, 0, Qt::AlignTop);
    auto* fHinweis = new QLabel(QStringLiteral("Dokument wird in den Nachweisordner exportiert und dem Nachweis automatisch "
                                               "zugeordnet"),
                                m_formatPanel);
    fHinweis->setWordWrap(true);
    fp->addWidget(fHinweis, 1);
    form->addRow(QStringLiteral("Dateiformat:"), m_formatPanel);

    auto* datumZeile = new QHBoxLayout;
    DatumEdit = new TDatumEdit(this);
    DatumEdit->setObjectName(QStringLiteral("DatumEdit"));
    DatumEdit->setCalendarPopup(true);
    DatumEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    WochentagLabel = new QLabel(this);
    WochentagLabel->setObjectName(QStringLiteral("WochentagLabel"));
    datumZeile->addWidget(DatumEdit);
    datumZeile->addWidget(WochentagLabel);
    datumZeile->addStretch();
    form->addRow(QStringLiteral("Datum:"), datumZeile);

    BearbeiterCombo = new QComboBox(this);
    BearbeiterCombo->setObjectName(QStringLiteral("BearbeiterCombo"));
    BearbeiterCombo->setEditable(true);
    BearbeiterCombo->addItems(bearbeiter);
    form->addRow(QStringLiteral("Bearbeiter:"), BearbeiterCombo);
    BetreffEdit = new QLineEdit(this);
    BetreffEdit->setObjectName(QStringLiteral("BetreffEdit"));
    // The limit also cuts a longer subject that Execute presets.
    BetreffEdit->setMaxLength(80);
    form->addRow(QStringLiteral("Betreff:"), BetreffEdit);
    BemerkungEdit = new QPlainTextEdit(this);
    BemerkungEdit->setObjectName(QStringLiteral("BemerkungEdit"));
    BemerkungEdit->setTabChangesFocus(true);
    form->addRow(QStringLiteral("Bemerkung:"), BemerkungEdit);
    PortalCheck = new QCheckBox(QStringLiteral("Das Dokument im Internet veröffentlichen"), this);
    PortalCheck->setObjectName(QStringLiteral("PortalCheck"));
    // Hidden until a caller asks for it through setPortalSichtbar; Veroeffentlichen relies on this
    // state.
    PortalCheck->hide();
    form->addRow(QString(), PortalCheck);
    root->addLayout(form, 1);

    auto* buttons = new QHBoxLayout;
    AddHelpButton(this, buttons, 485);
    buttons->addStretch();
    QPushButton* weiter = AddDialogButton(this, buttons, QStringLiteral("&Weiter"), QStringLiteral("WeiterBtn"),
                                          QKeySequence(QStringLiteral("Ctrl+W")));
    AddCancelButton(this, buttons);
    root->addLayout(buttons);
    connect(weiter, &QPushButton::clicked, this, &TNachweisExpDlg::WeiterClick);
    connect(DatumEdit, &QDateEdit::dateChanged, this, [this](const QDate& d) { WochentagLabel->setText(DeutscherWochentag(d)); });
    // The multi-line note is left out, so Enter keeps its own meaning there.
    for (QWidget* w : {static_cast<QWidget*>(OrdnerCombo), static_cast<QWidget*>(FormatCombo), static_cast<QWidget*>(DatumEdit),
                       static_cast<QWidget*>(BearbeiterCombo), static_cast<QWidget*>(BetreffEdit)})
        EnterGehtWeiter(w);

    // dateChanged fires only on a change, so the weekday of the initial date has to be set once by
    // hand.
    WochentagLabel->setText(DeutscherWochentag(DatumEdit->date()));
    IniFile kova(m_ini);
    // The stored name is looked up in the current list, and an unknown one falls back to the first
    // row. A name typed freely into the combo is stored too, but comes back only if the list holds
    // it by then.
    const int b = bearbeiter.indexOf(kova.ReadString(kNwExpSection, QStringLiteral("NWEXP_BEARB"), QString()));
    BearbeiterCombo->setCurrentIndex(b >= 0 ? b : 0);
    // The prompt text is meant for row 0, which WeiterClick treats as no folder chosen. Each row
    // carries its folder number as item data.
    m_ordner = OrdnerAuswahlListe(conn, QStringLiteral("< bitte auswählen>"));
    for (const OrdnerWahl& o : m_ordner)
        OrdnerCombo->addItem(o.bez, o.nr);
    // What is stored is the row, not the folder number. A row outside the list falls back to 0: a
    // stored 7 with five rows selects the prompt again.
    const int idx = kova.ReadInteger(kNwExpSection, QStringLiteral("NWEXP_IDX"), 0);
    OrdnerCombo->setCurrentIndex(idx >= 0 && idx < OrdnerCombo->count() ? idx : 0);
    resize(560, 440);
    ApplyLookAndFeel(this);
    // Narrower, the note beside the format would wrap word by word into a tall column.
    setMinimumWidth(440);
    // The wrapped note needs more lines at the least width than at the width the layout assumed.
    KeepLayoutMinimum(this);
}

// Runs however the dialog was closed, so the choices are kept after a cancel as well. The combos
// can still be read here because Qt deletes child widgets only in the base destructor.
TNachweisExpDlg::~TNachweisExpDlg()
{
    IniFile kova(m_ini);
    kova.WriteString(kNwExpSection, QStringLiteral("NWEXP_BEARB"), BearbeiterCombo->currentText());
    kova.WriteInteger(kNwExpSection, QStringLiteral("NWEXP_IDX"), OrdnerCombo->currentIndex());
}

// Replaces subject and note on every call, whereas folder, format, date and processor stay as they
// were set before.
bool TNachweisExpDlg::Execute(const QString& betreff, const QString& bemerkung, int anzahl)
{
    UeberschriftLabel->setText(QStringLiteral("Nachweis für %1 ausgewählte Empfänger automatisch erzeugen").arg(anzahl));
    BetreffEdit->setText(betreff);
    BemerkungEdit->setPlainText(bemerkung);
    BetreffEdit->setFocus();
    return exec() == QDialog::Accepted;
}

void TNachweisExpDlg::WeiterClick()
{
    // A subject of blanks counts as empty, yet Betreff returns the text untrimmed.
    if (BetreffEdit->text().trimmed().isEmpty()) {
        MsgDlg(QStringLiteral("Bitte Betreff eingeben."), mtInformation, 0, mbOK);
        BetreffEdit->setFocus();
        return;
    }
    // Covers both the prompt in row 0 and the -1 of an empty combo.
    if (OrdnerCombo->currentIndex() <= 0) {
        MsgDlg(QStringLiteral("Bitte einen Ordner auswählen."), mtInformation, 0, mbOK);
        OrdnerCombo->setFocus();
        return;
    }
    OrdnerNr = OrdnerCombo->currentData().toInt();
    // Indexed by the format row: .DOC gives 9, .DOCX 13 and .PDF 12. The clamp turns a missing
    // selection, -1, into row 0 and so into 9, which is also the member's default.
    static const int formate[] = {9, 13, 12};
    DateiFormat = formate[std::clamp(FormatCombo->currentIndex(), 0, 2)];
    accept();
}

// These getters read the widgets live, so they need the dialog to exist still; OrdnerNr and
// DateiFormat, in contrast, change only when WeiterClick succeeds.
QString TNachweisExpDlg::FormatText() const { return FormatCombo->currentText(); }
QDate TNachweisExpDlg::Datum() const { return DatumEdit->date(); }
QString TNachweisExpDlg::Wochentag() const { return WochentagLabel->text(); }
QString TNachweisExpDlg::Betreff() const { return BetreffEdit->text(); }
QString TNachweisExpDlg::Bemerkung() const { return BemerkungEdit->toPlainText(); }
QString TNachweisExpDlg::Bearbeiter() const { return BearbeiterCombo->currentText(); }
// Tests isHidden and not isVisible because callers ask after the dialog has closed: by then no
// child is visible, but isHidden still tells whether the box itself was switched off. A tick in a
// hidden box does not count.
bool TNachweisExpDlg::Veroeffentlichen() const { return !PortalCheck->isHidden() && PortalCheck->isChecked(); }

void TNachweisExpDlg::setPortalSichtbar(bool on) { PortalCheck->setVisible(on); }

// Execute can still preset both fields, as read-only blocks only the user. The preset subject must
// then not be blank, since WeiterClick would refuse it and the user could not fill it in.
void TNachweisExpDlg::setTexteNurLesen(bool on)
{
    BetreffEdit->setReadOnly(on);
    BemerkungEdit->setReadOnly(on);
}

// Only the display changes: the combo keeps its row, so WeiterClick still derives DateiFormat from
// it. The form layout is no member and is therefore found through the panel it contains.
void TNachweisExpDlg::setFormatSichtbar(bool on)
{
    // The row goes with its caption: no "Dateiformat:" stands beside nothing.
    for (QFormLayout* form : findChildren<QFormLayout*>())
        if (form->indexOf(m_formatPanel) >= 0)
            form->setRowVisible(m_formatPanel, on);
}

// --- TNachweisInTerminDlg -----------------------------------------------------------------------------

TNachweisInTerminDlg::TNachweisInTerminDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NachweisInTerminDlg"));
    setWindowTitle(QStringLiteral("Nachweis als neuen Termin übernehmen"));
    auto* root = new QVBoxLayout(this);
    root->addWidget(new QLabel(QStringLiteral("Sie möchten folgenden Nachweis als Termin speichern:"), this));
    BetreffLabel = new QLabel(this);
    BetreffLabel->setObjectName(QStringLiteral("BetreffLabel"));
    // Subjects are free text; without this, one containing something like <b> could be taken for
    // rich text and lose those characters.
    BetreffLabel->setTextFormat(Qt::PlainText);
    QFont bold = BetreffLabel->font();
    bold.setBold(true);
    BetreffLabel->setFont(bold);
    root->addWidget(BetreffLabel);
    root->addSpacing(12);
    root->addWidget(new QLabel(QStringLiteral("Bitte geben Sie Datum und Uhrzeit des neuen Termins ein:"), this));
    auto* zeile = new QHBoxLayout;
    DatumEdit = new TDatumEdit(this);
    DatumEdit->setObjectName(QStringLiteral("DatumEdit"));
    DatumEdit->setCalendarPopup(true);
    DatumEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // Starts at the time the dialog is built, not the time it is shown.
    ZeitEdit = new QTimeEdit(QTime::currentTime(), this);
    ZeitEdit->setObjectName(QStringLiteral("ZeitEdit"));
    ZeitEdit->setDisplayFormat(QStringLiteral("HH:mm"));
    zeile->addWidget(DatumEdit);
    zeile->addWidget(ZeitEdit);
    zeile->addStretch();
    root->addLayout(zeile);
    root->addStretch();
    auto* buttons = new QHBoxLayout;
    AddHelpButton(this, buttons, 495);
    buttons->addStretch();
    QPushButton* speichern = AddDialogButton(this, buttons, QStringLiteral("&Speichern"), QStringLiteral("SpeichernBtn"));
    speichern->setDefault(true);
    QPushButton* abbruch = AddDialogButton(this, buttons, QStringLiteral("Abbruch"), QStringLiteral("AbbruchBtn"));
    root->addLayout(buttons);
    connect(speichern, &QPushButton::clicked, this, &QDialog::accept);
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
    // The preferred minimum of 551 by 377 shrinks on small screens so that the window still fits
    // with a margin. An available height of 400 gives min(377, 340) = 340. Without a screen, 1024
    // by 768 is assumed, which leaves the preferred size unchanged.
    const QSize bildschirm = screen() ? screen()->availableGeometry().size() : QSize(1024, 768);
    setMinimumSize(std::min(551, bildschirm.width() - 40), std::min(377, bildschirm.height() - 60));
    setMaximumSize(2048, 2048);
    resize(minimumSize());
    ApplyLookAndFeel(this);
}

void TNachweisInTerminDlg::setBetreff(const QString& betreff)
{
    // Only fills the label; the subject is shown for orientation and cannot be edited here.
    BetreffLabel->setText(betreff);
}

} // namespace kovaro
