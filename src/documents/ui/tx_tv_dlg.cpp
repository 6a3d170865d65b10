/*
 * Drives the word processor's window: it builds the ribbon, loads a template or a file, prints,
 * exports, and asks about unsaved changes before the document is replaced or the window closes.
 * The document and its Modified flag live in m_b, and the editor is only handed a pointer to that
 * document. Hooks set in the constructor let m_b open dialogs and announce that the document is
 * being replaced. EditLetter and EditFile prepare m_b and then run the window modally, so the
 * loading and recipient setup in showEvent depend on what they stored beforehand. Printing goes
 * through druckenMitWerten, which puts recipient values into the merge fields for the duration and
 * restores them afterwards.
 */
#include "documents/ui/tx_tv_dlg.h"

#include "documents/dlg_units.h"
#include "documents/dokument_vorlagen.h"
#include "documents/ui/an_wen_dlg.h"
#include "documents/tx_file_dialog.h"
#include "documents/tx_insertions.h"
#include "documents/tx_page_painter.h"
#include "documents/ui/doc_save_as_dlg.h"
#include "documents/ui/open_doc_dlg.h"
#include "documents/ui/tx_drucker_qt.h"
#include "documents/ui/tx_editor.h"
#include "documents/ui/tx_file_dialog_qt.h"
#include "documents/ui/tx_preview_dlg.h"
#include "documents/ui/tx_seiten_dlgs.h"
#include "documents/ui/tx_serien_zustand.h"
#include "foundation/help.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/look.h"
#include "foundation/ui/ribbon_bar.h"
#include "foundation/zuletzt_dokumente.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace kovaro {

namespace {

// Settings section for the window's bounds; the constructor reads and the destructor writes under
// this same key.
const QString kTxTvDlgSection = QStringLiteral("TtxTvDlg");

} // namespace

// Builds the widgets first, then the hooks of m_b, and only then starts an empty document, because
// the hooks reach into the editor, the caption and the Save button.
TtxTvDlg::TtxTvDlg(TDokumentVorlagen& vorlagen, QWidget* parent) : QDialog(parent), m_b(vorlagen)
{
    setObjectName(QStringLiteral("TtxTvDlg"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_ribbon = new RibbonBar(this);
    layout->addWidget(m_ribbon);
    auto* mitte = new QHBoxLayout;
    mitte->setContentsMargins(0, 0, 0, 0);
    mitte->setSpacing(0);
    layout->addLayout(mitte, 1);
    m_tx = new TxEditor(this);
    mitte->addWidget(m_tx, 1);
    buildRibbon();
    // Creates m_feldPanel, so it has to run before the panel is added to the layout on the right
    // of the editor.
    buildSerienfelder();
    mitte->addWidget(m_feldPanel);

    // Page and measurements of the German text control: A4 in centimetres.
    SetDlgEinheit(dlgUnitCm);
    // The page size is in twips, 1440 to the inch: 11906 / 1440 × 2.54 gives 21.0 cm and 16837
    // gives 29.7 cm.
    m_b.Dokument.PageWidth = 11906;
    m_b.Dokument.PageHeight = 16837;

    m_saveAs = std::make_unique<TDocSaveAsDlg>(vorlagen.dm(), this);
    if (Vars)
        m_b.FehlerZeigen = [](const QString& text, const std::exception& e) { Vars->ShowDbError(text, e); };
    // The dialog object is reused, so name, suffix and folder are set before each run. Cancelling
    // yields nullopt; on OK the values come from the edit fields, so the name is what the user
    // typed and not the one passed in.
    m_b.SaveAsDialog = [this](const QString& name, const QString& zusatz, int ordner) -> std::optional<VorlageSpeichernAls> {
        m_saveAs->DocName = name;
        m_saveAs->Zusatz->setText(zusatz);
        m_saveAs->Ordner = ordner;
        if (m_saveAs->exec() != QDialog::Accepted)
            return std::nullopt;
        return VorlageSpeichernAls{m_saveAs->Bezeichnung->text(), m_saveAs->Zusatz->text(), m_saveAs->Ordner};
    };
    // The editor lets go of the document before it is replaced and gets it back through
    // showDocument afterwards, so it does not work on contents that are being exchanged.
    m_b.DokumentWirdErsetzt = [this] { m_tx->setDocument(nullptr); };
    m_b.DokumentErsetzt = [this] { showDocument(); };
    m_drucker = std::make_unique<TxDruckerQt>(this);
    m_serien = std::make_unique<TxSerienZustand>();
    serienEinstellungenLesen();

    // An edit in the text reaches the Modified flag and the Save button through this connection.
    connect(m_tx, &TxEditor::changed, this, [this] { setModified(true); });
    connect(m_ribbon, &RibbonBar::recentDocumentClicked, this, [this](int index) { ApplicationMenuExtraPaneItemClick(index); });
    connect(&zuletztVerwendet(), &ZuletztVerwendet::changed, this, [this] { FillZuletztVerwendet(); });

    // Window limits: at least 990 × 720 (less on a smaller screen), at most 2048 × 2048.
    QSize minimum(990, 720);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize avail = screen->availableSize();
        // Leaves a margin around the window: an available area of 1024 × 768 gives 984 × 708,
        // which is below 990 × 720 and becomes the minimum.
        minimum = minimum.boundedTo(QSize(avail.width() - 40, avail.height() - 60));
    }
    // Keeps the minimum usable on a tiny or oddly reported screen, where the subtraction above
    // could go very low or negative.
    setMinimumSize(minimum.expandedTo(QSize(320, 240)));
    setMaximumSize(2048, 2048);
    setWindowState(windowState() | Qt::WindowMaximized);
    ApplyLookAndFeel(this);
    RestoreFormBounds(kTxTvDlgSection, this);
    m_b.Neu();
    // Building the empty document is not an edit, so the window starts unmodified with Save
    // disabled.
    setModified(false);
}

TtxTvDlg::~TtxTvDlg()
{
    SaveFormBounds(kTxTvDlgSection, this);
    // m_b is a member and is destroyed before QWidget deletes its child widgets, so the editor
    // would otherwise outlive the document it points to.
    m_tx->setDocument(nullptr);
}

// --- Ribbon ----------------------------------------------------------------------------------------

QAction* TtxTvDlg::addCommand(RibbonGroup* group, const QString& name, const QString& caption, const QString& icon,
                              std::function<void()> handler, bool large)
{
    // The object name is the key under which action() finds the command later, so it has to be
    // unique within the window and match the strings used for lookups.
    auto* a = new QAction(ThemeIcon(icon, QStyle::SP_FileIcon), caption, this);
    a->setObjectName(name);
    // An empty handler is allowed: the «abc» button passes none and connects its own signal.
    if (handler)
        connect(a, &QAction::triggered, this, std::move(handler));
    // Without a group the command gets no ribbon button but can still be found by name and
    // triggered by shortcut.
    if (group) {
        if (large)
            group->addLargeButton(a);
        else
            group->addSmallButton(a);
    }
    // A QAction's shortcut works only once the action belongs to a widget; adding it to the window
    // makes that independent of the ribbon.
    addAction(a);
    return a;
}

// Searches the window's children by object name and returns null for an unknown name, so callers
// that may run before the command exists check the result.
QAction* TtxTvDlg::action(const QString& name) const
{
    return findChild<QAction*>(name);
}

// Adds the groups in their order on the tab. The application menu comes last because it looks its
// actions up by name, which works only after the groups have created them.
void TtxTvDlg::buildRibbon()
{
    const int start = m_ribbon->addTab(QStringLiteral("Start"));
    RibbonGroup* dokument = m_ribbon->addGroup(start, QStringLiteral("Dokument"));
    addCommand(dokument, QStringLiteral("dxBarButtonNewClick"), QStringLiteral("&Neu"), QStringLiteral("document-new"),
               [this] { dxBarButtonNewClick(); });
    addCommand(dokument, QStringLiteral("dxBarButtonOpenClick"), QStringLiteral("Ö&ffnen"), QStringLiteral("document-open"),
               [this] { dxBarButtonOpenClick(); });
    QAction* save = addCommand(dokument, QStringLiteral("dxBarButtonSaveClick"), QStringLiteral("&Speichern"),
                               QStringLiteral("document-save"), [this] { dxBarButtonSaveClick(); });
    save->setShortcut(QKeySequence::Save);
    addCommand(dokument, QStringLiteral("dxBarButtonSaveAsClick"), QStringLiteral("Speichern unter..."),
               QStringLiteral("document-save-as"), [this] { dxBarButtonSaveAsClick(); }, false);
    addCommand(dokument, QStringLiteral("dxBarButtonSaveAsVorlageClick"),
               QStringLiteral("Speichern als neue Dokumentvorlage..."), QStringLiteral("document-save-as"),
               [this] { dxBarButtonSaveAsClick(); }, false);

    RibbonGroup* drucken = m_ribbon->addGroup(start, QStringLiteral("Drucken"));
    addCommand(drucken, QStringLiteral("dxBarButtonPrintClick"), QStringLiteral("&Drucken"), QStringLiteral("document-print"),
               [this] { dxBarButtonPrintClick(); });
    addCommand(drucken, QStringLiteral("dxBarButtonPrintMenuClick"), QStringLiteral("Drucken mit Druckmenü"),
               QStringLiteral("document-print"), [this] { dxBarButtonPrintMenuClick(); }, false);
    addCommand(drucken, QStringLiteral("dxBarButtonPrintPreviewClick"), QStringLiteral("Druckvorschau"),
               QStringLiteral("document-print-preview"), [this] { dxBarButtonPrintPreviewClick(); }, false);
    addCommand(drucken, QStringLiteral("dxBarButtonSeiteEinrichtenClick"), QStringLiteral("Seite einrichten"),
               QStringLiteral("document-properties"), [this] { dxBarButtonSeiteEinrichtenClick(); }, false);

    RibbonGroup* export_ = m_ribbon->addGroup(start, QStringLiteral("Export"));
    const struct
    {
        const char* name;
        const char* caption;
        int typ;
    } exporte[] = {
        {"dxBarButtonExportClick", "PDF-Export", txPdf},       {"dxBarButtonDOCExportClick", "DOC-Export", txDoc},
        {"dxBarButtonDOCXExportClick", "DOCX-Export", txDocx}, {"dxBarButtonTXTExportClick", "TXT-Export", txPlainText},
        {"dxBarButtonRTFExportClick", "RTF-Export", txRtf},    {"dxBarButtonHTMLClick", "HTML-Export", txHtml},
    };
    for (const auto& e : exporte) {
        // The type is copied because the table is local to this function, while the handler runs
        // long after it has returned.
        const int typ = e.typ;
        // Only the PDF export gets a large button; the other formats are small.
        addCommand(export_, QString::fromLatin1(e.name), QString::fromUtf8(e.caption), QStringLiteral("document-export"),
                   [this, typ] { Export(typ); }, typ == txPdf);
    }

    buildFormatRibbon(start);

    // Kept as a member so that EditFile can hide the whole group.
    m_serienGroup = m_ribbon->addGroup(start, QStringLiteral("Seriendruck"));
    addCommand(m_serienGroup, QStringLiteral("dxBarButtonSDEmpfaengerClick"), QStringLiteral("Empfänger"),
               QStringLiteral("system-users"), [this] { dxBarButtonSDEmpfaengerClick(); });
    addCommand(m_serienGroup, QStringLiteral("dxBarButtonSDFeldClick"), QStringLiteral("Seriendruckfeld einfügen"),
               QStringLiteral("insert-text"), [this] { dxBarButtonSDFeldClick(); });
    QAction* abc = addCommand(m_serienGroup, QStringLiteral("dxBarButtonABCClick"), QStringLiteral("«abc»"),
                              QStringLiteral("view-preview"), {}, false);
    abc->setCheckable(true);
    abc->setToolTip(QStringLiteral("Seriendruckfelder mit den Werten des Empfängers anzeigen"));
    // Connected to toggled and not to triggered, so that setting the button from code also updates
    // the fields, not just a user's click.
    connect(abc, &QAction::toggled, this, [this] { dxBarButtonABCClick(); });
    addCommand(m_serienGroup, QStringLiteral("dxBarButtonSDFirstClick"), QStringLiteral("|<"), QStringLiteral("go-first"),
               [this] { dxBarButtonSDFirstClick(); }, false);
    addCommand(m_serienGroup, QStringLiteral("dxBarButtonSDPriorClick"), QStringLiteral("<"), QStringLiteral("go-previous"),
               [this] { dxBarButtonSDPriorClick(); }, false);
    m_aktEmpfaenger = new QLineEdit;
    m_aktEmpfaenger->setObjectName(QStringLiteral("AktuellerEmpfaenger"));
    m_aktEmpfaenger->setReadOnly(true);
    m_aktEmpfaenger->setFixedWidth(48);
    m_aktEmpfaenger->setAlignment(Qt::AlignRight);
    m_aktEmpfaenger->setToolTip(QStringLiteral("Aktueller Empfänger"));
    m_serienGroup->addItem(m_aktEmpfaenger, QStringLiteral("Aktueller Empfänger"));
    addCommand(m_serienGroup, QStringLiteral("dxBarButtonSDNextClick"), QStringLiteral(">"), QStringLiteral("go-next"),
               [this] { dxBarButtonSDNextClick(); }, false);
    addCommand(m_serienGroup, QStringLiteral("dxBarButtonSDLastClick"), QStringLiteral(">|"), QStringLiteral("go-last"),
               [this] { dxBarButtonSDLastClick(); }, false);
    addCommand(m_serienGroup, QStringLiteral("dxBarButtonSDDruckClick"), QStringLiteral("Seriendruck"),
               QStringLiteral("document-print"), [this] { dxBarButtonSDDruckClick(); }, false);
    addCommand(m_serienGroup, QStringLiteral("dxBarButtonSDEMailClick"), QStringLiteral("E-Mail senden"),
               QStringLiteral("mail-send"), [this] { dxBarButtonSDEMailClick(); }, false);
    addCommand(m_serienGroup, QStringLiteral("dxBarButtonSDFaxClick"), QStringLiteral("Fax senden"),
               QStringLiteral("mail-send"), [this] { dxBarButtonSDFaxClick(); }, false);

    RibbonGroup* bearbeiten = m_ribbon->addGroup(start, QStringLiteral("Bearbeiten"));
    addCommand(bearbeiten, QStringLiteral("dxBarButtonSuchenClick"), QStringLiteral("Suchen"), QStringLiteral("edit-find"),
               [this] { dxBarButtonSuchenClick(1); }, false)
        ->setShortcut(QKeySequence::Find);
    addCommand(bearbeiten, QStringLiteral("dxBarButtonErsetzenClick"), QStringLiteral("Ersetzen"), QStringLiteral("edit-find-replace"),
               [this] { dxBarButtonSuchenClick(2); }, false);
    addCommand(bearbeiten, QStringLiteral("dxBarButtonLoeschenClick"), QStringLiteral("Löschen"), QStringLiteral("edit-delete"),
               [this] { dxBarButtonLoeschenClick(); }, false);

    RibbonGroup* hilfe = m_ribbon->addGroup(start, QStringLiteral("Hilfe"));
    addCommand(hilfe, QStringLiteral("HilfeClick"), QStringLiteral("Hilfe"), QStringLiteral("help-contents"),
               [] { showHelpTopic(476); });
    addCommand(hilfe, QStringLiteral("HilfeSeriendruckClick"), QStringLiteral("Seriendruck"), QStringLiteral("help-contents"),
               [] { showHelpTopic(483); }, false);
    addCommand(hilfe, QStringLiteral("HilfeEMailClick"), QStringLiteral("EMail und Faxe senden"),
               QStringLiteral("help-contents"), [] { showHelpTopic(500); }, false);
    addCommand(hilfe, QStringLiteral("HilfeArchivClick"), QStringLiteral("Automatische Archivierung"),
               QStringLiteral("help-contents"), [] { showHelpTopic(501); }, false);

    RibbonGroup* ende = m_ribbon->addGroup(start, QStringLiteral("Beenden"));
    addCommand(ende, QStringLiteral("dxBarButtonExitClick"), QStringLiteral("Beenden"), QStringLiteral("application-exit"),
               [this] { dxBarButtonExitClick(); });

    m_ribbon->setCurrentTab(start);

    // The application menu.
    QMenu* menu = m_ribbon->applicationMenu();
    // The menu shares the ribbon's QAction objects, so disabling Save or New in one place disables
    // it in both.
    for (const char* name : {"dxBarButtonNewClick", "dxBarButtonOpenClick", "dxBarButtonSaveClick", "dxBarButtonSaveAsVorlageClick",
                             "dxBarButtonSaveAsClick", "dxBarButtonPrintMenuClick", "dxBarButtonExportClick"})
        menu->addAction(action(QString::fromLatin1(name)));
    menu->addSeparator();
    menu->addAction(action(QStringLiteral("dxBarButtonExitClick")));
}

// --- Entries -----------------------------------------------------------------------------------------

int TtxTvDlg::EditLetter(int onr, int enr, int nr, int kontaktKnr, int eigAdrNr, int eigKnr, int bewKnr)
{
    // FileMode decides which branch showEvent takes. The recipient numbers are stored before exec
    // because showEvent fills the recipient dialog while the window opens.
    m_b.FileMode = false;
    m_empfaenger = TxBriefEmpfaenger{onr, enr, kontaktKnr, eigAdrNr, eigKnr, bewKnr};
    if (AnWenDlg) {
        AnWenDlg->ObjektNr = onr;
        AnWenDlg->EinheitNr = enr;
        AnWenDlg->BewohnerKnr = bewKnr;
        AnWenDlg->EigentuemerKnr = eigKnr;
        AnWenDlg->EigNr = eigAdrNr;
        AnWenDlg->KontaktKnr = kontaktKnr;
    }
    try {
        // Every folder: a template is found wherever it is filed.
        m_b.vorlagen().OpenVorlagenListe(VorlagenAuswahl{1, QStringLiteral("<alle>"), {}, {}});
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Dokumentvorlagen können nicht gelesen werden."), e);
        return 0;
    }
    m_vorlagenOffen = true;
    // Result 1 means a template was chosen and 6 an empty document; with another result the window
    // is not shown and the method goes straight on to the cleanup.
    if (nr == -1) {
        m_b.OpenResult = openFromArchive();
        if (m_b.OpenResult == 1 || m_b.OpenResult == 6)
            exec();
    } else if (m_b.vorlagen().FindInListe(nr) >= 0) {
        // Leaves the same state as a choice in the archive, result 1 with VorlageNr set, so
        // showEvent needs no case of its own for a template given by number.
        m_b.OpenResult = 1;
        m_b.VorlageNr = nr;
        exec();
    } else {
        MsgDlg(QStringLiteral("Dokument wurde gelöscht und kann nicht geladen werden."), mtInformation, 0, mbOK);
    }
    // exec returns only when the window has closed, so the template list stays filled for as long
    // as the letter is being edited.
    m_b.vorlagen().DokumentVorlagen.clear();
    m_vorlagenOffen = false;
    // The template archive lives as long as the editor's letter: it keeps its settings now. Every
    // change to the templates was committed where it was made.
    m_archiv.reset();
    return 0;
}

// The file is loaded before the window is shown, so a failed load returns false without opening
// anything. New and Open are disabled because the window is tied to this one file, and the merge
// group is hidden because a file has no recipients here.
bool TtxTvDlg::EditFile(const QString& path)
{
    if (!m_b.LadeDatei(path))
        return false;
    m_serienGroup->setVisible(false);
    action(QStringLiteral("dxBarButtonNewClick"))->setEnabled(false);
    action(QStringLiteral("dxBarButtonOpenClick"))->setEnabled(false);
    exec();
    return true;
}

// A replacement set in VorlagenArchiv takes precedence. Otherwise the archive dialog is made on
// first use and reused for later Open commands until EditLetter releases it. The result codes are
// those described at VorlagenArchiv.
int TtxTvDlg::openFromArchive()
{
    if (VorlagenArchiv)
        return VorlagenArchiv(m_b);
    if (!m_archiv)
        m_archiv = std::make_unique<TOpenDocDlg>(m_b, *m_saveAs, this);
    return m_archiv->Auswahl();
}

void TtxTvDlg::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Loading again then would discard the user's edits.
    if (!event->spontaneous()) {
        // Each showing starts without a chosen print range, so settings from an earlier print menu
        // do not carry over.
        PrintRangeSet = false;
        Kopien = 1;
        m_tx->ruler()->setVisible(false);
        if (QAction* lineal = action(QStringLiteral("dxBarButtonLinealEinAusClick")))
            lineal->setChecked(false);
        // EditFile has already loaded the document, so it only needs to be put into the editor.
        if (m_b.FileMode) {
            showDocument();
        } else {
            // When the template cannot be loaded, the window still opens, with an empty document.
            if (!LoadVorlage())
                m_b.Neu();
            // A template named Mahnung gives the caption "Dokument <Mahnung>"; without a name the
            // caption set by m_b stays.
            if (!m_b.DocName.isEmpty())
                m_b.Caption = QStringLiteral("Dokument <") + m_b.DocName + u'>';
            updateCaption();
            // Filling the merge fields below can change the text and so mark the document as
            // modified. The state is remembered here and put back afterwards, so that opening a
            // letter does not lead to a question about saving.
            const bool modified = m_b.Modified;
            // Without a recipient dialog there is nobody to show or step through.
            for (const char* name : {"dxBarButtonSDEmpfaengerClick", "dxBarButtonSDFeldClick", "dxBarButtonABCClick",
                                     "dxBarButtonSDFirstClick", "dxBarButtonSDPriorClick", "dxBarButtonSDNextClick",
                                     "dxBarButtonSDLastClick", "dxBarButtonSDDruckClick", "dxBarButtonSDEMailClick",
                                     "dxBarButtonSDFaxClick"})
                action(QString::fromLatin1(name))->setEnabled(AnWenDlg != nullptr);
            if (AnWenDlg) {
                // The built-in editor chooses the recipients itself and prints them in its run.
                AnWenDlg->NurAuswahl = true;
                AnWenDlg->VorlageName = m_b.DocName;
                AnWenDlg->VorlageZusatz = m_b.Zusatz;
                try {
                    // A failure is reported but does not stop the window from opening; the steps
                    // below then work with whatever the recipient dialog holds.
                    AnWenDlg->FillEmpfaenger();
                } catch (const std::exception& e) {
                    Vars->ShowDbError(QStringLiteral("Die Empfänger können nicht gelesen werden."), e);
                }
                // The group is read after FillEmpfaenger, and the buttons are set before
                // FillFeldListe, which lists the fields of the group whose button is down.
                SetGruppenKnoepfe(AnWenDlg->Werte.EmpfaengerGruppe);
                FillSerienFelder();
                FillFeldListe();
                refreshKopfFuss();
            }
            setModified(modified);
            FillZuletztVerwendet();
        }
    }
    QDialog::showEvent(event);
}

void TtxTvDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        showHelpTopic(476);
        // F1 ends here and is not passed on to QDialog.
        return;
    }
    QDialog::keyPressEvent(event);
}

// Escape, the title bar's close button and the Exit command arrive here, because QDialog turns
// closing into reject, which calls done. Returning early leaves the dialog visible, and QDialog
// then ignores the close request.
void TtxTvDlg::done(int r)
{
    // The document is asked about first; a save the user wanted that did not happen keeps it open.
    if (!CheckSave())
        return;
    QDialog::done(r);
}

// --- The document's lifecycle ---------------------------------------------------------------------

void TtxTvDlg::showDocument()
{
    // The editor receives the address of m_b's document, not a copy. Calling this again for the
    // same document is intended: page setup does so to get a new layout.
    m_tx->setDocument(&m_b.Dokument);
    setModified(m_b.Modified);
    updateCaption();
}

void TtxTvDlg::updateCaption()
{
    setWindowTitle(m_b.Caption);
}

// Keeps the flag in m_b and the Save button in step. Operations of m_b change the flag on their
// own, so callers pass m_b.Modified back in afterwards to bring the button up to date.
void TtxTvDlg::setModified(bool modified)
{
    m_b.Modified = modified;
    if (QAction* save = action(QStringLiteral("dxBarButtonSaveClick")))
        save->setEnabled(modified);
}

// Updates only the caption; the caller brings the Save button in line, as showEvent does at its
// end.
bool TtxTvDlg::LoadVorlage()
{
    const bool ok = m_b.LoadVorlage();
    updateCaption();
    return ok;
}

// Button and caption are refreshed whatever the answer, since a save may have changed both the
// flag and the name. On false the caller must leave the document alone.
bool TtxTvDlg::CheckSave()
{
    const bool ok = m_b.CheckSave();
    setModified(m_b.Modified);
    updateCaption();
    return ok;
}

bool TtxTvDlg::SaveDokument(bool ohneFrage)
{
    const bool ok = m_b.SaveDokument(ohneFrage);
    setModified(m_b.Modified);
    updateCaption();
    return ok;
}

bool TtxTvDlg::SaveAsNeueVorlage()
{
    const bool ok = m_b.SaveAsNeueVorlage();
    setModified(m_b.Modified);
    updateCaption();
    return ok;
}

void TtxTvDlg::FillZuletztVerwendet()
{
    // The ribbon reports a click as a position in this list, which
    // ApplicationMenuExtraPaneItemClick applies to Eintraege(), so both lists must have the same
    // order.
    m_ribbon->setRecentDocuments(zuletztVerwendet().Namen());
}

// --- Commands ---------------------------------------------------------------------------------------

void TtxTvDlg::dxBarButtonNewClick()
{
    if (!CheckSave())
        return;
    m_b.Neu();
}

void TtxTvDlg::dxBarButtonOpenClick()
{
    if (!CheckSave())
        return;
    // A result other than 1 or 6 means the archive was cancelled, and the current document stays
    // as it is.
    const int result = openFromArchive();
    if (result == 1) {
        m_b.LadeVorlage(m_b.VorlageNr);
        updateCaption();
    } else if (result == 6) {
        m_b.Neu();
    }
}

void TtxTvDlg::dxBarButtonSaveClick()
{
    SaveDokument(true);
}

void TtxTvDlg::dxBarButtonSaveAsClick()
{
    m_b.SpeichernUnter();
    setModified(m_b.Modified);
    updateCaption();
}

void TtxTvDlg::dxBarButtonExitClick()
{
    // Closing goes through done, so unsaved changes are asked about there and not here.
    close();
}

void TtxTvDlg::ApplicationMenuExtraPaneItemClick(int index)
{
    const QList<ZuletztDokument>& liste = zuletztVerwendet().Eintraege();
    // Guards against a position that no longer fits, as the list may have changed since the menu
    // was filled.
    if (index < 0 || index >= liste.size())
        return;
    // Copied and not referenced, because saving inside CheckSave may change the list of recent
    // documents and move or remove the entry.
    const ZuletztDokument eintrag = liste[index];
    if (!CheckSave())
        return;
    int row = -1;
    try {
        m_b.vorlagen().OpenVorlagenListe(VorlagenAuswahl{1, QStringLiteral("<alle>"), {}, {}});
        // The row serves only to tell whether the template still exists; loading goes by id. If it
        // is gone, the current document remains open.
        row = m_b.vorlagen().FindInListe(eintrag.id);
    } catch (const std::exception& e) {
        Vars->ShowDbError(QStringLiteral("Die Dokumentvorlagen können nicht gelesen werden."), e);
        return;
    }
    if (row < 0) {
        MsgDlg(QStringLiteral("Dokument ") + eintrag.name +
                   QStringLiteral(" wurde verschoben oder gelöscht und kann nicht geladen werden."),
               mtInformation, 0, mbOK);
        return;
    }
    m_b.LadeVorlage(eintrag.id);
    updateCaption();
}

// --- Printing and export ---------------------------------------------------------------------------

void TtxTvDlg::dxBarButtonPrintPreviewClick()
{
    // The preview shows the letter as it prints: with the recipient's values.
    druckenMitWerten([this] {
        // The values stay in the fields until ShowPreview returns. The result is true because a
        // preview has no print error to report.
        TTxPreviewDlg preview(this);
        preview.setDocName(m_b.DruckName());
        preview.ShowPreview(m_b.Dokument, PrintZoom, m_drucker.get());
        return true;
    });
}

void TtxTvDlg::dxBarButtonSeiteEinrichtenClick()
{
    TtxPageSetupDlg dlg(m_b.Dokument, PapierIndex, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // The editing surface lays the text out anew on the new page.
    showDocument();
    setModified(true);
}

int TtxTvDlg::pageCount() const
{
    // Lays out the whole document just to count its pages; DruckeEmpfaenger uses its own painter
    // so as not to do this twice.
    return TxPagePainter(m_b.Dokument).CurrentPages();
}

// Destroys the previous printer. Print jobs hold only a raw pointer to it, so it must not be
// replaced while a print is in progress.
void TtxTvDlg::setDrucker(std::unique_ptr<TxDrucker> drucker)
{
    m_drucker = std::move(drucker);
}

bool TtxTvDlg::DruckeEmpfaenger(int position, bool archiv, int anzahl)
{
    // Laying a letter out costs more than painting it: the page count, the print and the archive
    // copy share one layout.
    const TxPagePainter seiten(m_b.Dokument);
    // Without a range from the print menu, the range is worked out anew for each letter, since
    // values can change its length: a two-page letter prints 1 to 2, the next one with three pages
    // 1 to 3. A chosen range applies unchanged to each letter of a run.
    if (!PrintRangeSet) {
        PrintFrom = 1;
        PrintTo = seiten.CurrentPages();
        Kopien = 1;
    }
    if (m_auftrag) {
        // A serial print: the letter joins the run's one job.
        if (!m_auftrag->drucken(seiten, PrintFrom, PrintTo, Kopien)) {
            m_druckFehler = m_auftrag->fehler();
            return false;
        }
    } else {
        // A single print gets a job of its own, which is finished only if the pages went through.
        TxDruckAuftrag auftrag(m_drucker.get(), TxDruckTitel(m_b.DruckName(), position, anzahl));
        const bool ok = auftrag.drucken(seiten, PrintFrom, PrintTo, Kopien) && auftrag.beenden();
        // Taken over on success as well, so the text of an earlier failure does not linger for the
        // next message.
        m_druckFehler = auftrag.fehler();
        if (!ok)
            return false;
    }
    // The archive copy of a printed letter belongs to the serial run.
    return !archiv || serienEmpfaenger(position, anzahl, true, seiten);
}

void TtxTvDlg::druckenMitWerten(const std::function<bool()>& drucken)
{
    // A letter prints with the recipient's values, whatever the fields show; afterwards the fields
    // and the document's state are as before, whether the print worked or not.
    const bool umschalten = !m_b.FileMode && AnWenDlg && !WerteAnzeigen();
    // Read before the switch, because exchanging the field texts can mark the document as
    // modified.
    const bool modified = m_b.Modified;
    if (umschalten)
        SetWerteAnzeigen(true);
    const bool ok = drucken();
    if (umschalten)
        SetWerteAnzeigen(false);
    setModified(modified);
    // The message comes after the fields are restored, so the user sees the document as it was.
    // The reason is the one DruckeEmpfaenger left in m_druckFehler.
    if (!ok)
        MsgDlg(TxDruckFehlerText(m_b.DocName, m_druckFehler), mtError, 0, mbOK);
}

void TtxTvDlg::dxBarButtonPrintClick()
{
    druckenMitWerten([this] { return DruckeEmpfaenger(-1, false, 1); });
}

void TtxTvDlg::dxBarButtonPrintMenuClick()
{
    const int seiten = pageCount();
    PrintFrom = 1;
    PrintTo = seiten;
    int von = 1;
    int bis = seiten;
    int kopien = 1;
    // Without a printer, or when the dialog is cancelled, nothing is printed and PrintRangeSet
    // keeps its value.
    if (!m_drucker || !m_drucker->Druckdialog(m_b.DocName, seiten, von, bis, kopien))
        return;
    // Tells DruckeEmpfaenger to keep this range and number of copies. It holds for later prints,
    // serial ones included, until the window is shown again.
    PrintRangeSet = true;
    // Fits the input to the document: with five pages, 0 to 9 becomes 1 to 5, and 0 copies becomes
    // 1.
    PrintFrom = std::max(1, von);
    PrintTo = std::min(seiten, bis);
    Kopien = std::max(1, kopien);
    // Answering no skips only the print; the settings above remain in force.
    if (MsgDlg(QStringLiteral("Eingestellte Druckereinstellungen gelten auch für den \"Seriendruck\".\n\n"
                              "Wollen Sie das Dokument nun drucken?"),
               mtConfirmation, 0, mbYesNo) != mrYes)
        return;
    druckenMitWerten([this] { return DruckeEmpfaenger(-1, false, 1); });
}

bool TtxTvDlg::Export(int streamType)
{
    // The shared Qt dialog is made on the first export unless setExportDialog supplied one;
    // m_exportDialog points to whichever is in use and does not own it.
    if (!m_exportDialog) {
        m_ownExportDialog = std::make_unique<TxFileDialogQt>(TxFileDialogQt::Mode::Save, this);
        m_exportDialog = m_ownExportDialog.get();
    }
    // In file mode the name has an extension that must go: Brief.v2.docx suggests Brief.v2. A
    // template's name is used whole, because a dot in it does not start an extension.
    const QString name = m_b.FileMode ? QFileInfo(m_b.DocName).completeBaseName() : m_b.DocName;
    return ExportVorlage(m_b.Dokument, name, streamType, true, [](TxDocument&) { return true; }, *m_exportDialog);
}

} // namespace kovaro
