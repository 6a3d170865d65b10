/*
 * Builds the dialog that sends statements by e-mail or fax, prints others and files proofs in an
 * archive folder, with one output run per button click. FormShow fills counts, layout and folder
 * list from the fields the caller has set, so these must be in place before the dialog appears.
 * The output buttons go through ausgeben, which completes a copy of Vorlage with the current
 * choices and hands it to the Ausgabe callback. E-mail and fax share senden, which passes the
 * produced files on to the bulk sender. LayoutNr and OrdnerNummern carry the loaded choices into
 * the orders, and done saves the folder choice.
 */
#include "statements/ui/abr_email_fax_drucken_dlg.h"

#include "foundation/help.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace kovaro {

namespace {

QLabel* abrVersandStatusLabel(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setMinimumWidth(200);
    return l;
}

// An empty style sheet takes the green away again, so a label can go back from success to the
// normal colour.
void abrVersandGruen(QLabel* l, bool gruen)
{
    l->setStyleSheet(gruen ? QStringLiteral("color: green;") : QString());
}

} // namespace

TAbrEMailFaxDruckenDlg::TAbrEMailFaxDruckenDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Abrechnung per EMail oder Fax senden, restliche Drucken"));
    setFixedSize(640, 480);
    auto* top = new QVBoxLayout(this);
    HausLabel = new QLabel(this);
    NKLabel = new QLabel(this);
    QFont fett = NKLabel->font();
    fett.setBold(true);
    HausLabel->setFont(fett);
    NKLabel->setFont(fett);
    top->addWidget(HausLabel);
    top->addWidget(NKLabel);

    auto* bericht = new QHBoxLayout;
    bericht->addWidget(new QLabel(QStringLiteral("Bericht:"), this));
    BerichtLabel = new QLabel(this);
    bericht->addWidget(BerichtLabel, 1);
    cxButtonVorschau = new QPushButton(QStringLiteral("Vorschau oder anderen Bericht wählen"), this);
    bericht->addWidget(cxButtonVorschau);
    top->addLayout(bericht);

    auto* senden = new QGroupBox(QStringLiteral("Senden und Drucken"), this);
    auto* g = new QGridLayout(senden);
    cxButtonEmail = new QPushButton(this);
    cxButtonFax = new QPushButton(this);
    cxButtonDruck = new QPushButton(this);
    EMailStatus = abrVersandStatusLabel(this);
    FaxStatus = abrVersandStatusLabel(this);
    DruckStatus = abrVersandStatusLabel(this);
    g->addWidget(cxButtonEmail, 0, 0);
    g->addWidget(EMailStatus, 0, 1);
    g->addWidget(cxButtonFax, 1, 0);
    g->addWidget(FaxStatus, 1, 1);
    g->addWidget(cxButtonDruck, 2, 0);
    g->addWidget(DruckStatus, 2, 1);
    g->setColumnStretch(1, 1);
    top->addWidget(senden);

    auto* nachweise = new QGroupBox(QStringLiteral("Nachweise im Archiv ablegen"), this);
    auto* n = new QGridLayout(nachweise);
    n->addWidget(new QLabel(QStringLiteral("Archivordner:"), this), 0, 0);
    ArchivCombo = new QComboBox(this);
    n->addWidget(ArchivCombo, 0, 1);
    PortalCheckBox = new QCheckBox(QStringLiteral("Im Internet-Portal veröffentlichen"), this);
    n->addWidget(PortalCheckBox, 1, 1);
    cxButtonNachweise = new QPushButton(this);
    NachweisStatus = abrVersandStatusLabel(this);
    n->addWidget(cxButtonNachweise, 2, 0);
    n->addWidget(NachweisStatus, 2, 1);
    n->setColumnStretch(1, 1);
    top->addWidget(nachweise);
    top->addStretch(1);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    OKBtn = new QPushButton(QStringLiteral("&Fertig"), this);
    BtnHelp = new QPushButton(QStringLiteral("&Hilfe"), this);
    knoepfe->addWidget(OKBtn);
    knoepfe->addWidget(BtnHelp);
    top->addLayout(knoepfe);

    auto* leiste = new QHBoxLayout;
    // The loop variable is a reference to the pointer, so each new label is stored in StatusPanels
    // itself; FormShow writes to all three slots without a null check.
    for (QLabel*& p : StatusPanels) {
        p = new QLabel(this);
        p->setFrameShape(QFrame::StyledPanel);
        leiste->addWidget(p, 1);
    }
    top->addLayout(leiste);

    connect(cxButtonEmail, &QPushButton::clicked, this, [this] { cxButtonEmailClick(); });
    connect(cxButtonFax, &QPushButton::clicked, this, [this] { cxButtonFaxClick(); });
    connect(cxButtonDruck, &QPushButton::clicked, this, [this] { cxButtonDruckClick(); });
    connect(cxButtonNachweise, &QPushButton::clicked, this, [this] { cxButtonNachweiseClick(); });
    connect(cxButtonVorschau, &QPushButton::clicked, this, [this] { cxButtonVorschauClick(); });
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnHelp, &QPushButton::clicked, this, [] { showHelpTopic(506); });

    // Defaults that the caller may replace after construction. Main_DM is read when FormShow calls
    // them, not while the dialog is being built.
    ArchivOrdner = [] { return LeseArchivOrdnerFuerNachweise(Main_DM->IBDatabase1); };
    LayoutLesen = [](const QString& typ, int nr) { return LeseAbrLayout(Main_DM->IBDatabaseBerichte, typ, nr); };
}

// Loads the dialog when the program shows it, but not on spontaneous events such as restoring a
// minimised window. While ausgeben brings the dialog back, m_initialisieren is false and the load
// is skipped as well.
void TAbrEMailFaxDruckenDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_initialisieren && !event->spontaneous())
        FormShow();
}

// Brings the controls in line with the caller's fields and the INI file. A channel without
// recipients gets a disabled button, while the proofs button counts all three groups: 3 to print,
// 1 fax and 5 e-mails give "(9)".
void TAbrEMailFaxDruckenDlg::FormShow()
{
    StatusPanels[0]->setText(QStringLiteral(" E-Mail: %1").arg(AnzEMail));
    StatusPanels[1]->setText(QStringLiteral(" Fax: %1").arg(AnzFax));
    StatusPanels[2]->setText(QStringLiteral(" Druck: %1").arg(AnzDrucken));
    cxButtonEmail->setEnabled(AnzEMail > 0);
    cxButtonFax->setEnabled(AnzFax > 0);
    cxButtonDruck->setEnabled(AnzDrucken > 0);
    cxButtonEmail->setText(QStringLiteral("Abrechnungen per E-Mail senden (%1)").arg(AnzEMail));
    cxButtonFax->setText(QStringLiteral("Abrechnungen per Fax senden (%1)").arg(AnzFax));
    cxButtonDruck->setText(QStringLiteral("Abrechnungen drucken (%1)").arg(AnzDrucken));
    cxButtonNachweise->setText(QStringLiteral("Nachweise erstellen (%1)").arg(AnzDrucken + AnzFax + AnzEMail));

    const IniFile ini = kovaIni();
    // Both settings are stored per BerichtTyp, so each report type remembers its own layout and
    // folder. With no stored layout, -1 goes to LayoutLesen, whose answer decides LayoutNr.
    const int gemerkt = ini.ReadInteger(QStringLiteral("Berichtvorein"), BerichtTyp, -1);
    const int archiv = ini.ReadInteger(QStringLiteral("Archiv"), BerichtTyp, 0);
    const AbrLayoutWahl w = LayoutLesen ? LayoutLesen(BerichtTyp, gemerkt) : AbrLayoutWahl{};
    BerichtLabel->setText(w.name);
    LayoutNr = w.nr;

    ArchivCombo->clear();
    // Number 0 belongs to the placeholder entry, which keeps list positions and combo positions
    // equal: the first real folder sits at index 1 in both. Entries must be added to both in step.
    OrdnerNummern = {0};
    ArchivCombo->addItem(QStringLiteral("<bitte auswählen>"));
    if (ArchivOrdner)
        for (const AbrArchivOrdner& o : ArchivOrdner()) {
            ArchivCombo->addItem(o.bez);
            OrdnerNummern << o.nr;
        }
    // The stored value is a position and may lie past the end if there are fewer folders now. With
    // two folders the count is 3: a stored 2 is selected, a stored 3 leaves the placeholder
    // current.
    if (archiv < ArchivCombo->count())
        ArchivCombo->setCurrentIndex(archiv);
}

// accept and reject both end here, so the folder choice is saved whether the user presses "Fertig"
// or closes the window, and before exec returns.
void TAbrEMailFaxDruckenDlg::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TAbrEMailFaxDruckenDlg::FormClose()
{
    ProduzierteEMails = 0;
    ProduzierteFaxe = 0;
    IniFile ini = kovaIni();
    // Saves the combo position, not the folder number, because FormShow reads it back as an index.
    // The placeholder is saved as 0.
    ini.WriteInteger(QStringLiteral("Archiv"), BerichtTyp, ArchivCombo->currentIndex());
}

// Runs one output order and returns its result; without an Ausgabe callback the result is a
// default one and the window stays untouched. A dialog that was visible is hidden during the run
// and shown again afterwards, also when the run throws. A dialog that was not visible stays
// hidden.
AbrAusgabeErgebnis TAbrEMailFaxDruckenDlg::ausgeben(int ausgabe, int ordner, bool portal)
{
    AbrAusgabeAuftrag a = Vorlage;
    a.ausgabe = ausgabe;
    a.layoutNr = LayoutNr;
    a.ordnerNr = ordner;
    a.veroeffentlichen = portal;
    a.zeilen = Zeilen;
    a.nachweisPfad = NachweisPfad;
    a.jetzt = QDateTime::currentDateTime();
    if (!Ausgabe)
        return {};
    const bool sichtbar = isVisible();
    // Shown again where the user left it: a window manager places a window shown anew by its own
    // rules, and the dialog would jump by its frame after every channel.
    const QByteArray lage = saveGeometry();
    // The show() below triggers showEvent. Without this flag FormShow would run again and replace
    // a layout picked through the preview button, and the folder choice, with the stored settings.
    // It may only be set back once show() has returned.
    m_initialisieren = false;
    // Out of the way of the progress window, but still the caller's modal window: QDialog's own
    // hiding would end exec() and take the other channels and "Fertig" with it.
    if (sichtbar)
        QWidget::setVisible(false);
    AbrAusgabeErgebnis e;
    // An exception is reported here and goes no further. e then keeps its default state, and the
    // code below still brings the dialog back.
    try {
        e = Ausgabe(a);
    } catch (const std::exception& ex) {
        MsgDlg(QStringLiteral("Die Abrechnungen konnten nicht ausgegeben werden.\n") + QString::fromUtf8(ex.what()), mtError, 0, mbOK);
    }
    if (sichtbar) {
        restoreGeometry(lage);
        show();
    }
    m_initialisieren = true;
    return e;
}

void TAbrEMailFaxDruckenDlg::cxButtonDruckClick()
{
    const AbrAusgabeErgebnis e = ausgeben(kAusgabeDrucken, 0, false);
    // The error and the count are handled independently, so a run that printed some statements
    // before failing shows its message and still reports those printed.
    if (!e.fehler.isEmpty())
        MsgDlg(e.fehler, mtError, 0, mbOK);
    const int n = e.anzahl;
    if (n > 0) {
        DruckStatus->setText(QStringLiteral("Status: %1 gedruckt.").arg(n));
        abrVersandGruen(DruckStatus, true);
    }
}

// Shared path of the e-mail and fax buttons: produce the PDFs, hand them to the bulk sender if one
// is available, then delete them. The channel only selects which members, label and wording are
// used.
void TAbrEMailFaxDruckenDlg::senden(int ausgabe)
{
    const bool email = ausgabe == kAusgabeEMail;
    // References, so the assignments below update the members of the chosen channel and not local
    // copies.
    int& produziert = email ? ProduzierteEMails : ProduzierteFaxe;
    QStringList& anhaenge = email ? m_anhaengeEMail : m_anhaengeFax;
    QStringList& gewaehlt = email ? m_gewaehltEMail : m_gewaehltFax;
    // The PDFs of an earlier click were deleted after sending: every click produces them again.
    const AbrAusgabeErgebnis e = ausgeben(ausgabe, 0, false);
    produziert = e.anzahl;
    anhaenge = e.dateien;
    gewaehlt = e.gewaehlt;
    QLabel* status = email ? EMailStatus : FaxStatus;
    if (produziert > 0) {
        SendAbrechnungenAuftrag auftrag;
        auftrag.ausgabe = ausgabe;
        auftrag.betreff = (email ? QStringLiteral("E-Mail ") : QStringLiteral("Fax ")) + Titel;
        auftrag.empfaenger = gewaehlt;
        auftrag.anhaenge = anhaenge;
        DocumentHandoff* h = documentHandoff();
        if (h && h->SendAbrechnungenVerfuegbar()) {
            // n is filled by the sender and may differ from produziert, the number of statements
            // produced; the status reports n. If SendAbrechnungen returns false, the label keeps
            // its previous text.
            int n = 0;
            if (h->SendAbrechnungen(auftrag, n)) {
                status->setText(email ? (n == 1 ? QStringLiteral("Status: %1 E-Mail gesendet.") : QStringLiteral("Status: %1 E-Mails gesendet.")).arg(n)
                                      : (n == 1 ? QStringLiteral("Status: %1 Fax gesendet.") : QStringLiteral("Status: %1 Faxe gesendet.")).arg(n));
                abrVersandGruen(status, n > 0);
            }
        } else {
            // Without an available sender the order is kept for NichtGesendet, and the green of an
            // earlier success is cleared.
            m_nichtGesendet << auftrag;
            status->setText(QStringLiteral("Noch nicht verfügbar: nichts gesendet."));
            abrVersandGruen(status, false);
        }
    }
    // Runs in every case, whether or not something was sent. as_const keeps the loop from
    // detaching the shared list, and files that are already gone are skipped.
    for (const QString& f : std::as_const(anhaenge))
        if (QFile::exists(f))
            QFile::remove(f);
}

void TAbrEMailFaxDruckenDlg::cxButtonEmailClick()
{
    senden(kAusgabeEMail);
}

void TAbrEMailFaxDruckenDlg::cxButtonFaxClick()
{
    senden(kAusgabeFax);
}

void TAbrEMailFaxDruckenDlg::cxButtonNachweiseClick()
{
    const int index = ArchivCombo->currentIndex();
    // Covers the placeholder at 0 and also -1, which the combo reports when nothing is selected.
    if (index <= 0) {
        MsgDlg(QStringLiteral("Bitte zuerst einen Ordner auswählen."), mtInformation, 0, mbOK);
        return;
    }
    // The count of proofs actually made: a run that fails or is cancelled part-way must not report
    // every recipient as filed.
    const int n = ausgeben(kAusgabeNachweise, OrdnerNummern.value(index), PortalCheckBox->isChecked()).anzahl;
    NachweisStatus->setText(QStringLiteral("Status: %1 Nachweis(e) erstellt").arg(n));
}

// Lets the user pick another layout for the following outputs. A missing callback or a cancelled
// choice leaves LayoutNr and the label as they were. The choice is not written to the INI file
// here, so the next FormShow loads the stored one again.
void TAbrEMailFaxDruckenDlg::cxButtonVorschauClick()
{
    if (!ChooseAbrBericht)
        return;
    AbrLayoutWahl w;
    if (ChooseAbrBericht(BerichtTyp, w) == mrCancel)
        return;
    LayoutNr = w.nr;
    BerichtLabel->setText(w.name);
}

} // namespace kovaro
