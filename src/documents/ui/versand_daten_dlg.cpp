/*
 * Builds and runs the shared part of the mail and fax composition dialogs: recipient list,
 * attachment row, archive options and send button. The layout helpers create the widgets and keep
 * them in members that the other methods use unchecked, so a derived dialog has to call them
 * before anything reads or fills the form. Recipients are first parked and later taken into the
 * list, while attachments live in a path list that the combo box mirrors by index. After the
 * dialog has closed, a serial run still reads recipients, attachments and archive choice from it,
 * and the free function at the end sends one message per recipient.
 */
#include "documents/ui/versand_daten_dlg.h"

#include "documents/versand_daten.h"
#include "foundation/contact_target.h"
#include "foundation/ini_file.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace kovaro {

// The folder list is read once here. Both the combo box and the accepted folder number depend on
// its order, so it must not be re-sorted later.
TVersandDatenDlg::TVersandDatenDlg(db::Connection& conn, const QString& formular, const QString& ini,
                                   const QString& section, const QString& archivSchluessel, QWidget* parent)
    : QDialog(parent), m_ini(ini), m_formular(formular), m_section(section), m_archivSchluessel(archivSchluessel)
{
    setObjectName(formular);
    setMinimumSize(873, 658);
    setMaximumSize(2048, 2048);
    m_ordner = OrdnerAuswahlListe(conn, QStringLiteral("< bitte auswählen>"));
}

TVersandDatenDlg::~TVersandDatenDlg()
{
    // The child widgets are still alive in this body, because QObject deletes them only
    // afterwards. What is stored is the position in the combo box, not the folder number.
    IniFile(m_ini).WriteInteger(m_section, m_archivSchluessel, cxComboBoxArchiv->currentIndex());
}

// QDialog routes accept and reject through here, so the window bounds are saved on sending and on
// cancelling alike.
void TVersandDatenDlg::done(int r)
{
    SaveFormBounds(m_formular, this);
    QDialog::done(r);
}

QWidget* TVersandDatenDlg::nachweisPanel()
{
    PanelNachweisErzeugen = new QWidget(this);
    PanelNachweisErzeugen->setObjectName(QStringLiteral("PanelNachweisErzeugen"));
    auto* nw = new QHBoxLayout(PanelNachweisErzeugen);
    nw->setContentsMargins(0, 0, 0, 0);
    cxCheckBoxNachweis = new QCheckBox(QStringLiteral(" Nachweis automatisch erzeugen"), PanelNachweisErzeugen);
    cxCheckBoxNachweis->setObjectName(QStringLiteral("cxCheckBoxNachweis"));
    nw->addWidget(cxCheckBoxNachweis);
    nw->addSpacing(16);
    nw->addWidget(new QLabel(QStringLiteral("In Archiv:"), PanelNachweisErzeugen));
    cxComboBoxArchiv = new QComboBox(PanelNachweisErzeugen);
    cxComboBoxArchiv->setObjectName(QStringLiteral("cxComboBoxArchiv"));
    cxComboBoxArchiv->setMinimumWidth(260);
    // Entries go in unsorted and unfiltered, so that a combo index is also the index into
    // m_ordner, which annehmen relies on.
    for (const OrdnerWahl& o : std::as_const(m_ordner))
        cxComboBoxArchiv->addItem(o.bez, o.nr);
    nw->addWidget(cxComboBoxArchiv);
    nw->addStretch();
    // The panel starts hidden, which makes NachweisErzeugen return false until
    // setNachweisSichtbar(true) is called.
    PanelNachweisErzeugen->hide();
    return PanelNachweisErzeugen;
}

QGroupBox* TVersandDatenDlg::empfaengerBox(const QString& titel, const QString& listenName, QWidget* parent)
{
    auto* box = new QGroupBox(titel, parent);
    auto* boxLayout = new QVBoxLayout(box);
    m_liste = new QListWidget(box);
    m_liste->setObjectName(listenName);
    boxLayout->addWidget(m_liste);
    // Statements carry one attachment per recipient: the line shows its own.
    connect(m_liste, &QListWidget::currentRowChanged, this, [this](int row) {
        // Clearing the list reports row -1, and there may be fewer attachments than recipients.
        // With one attachment, row 0 selects it and row 3 leaves the selection as it is.
        if (row >= 0 && row < Anhaenge.size())
            cxComboBoxAnhaenge->setCurrentIndex(row);
    });
    return box;
}

QHBoxLayout* TVersandDatenDlg::anhangZeile(const QString& vorschauText, bool vorschauVorn)
{
    auto* zeile = new QHBoxLayout;
    auto* vorschau = new QPushButton(vorschauText, this);
    vorschau->setObjectName(QStringLiteral("AnhangVorschauBtn"));
    vorschau->setToolTip(QStringLiteral("Anhang ansehen"));
    if (vorschauVorn)
        zeile->addWidget(vorschau);
    else
        zeile->addWidget(new QLabel(QStringLiteral("Anhang:"), this));
    cxComboBoxAnhaenge = new QComboBox(this);
    cxComboBoxAnhaenge->setObjectName(QStringLiteral("cxComboBoxAnhaenge"));
    zeile->addWidget(cxComboBoxAnhaenge, 1);
    auto* hinzu = new QPushButton(QStringLiteral("Hinzufügen..."), this);
    hinzu->setObjectName(QStringLiteral("AnhangHinzuBtn"));
    zeile->addWidget(hinzu);
    auto* weg = new QPushButton(QStringLiteral("Entfernen"), this);
    weg->setObjectName(QStringLiteral("AnhangEntfernenBtn"));
    zeile->addWidget(weg);
    if (!vorschauVorn)
        zeile->addWidget(vorschau);
    connect(vorschau, &QPushButton::clicked, this, &TVersandDatenDlg::AnhangVorschau);
    connect(weg, &QPushButton::clicked, this, &TVersandDatenDlg::AnhangEntfernen);
    connect(hinzu, &QPushButton::clicked, this, [this] {
        const QString pfad = QFileDialog::getOpenFileName(this, QStringLiteral("Anhang"), QString(),
                                                          QStringLiteral("Alle Dateien (*)"));
        if (!pfad.isEmpty())
            AnhangHinzufuegen(pfad);
    });
    return zeile;
}

QHBoxLayout* TVersandDatenDlg::statusZeile()
{
    auto* status = new QHBoxLayout;
    LabelEmpfaenger = new QLabel(this);
    LabelAnhaenge = new QLabel(this);
    status->addWidget(LabelEmpfaenger);
    status->addSpacing(24);
    status->addWidget(LabelAnhaenge);
    status->addStretch();
    return status;
}

QHBoxLayout* TVersandDatenDlg::knopfZeile(int hilfe)
{
    auto* buttons = new QHBoxLayout;
    AddHelpButton(this, buttons, hilfe);
    buttons->addStretch();
    QPushButton* ok = AddDialogButton(this, buttons, QStringLiteral("&Senden"), QStringLiteral("dxOKBtn"),
                                      QKeySequence(QStringLiteral("Ctrl+S")));
    AddCancelButton(this, buttons);
    connect(ok, &QPushButton::clicked, this, &TVersandDatenDlg::OKBtnClick);
    return buttons;
}

void TVersandDatenDlg::fertigstellen()
{
    // The default size is set first, so that restored bounds can replace it.
    resize(873, 658);
    RestoreFormBounds(m_formular, this);
    ApplyLookAndFeel(this);
}

void TVersandDatenDlg::setEmpfaenger(const QStringList& zeilen)
{
    // Only parked here: Empfaenger() keeps returning the old lines until empfaengerUebernehmen has
    // run.
    m_neueEmpfaenger = zeilen;
}

void TVersandDatenDlg::setNachweisSichtbar(bool on)
{
    PanelNachweisErzeugen->setVisible(on);
}

// Read back from the list widget, in its order. The callers index the result with the recipient's
// position minus one.
QStringList TVersandDatenDlg::Empfaenger() const
{
    QStringList zeilen;
    for (int i = 0; i < m_liste->count(); ++i)
        zeilen << m_liste->item(i)->text();
    return zeilen;
}

bool TVersandDatenDlg::NachweisErzeugen() const
{
    // isHidden asks only whether the panel itself was hidden. isVisible would also be false once
    // the dialog is closed, and a serial run asks just then.
    return !PanelNachweisErzeugen->isHidden() && cxCheckBoxNachweis->isChecked();
}

// Returns false when an already filled list is to be kept; the parked lines are then ignored. The
// first call fills the list in either case.
bool TVersandDatenDlg::empfaengerUebernehmen()
{
    if (EmpfaengerBehalten && m_empfaengerGefuellt)
        return false;
    m_liste->clear();
    m_liste->addItems(m_neueEmpfaenger);
    m_empfaengerGefuellt = true;
    return true;
}

// Rebuilds the combo box from the paths, showing file names only. With no attachment it holds one
// placeholder, so index 0 is a valid attachment index only if Anhaenge is not empty.
void TVersandDatenDlg::anhaengeZeigen()
{
    cxComboBoxAnhaenge->clear();
    if (Anhaenge.isEmpty())
        cxComboBoxAnhaenge->addItem(QStringLiteral("< kein Anhang >"));
    for (const QString& a : std::as_const(Anhaenge))
        cxComboBoxAnhaenge->addItem(QFileInfo(a).fileName());
    cxComboBoxAnhaenge->setCurrentIndex(0);
}

void TVersandDatenDlg::AnhangHinzufuegen(const QString& pfad)
{
    // Duplicates are found by the exact path text; files of the same name from different folders
    // are both accepted.
    if (Anhaenge.contains(pfad)) {
        MsgDlg(pfad + QStringLiteral(" wurde bereits angefügt."), mtInformation, 0, mbOK);
        return;
    }
    Anhaenge << pfad;
    anhaengeZeigen();
    // Rebuilding selected the first entry, so the new one is selected afterwards: with three
    // attachments that is index 2.
    cxComboBoxAnhaenge->setCurrentIndex(int(Anhaenge.size()) - 1);
    statusZeigen();
}

void TVersandDatenDlg::AnhangVorschau()
{
    const int i = cxComboBoxAnhaenge->currentIndex();
    // The placeholder also has index 0, hence the test for an empty list besides the range check.
    if (Anhaenge.isEmpty() || i < 0 || i >= Anhaenge.size()) {
        MsgDlg(QStringLiteral("Vorschau nicht möglich, da noch keine Anhänge angefügt."), mtInformation, 0, mbOK);
        return;
    }
    if (!isOpenableDocument(Anhaenge[i])) {
        MsgDlg(QStringLiteral("Das Dokument ") + Anhaenge[i] + QStringLiteral(" kann nicht mit einem Programm geöffnet werden."),
               mtInformation, 0, mbOK);
        return;
    }
    if (Vars && Vars->OpenUrl)
        Vars->OpenUrl(QUrl::fromLocalFile(Anhaenge[i]));
}

// Returns true at once if no archive record is wanted. An empty combo box reports -1 and is
// refused like the first entry.
bool TVersandDatenDlg::ordnerPruefen()
{
    // The first entry stands for no folder, so a checked box needs a real one.
    if (NachweisErzeugen() && cxComboBoxArchiv->currentIndex() <= 0) {
        MsgDlg(QStringLiteral("Sie haben \"Nachweis automatisch erzeugen\" angeklickt. Bitte einen Ordner auswählen."),
               mtInformation, 0, mbOK);
        cxComboBoxArchiv->setFocus();
        return false;
    }
    return true;
}

int TVersandDatenDlg::archivAuswahl() const
{
    return IniFile(m_ini).ReadInteger(m_section, m_archivSchluessel, 0);
}

void TVersandDatenDlg::annehmen()
{
    // The folder number must be set before accept() closes the dialog, as the caller reads it
    // afterwards. Without an archive record it is 0.
    OrdnerNr = NachweisErzeugen() ? m_ordner.value(cxComboBoxArchiv->currentIndex()).nr : 0;
    accept();
}

// Here i counts from 1 to n, so recipient 1 uses Adressen[0]; the addresses must be in the same
// order as the recipient lines.
bool VersandAnEmpfaenger(const TVersandDatenDlg& d, bool fax, int i, int n, const QString& betreff, const QString& text,
                         const QStringList& anhaenge)
{
    // value() yields an empty string beyond the end of the list, so a missing entry is treated
    // like a blank address: its text joins the status list, which a serial run uses for its error
    // message, and nothing is sent.
    const QString adresse = d.Adressen.value(i - 1);
    if (adresse.trimmed().isEmpty()) {
        Vars->SmtpStatusListe << FehlendeAdresseText(fax, d.Empfaenger().value(i - 1));
        return false;
    }
    return Vars->SendMail(betreff, text, n, i, anhaenge, {adresse});
}

} // namespace kovaro
