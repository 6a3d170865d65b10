/*
 * Three small dialogs: entering a link, inserting a table and setting up the page. They share
 * helpers for the button row, for Enter in a list and for a minimum size that fits the screen. In
 * all three the OK button is wired to the dialog's own OkClick, which checks the input and alone
 * decides whether to accept. The link dialog leaves its result in its fields, while the other two
 * write straight into the editor or the document, and only on OK.
 */
#include "documents/ui/tx_seiten_dlgs.h"

#include "documents/dlg_units.h"
#include "documents/seiten_einrichtung.h"
#include "documents/tx_document.h"
#include "foundation/messages.h"
#include "foundation/ui/look.h"
#include "foundation/ui/titel_breite.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace kovaro {

namespace {

/// The smallest size of a dialog that can be made larger, smaller on a small screen.
QSize seitenDlgMindestens(QSize groesse)
{
    // Leaves 40 pixels of width and 60 of height free: 436 x 147 is kept on any screen with at
    // least 476 x 207 available.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize avail = screen->availableSize();
        groesse = groesse.boundedTo(QSize(avail.width() - 40, avail.height() - 60));
    }
    return groesse;
}

/// Enter in a list moves on to the next control instead of closing the dialog.
bool seitenDlgEnterInListe(QDialog* dlg, QKeyEvent* event)
{
    // To be called from the dialog's keyPressEvent, before QDialog handles the key, since QDialog
    // would click the default button on Enter.
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
           qobject_cast<QComboBox*>(dlg->focusWidget());
}

/// The dialog's button row: `ok` (the default button, its click left to the caller) and `abbruch`
/// closing with Cancel.
QDialogButtonBox* seitenDlgKnoepfe(QDialog* dlg, const QString& ok, const QString& abbruch, QPushButton** okKnopf)
{
    // The box's accepted signal stays unconnected on purpose of the callers: only their handler on
    // `okKnopf` may close with OK, so wrong input keeps the dialog open. `okKnopf` must not be
    // null.
    auto* buttons = new QDialogButtonBox(dlg);
    *okKnopf = buttons->addButton(ok, QDialogButtonBox::AcceptRole);
    (*okKnopf)->setDefault(true);
    buttons->addButton(abbruch, QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dlg, &QDialog::reject);
    return buttons;
}

} // namespace

// --- Link ------------------------------------------------------------------------------------------------

TtxHyperlinkDlg::TtxHyperlinkDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Link"));
    auto* form = new QFormLayout(this);
    TextEdit = new QLineEdit(this);
    LinkEdit = new QLineEdit(this);
    form->addRow(QStringLiteral("Text:"), TextEdit);
    form->addRow(QStringLiteral("Link auf:"), LinkEdit);
    auto* beispiel = new QLabel(QStringLiteral("z.B. ") + kTxLinkBeispiel, this);
    beispiel->setStyleSheet(QStringLiteral("color: navy;"));
    form->addRow(QString(), beispiel);
    QPushButton* ok = nullptr;
    form->addRow(seitenDlgKnoepfe(this, QStringLiteral("&OK"), QStringLiteral("&Abbruch"), &ok));
    connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
    setMinimumSize(seitenDlgMindestens(QSize(436, 147)));
    setMaximumSize(2048, 2048);
    ApplyLookAndFeel(this);
    TextEdit->setFocus();
}

// An empty message from TxLinkFehler means the input is valid. Otherwise the message is shown
// first, and the focus then goes to the field at fault.
void TtxHyperlinkDlg::OkClick()
{
    const QString fehler = TxLinkFehler(TextEdit->text(), LinkEdit->text());
    if (fehler.isEmpty()) {
        accept();
        return;
    }
    MsgDlg(fehler, mtInformation, 0, mbOK);
    (TxLinkFehlerImText(TextEdit->text()) ? TextEdit : LinkEdit)->setFocus();
}

// --- Table ----------------------------------------------------------------------------------------------

TtxInsertTabDlg::TtxInsertTabDlg(QTextEdit* editor, QWidget* parent) : QDialog(parent), m_editor(editor)
{
    setWindowTitle(QStringLiteral("Tabelle einfügen"));
    auto* form = new QFormLayout(this);
    Spalten = new QComboBox(this);
    Zeilen = new QComboBox(this);
    for (int i = 1; i <= 12; ++i)
        Spalten->addItem(QString::number(i));
    for (int i = 1; i <= 100; ++i)
        Zeilen->addItem(QString::number(i));
    for (QComboBox* box : {Spalten, Zeilen}) {
        // Counts can be typed as well as picked, so OkClick has to parse the text and cannot rely
        // on the selected entry.
        box->setEditable(true);
        box->setCurrentText(QStringLiteral("2"));
    }
    form->addRow(QStringLiteral("Spalten:"), Spalten);
    form->addRow(QStringLiteral("Zeilen:"), Zeilen);
    QPushButton* ok = nullptr;
    form->addRow(seitenDlgKnoepfe(this, QStringLiteral("&OK"), QStringLiteral("&Abbruch"), &ok));
    connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
    ApplyLookAndFeel(this);
    TitelRaumGeben(this);
}

void TtxInsertTabDlg::keyPressEvent(QKeyEvent* event)
{
    if (seitenDlgEnterInListe(this, event))
        focusNextChild();
    else
        QDialog::keyPressEvent(event);
}

void TtxInsertTabDlg::OkClick()
{
    bool okS = false, okZ = false;
    // Blanks around the number are accepted; an empty or non-numeric text leaves the flag false.
    const int spalten = Spalten->currentText().trimmed().toInt(&okS);
    const int zeilen = Zeilen->currentText().trimmed().toInt(&okZ);
    if (!okS || !okZ || spalten < 1 || zeilen < 1) {
        MsgDlg(QStringLiteral("'") + (okS ? Zeilen : Spalten)->currentText() +
                   QStringLiteral("' ist kein gültiger ganzzahliger Wert."),
               mtError, 0, mbOK);
        return;
    }
    if (m_editor && !m_editor->isReadOnly()) {
        // textCursor() returns a copy, but inserting through it changes the editor's document.
        // Rows come first in insertTable: 3 columns and 5 rows call insertTable(5, 3). Without an
        // editor, or with a read-only one, nothing is inserted and the dialog still closes with
        // OK.
        QTextCursor c = m_editor->textCursor();
        c.insertTable(zeilen, spalten);
    }
    accept();
}

// --- Page setup -----------------------------------------------------------------------------------------

TtxPageSetupDlg::TtxPageSetupDlg(TxDocument& doc, int& papierIndex, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_papierIndex(papierIndex)
{
    setWindowTitle(QStringLiteral("Seite einrichten"));
    auto* layout = new QVBoxLayout(this);
    auto* papierBox = new QGroupBox(QStringLiteral(" &Papier "), this);
    auto* pf = new QFormLayout(papierBox);
    Papier = new QComboBox(papierBox);
    for (const TxPapierFormat& f : kTxPapierFormate)
        Papier->addItem(QString::fromLatin1(f.name));
    Breite = new QLineEdit(papierBox);
    Hoehe = new QLineEdit(papierBox);
    pf->addRow(Papier);
    pf->addRow(QStringLiteral("&Breite:"), Breite);
    pf->addRow(QStringLiteral("&Höhe:"), Hoehe);
    layout->addWidget(papierBox);
    auto* raenderBox = new QGroupBox(QStringLiteral(" Ränder"), this);
    auto* rf = new QFormLayout(raenderBox);
    Oben = new QLineEdit(raenderBox);
    Links = new QLineEdit(raenderBox);
    Rechts = new QLineEdit(raenderBox);
    Unten = new QLineEdit(raenderBox);
    rf->addRow(QStringLiteral("&Oben:"), Oben);
    rf->addRow(QStringLiteral("&Links:"), Links);
    rf->addRow(QStringLiteral("&Rechts:"), Rechts);
    rf->addRow(QStringLiteral("&Unten:"), Unten);
    layout->addWidget(raenderBox);
    // Sets OkButton, which WerteGeaendert uses; this must come before the first check below.
    layout->addWidget(seitenDlgKnoepfe(this, QStringLiteral("OK"), QStringLiteral("Abbruch"), &OkButton));
    connect(OkButton, &QPushButton::clicked, this, [this] { OkClick(); });

    // The fields are filled before textChanged is connected, so the check does not run on
    // half-filled values; one call after the connections covers them all.
    Links->setText(Twips2DlgString(doc.PageMarginL));
    Oben->setText(Twips2DlgString(doc.PageMarginT));
    Rechts->setText(Twips2DlgString(doc.PageMarginR));
    Unten->setText(Twips2DlgString(doc.PageMarginB));
    Breite->setText(Twips2DlgString(doc.PageWidth));
    Hoehe->setText(Twips2DlgString(doc.PageHeight));
    // The clamp keeps an index outside the table from selecting no entry: -1 becomes 0, and one
    // too large becomes the last.
    Papier->setCurrentIndex(std::clamp(papierIndex, 0, int(kTxPapierFormate.size()) - 1));
    // activated fires only when the user picks an entry, so presetting the index does not
    // overwrite the document's own size. Picking the same entry again applies its size once more.
    connect(Papier, &QComboBox::activated, this, [this](int index) { PapierChange(index); });
    for (QLineEdit* e : {Breite, Hoehe, Oben, Links, Rechts, Unten})
        connect(e, &QLineEdit::textChanged, this, [this] { WerteGeaendert(); });
    WerteGeaendert();
    ApplyLookAndFeel(this);
    TitelRaumGeben(this);
}

void TtxPageSetupDlg::keyPressEvent(QKeyEvent* event)
{
    if (seitenDlgEnterInListe(this, event))
        focusNextChild();
    else
        QDialog::keyPressEvent(event);
}

// A table entry with width 0 carries no size of its own and leaves the entered values alone. For
// the others, setting the two fields triggers WerteGeaendert through textChanged, so OK follows
// the new size.
void TtxPageSetupDlg::PapierChange(int index)
{
    if (index < 0 || index >= int(kTxPapierFormate.size()) || kTxPapierFormate[size_t(index)].breite == 0)
        return;
    Breite->setText(Twips2DlgString(kTxPapierFormate[size_t(index)].breite));
    Hoehe->setText(Twips2DlgString(kTxPapierFormate[size_t(index)].hoehe));
}

void TtxPageSetupDlg::WerteGeaendert()
{
    bool ok = false;
    try {
        // The order is left, top, right, bottom, width, height. One field that cannot be read
        // makes the whole set invalid, because its exception skips the check.
        ok = TxSeitenWerteGueltig(DlgString2Twips(Links->text()), DlgString2Twips(Oben->text()),
                                  DlgString2Twips(Rechts->text()), DlgString2Twips(Unten->text()),
                                  DlgString2Twips(Breite->text()), DlgString2Twips(Hoehe->text()));
    } catch (const std::invalid_argument&) {
        ok = false; // a text that is no number
    }
    OkButton->setEnabled(ok);
}

void TtxPageSetupDlg::OkClick()
{
    // The conversions below can throw and are not caught here. The enabled button is the proof
    // that the current texts passed WerteGeaendert, which runs again after each change; this guard
    // also covers direct calls.
    if (!OkButton->isEnabled())
        return;
    m_doc.PageMarginL = DlgString2Twips(Links->text());
    m_doc.PageMarginT = DlgString2Twips(Oben->text());
    m_doc.PageMarginR = DlgString2Twips(Rechts->text());
    m_doc.PageMarginB = DlgString2Twips(Unten->text());
    m_doc.PageWidth = DlgString2Twips(Breite->text());
    m_doc.PageHeight = DlgString2Twips(Hoehe->text());
    m_papierIndex = Papier->currentIndex();
    accept();
}

} // namespace kovaro
