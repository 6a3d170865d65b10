#pragma once

#include "documents/tx_bearbeitung.h"
#include "documents/tx_serienfelder.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QButtonGroup;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QToolButton;

namespace kovaro {

class RibbonBar;
class RibbonGroup;
class TAnWenDlg;
class TColorPickerController;
class TSerienBrForm;
class TDocSaveAsDlg;
class TOpenDocDlg;
class TDokumentVorlagen;
class TxEditor;
class TxFileDialog;
class TEMailDatenDlg;
class TFaxDatenDlg;
class TQRDPrWasDlg;
class NachweisKopien;
struct TxSerienZustand;

/// The recipients a letter starts with (−1: not given), kept for the recipient dialog.
struct TxBriefEmpfaenger
{
    int onr = -1;
    int enr = -1;
    int kontaktKnr = -1;
    int eigAdrNr = -1;
    int eigKnr = -1;
    int bewKnr = -1;
};

/// The built-in word processor: a maximised ribbon window around the editing surface `TX`, in
/// letter mode (a stored template becomes a letter) or file mode (a document file of the archive is
/// edited and written back). It opens, saves, prints and exports the document; the document and its
/// lifecycle are the core's `TxBearbeitung`.
class TtxTvDlg : public QDialog
{
    Q_OBJECT
public:
    /// `FormCreate`.
    explicit TtxTvDlg(TDokumentVorlagen& vorlagen, QWidget* parent = nullptr);
    ~TtxTvDlg() override;

    // --- Entries ------------------------------------------------------------------------------------
    /// Letter mode: template `nr` (−1: the template archive decides) to the recipients given. Shows
    /// the window modally; says so and shows nothing when the template is gone. Returns 0.
    int EditLetter(int onr, int enr, int nr, int kontaktKnr, int eigAdrNr, int eigKnr, int bewKnr);
    /// File mode: edits the file and writes it back to it; says why and shows nothing when the
    /// file cannot be edited here. True when the window was shown.
    bool EditFile(const QString& path);

    // --- The document's lifecycle ------------------------------------------------------------------
    bool LoadVorlage();
    /// False when the user wanted the document saved and it was not (the window stays open then).
    bool CheckSave();
    bool SaveDokument(bool ohneFrage);
    bool SaveAsNeueVorlage();
    /// Prints the document as one letter of a run: position −1 for a single print. False on a
    /// printer error.
    bool DruckeEmpfaenger(int position, bool archiv, int anzahl);
    void FillZuletztVerwendet();
    bool Export(int streamType);

    // --- Commands ------------------------------------------------------------------------------------
    void dxBarButtonNewClick();
    void dxBarButtonOpenClick();
    void dxBarButtonSaveClick();
    void dxBarButtonSaveAsClick();
    void dxBarButtonExitClick();
    void dxBarButtonPrintClick();
    void dxBarButtonPrintMenuClick();
    void dxBarButtonPrintPreviewClick();
    void dxBarButtonSeiteEinrichtenClick();
    void ApplicationMenuExtraPaneItemClick(int index);

    // --- Merge fields --------------------------------------------------------------------------------
    /// The letter's recipient dialog (not owned): the caller makes it before EditLetter.
    TAnWenDlg* AnWenDlg = nullptr;
    /// The first grid column of the field list's group.
    int FeldOffset = 0;
    /// Refreshes the navigator and every merge field of the part being edited.
    void FillSerienFelder();
    /// Refreshes the merge fields of the header or footer being edited, always with values.
    void UpdateKopfFussFelder();
    /// Fills the field list for the group whose button is down.
    void FillFeldListe();
    /// Inserts a merge field of the focused recipient at the input position, then the separator.
    void InsertAdressFeld(int row, int column, AdressTrenner trenner);
    /// A header or footer is being edited.
    [[nodiscard]] bool HeaderFooterActive() const;
    /// Sets the group buttons by the recipient group (when the window is shown).
    void SetGruppenKnoepfe(int gruppe);
    [[nodiscard]] SerienFeldGruppe AktiveGruppe() const;
    void SetGruppe(SerienFeldGruppe g);
    [[nodiscard]] bool WerteAnzeigen() const;
    void SetWerteAnzeigen(bool werte);

    void cxListBoxSerienDruckFelderClick();
    void cxListBoxSerienDruckFelderDblClick();
    void dxBarButtonEinfgSerienBriefFeldClick();
    void dxBarButtonAdressBlockClick();
    void dxBarButtonSDFeldClick();
    void dxBarButtonCloseSerienfelderClick();
    void dxBarButtonBSerienfelderClick();
    void dxBarButtonABCClick();
    void dxBarButtonSDFirstClick();
    void dxBarButtonSDPriorClick();
    void dxBarButtonSDNextClick();
    void dxBarButtonSDLastClick();
    void dxBarButtonSDEmpfaengerClick();
    /// A click on field `id` of the part being edited: a merge field opens its popup at `global`.
    void TXFieldClicked(int id, const QPoint& global);
    /// Prepares the popup's "Info" entry; false (after the message) for an invalid field.
    bool dxRibbonPopupMenuSeriendruckfeldPopup();
    void dxBarButtonSeriendruckfeldDelClick();
    void dxBarButtonLoeschenClick();

    // --- Serial print, e-mail and fax ----------------------------------------------------------------
    void dxBarButtonSDDruckClick();
    void dxBarButtonSDEMailClick();
    void dxBarButtonSDFaxClick();
    /// Recipients, composition, dunning fees and payment overview, then the run.
    void SerienVersand();
    /// The run over every recipient of the merge grid.
    void SerienLauf();
    /// Recipient p of n (1-based) by e-mail or fax: whether it went out (and its copy was queued).
    bool MailEmpfaenger(int p, int n, bool archiv);
    bool FaxEmpfaenger(int p, int n, bool archiv);
    /// The recipient's letter as the transient PDF attachment; a failure goes to the SMTP status list.
    bool pdfAnhangSchreiben();
    /// Queues the archive copy of the letter as it stands; returns its path in the documents folder.
    QString SaveNachweisDatei(const QString& docName, const QString& stempel, const QString& endung);
    /// The ".doc" archive copy of a sent letter; returns its path.
    QString SaveNachweisDoc(const QString& stempel);
    /// Every house of the chosen recipients has its dunning-fee account (a message per house lacking one).
    bool CheckMahngebuehrKonten();
    /// Dunning fees may be charged as fixed amount to residents, to owners (KOVA.INI [RLMAHNGEBUEHR]).
    bool MahnUmlageBew = true;
    bool MahnUmlageEig = true;
    /// The transient PDF of the letter attached to mails and faxes (in a private folder).
    QString PdfAnhang;
    [[nodiscard]] TEMailDatenDlg* emailDlg() const;
    [[nodiscard]] TFaxDatenDlg* faxDlg() const;
    /// The report selection of the payment overviews, made on first use.
    [[nodiscard]] TQRDPrWasDlg& zahlungsuebersichtDlg();

    // --- Formatting, lists, headers and footers, tables, insertions, links, zoom ----------------------
    /// Writes from the font and size boxes reach the text only while true (not while the boxes
    /// follow the input position).
    bool ControlsReady = false;
    /// The part being edited: 1 header, 2 first-page header, 4 footer, 0 the main text.
    int HeaderFooterState = 0;
    /// Brings the ribbon and the status bar in line with the input position.
    void TXPosChange();
    void dxBarComboFontNameChange();
    void dxBarComboFontSizeChange();
    void dxBarButtonSchriftGroesserClick();
    void dxBarButtonSchriftKleinerClick();
    void dxBarButtonFontColorClick();
    void dxBarButtonFontBKColorClick();
    /// The glyph of the font (false) or background colour button with its colour bar.
    void DrawColorButton(bool background);
    void dxBarButtonKopfzeileClick(bool down);
    void dxBarButtonFusszeileClick(bool down);
    void dxBarButtonKopfzeileLoeschenClick();
    void dxBarButtonFusszeileLoeschenClick();
    void TXHeaderFooterActivated(int part);
    void TXHeaderFooterDeactivated(int part);
    /// Enables the table menu's entries for the input position.
    void dxRibbonPopupMenuTabellePopup();
    void dxBarButtonHyperlinkClick();
    /// A click on link field `id`: a web address is opened, anything else refused with a message.
    void TXFieldLinkClicked(int id);
    void dxBarButtonTextAusDateiClick();
    /// The font, paragraph, tabs, list and table dialogs and find (1) and replace (2).
    void SchriftartBarCaptionButtons0Click();
    void dxBarLargeButtonAbsatzFormatClick();
    void dxBarButtonTabulatorClick();
    void dxBarButtonListenEigenschaftenClick();
    void dxBarButtonTabelleEigenschaftenClick();
    void dxBarButtonSuchenClick(int art);
    /// Runs those dialogs (tests replace it): their result code.
    std::function<int(QDialog& dialog)> FormatDialogAusfuehren;
    void SetZoom(int percent);
    [[nodiscard]] int ZoomFactor() const { return m_zoom; }
    [[nodiscard]] TColorPickerController* fontColorPicker() const { return m_fontPicker; }
    [[nodiscard]] TColorPickerController* backColorPicker() const { return m_backPicker; }
    [[nodiscard]] QComboBox* fontSizeBox() const { return m_fontSize; }
    [[nodiscard]] QMenu* tabellenMenu() const { return m_tabMenu; }
    /// The open dialog of the insertions (not owned); the shared Qt dialog unless replaced.
    void setOpenDialog(TxFileDialog* dialog) { m_openDialog = dialog; }
    /// Runs the link dialog (tests replace it): its result code.
    std::function<int(QDialog& dialog)> LinkDialogAusfuehren;

    [[nodiscard]] QListWidget* feldListe() const { return m_feldListe; }
    [[nodiscard]] QLabel* feldInfo() const { return m_feldInfo; }
    [[nodiscard]] QWidget* feldPanel() const { return m_feldPanel; }
    [[nodiscard]] QLineEdit* aktuellerEmpfaenger() const { return m_aktEmpfaenger; }
    [[nodiscard]] QToolButton* gruppenKnopf(SerienFeldGruppe g) const;
    [[nodiscard]] QMenu* feldMenu() const { return m_feldMenu; }

    [[nodiscard]] TxBearbeitung& bearbeitung() { return m_b; }
    [[nodiscard]] TxEditor* editor() const { return m_tx; }
    [[nodiscard]] RibbonBar* ribbon() const { return m_ribbon; }
    [[nodiscard]] TDocSaveAsDlg* saveAsDialog() const { return m_saveAs.get(); }
    [[nodiscard]] const TxBriefEmpfaenger& empfaenger() const { return m_empfaenger; }
    /// A command of the window by its handler's name ("dxBarButtonSaveClick").
    [[nodiscard]] QAction* action(const QString& name) const;

    int PrintFrom = 1;
    int PrintTo = 1;
    int Kopien = 1;
    bool PrintRangeSet = false;
    /// The print zoom of the text control (percent), which the print preview paints through.
    int PrintZoom = 100;
    /// The page setup's paper size entry last confirmed (0 "A4").
    int PapierIndex = 0;

    /// The printer (owned); the platform's unless replaced.
    void setDrucker(std::unique_ptr<TxDrucker> drucker);
    /// The save dialog of the exports (not owned); the shared Qt dialog unless replaced.
    void setExportDialog(TxFileDialog* dialog) { m_exportDialog = dialog; }
    /// Replaces the template archive `TOpenDocDlg` (tests): 1 a template chosen (`VorlageNr` set),
    /// 6 an empty document, anything else cancelled.
    std::function<int(TxBearbeitung& bearbeitung)> VorlagenArchiv;

public Q_SLOTS:
    void done(int r) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildRibbon();
    QAction* addCommand(RibbonGroup* group, const QString& name, const QString& caption, const QString& icon,
                        std::function<void()> handler, bool large = true);
    void showDocument();
    void updateCaption();
    void setModified(bool modified);
    int openFromArchive();
    [[nodiscard]] int pageCount() const;
    void buildSerienfelder();
    void buildFormatRibbon(int startTab);
    [[nodiscard]] TxFileDialog& openDialog();
    void zeichenFormat(const std::function<void(QTextCharFormat&, const QTextCharFormat&)>& aendern);
    void absatzFormat(const std::function<void(QTextBlockFormat&)>& aendern);
    void enterOhneFett();
    int formatDialog(QDialog& dlg);
    [[nodiscard]] TSerienBrForm* grid() const;
    /// Runs the recipient dialog over the editor; true when it was closed with OK.
    bool empfaengerDialog();
    [[nodiscard]] TxPart* aktuellerTeil() const;
    /// The input position of the part being edited, handed to the part.
    [[nodiscard]] int eingabePosition() const;
    void setEingabePosition(int pos);
    void refreshKopfFuss();
    bool eventFilter(QObject* watched, QEvent* event) override;

    /// The recipient group of the letter's run (none without a recipient dialog).
    [[nodiscard]] int empfaengerGruppe() const;
    /// The archive copy of letter `p`; `seiten` its pages as just printed.
    bool serienEmpfaenger(int p, int n, bool archiv, const TxPagePainter& seiten);
    void serienEinstellungenLesen();
    QString pdfAnhangPfad();
    /// Runs a print with the merge fields showing values and says when it failed.
    void druckenMitWerten(const std::function<bool()>& drucken);

    TxBearbeitung m_b;
    std::unique_ptr<TxSerienZustand> m_serien;
    NachweisKopien* m_kopien = nullptr; ///< the archive copies of the run in progress
    TxBriefEmpfaenger m_empfaenger;
    RibbonBar* m_ribbon = nullptr;
    RibbonGroup* m_serienGroup = nullptr;
    TxEditor* m_tx = nullptr;
    std::unique_ptr<TDocSaveAsDlg> m_saveAs;
    std::unique_ptr<TOpenDocDlg> m_archiv;
    std::unique_ptr<TxDrucker> m_drucker;
    TxDruckAuftrag* m_auftrag = nullptr; ///< the one job of the serial print in progress
    QString m_druckFehler;               ///< why the last print failed
    int m_versandt = 0;                  ///< mails or faxes of the run handed over so far
    std::unique_ptr<TxFileDialog> m_ownExportDialog;
    TxFileDialog* m_exportDialog = nullptr;
    bool m_vorlagenOffen = false;
    QWidget* m_feldPanel = nullptr;
    QListWidget* m_feldListe = nullptr;
    QLabel* m_feldInfo = nullptr;
    QButtonGroup* m_gruppen = nullptr;
    QLineEdit* m_aktEmpfaenger = nullptr;
    QMenu* m_feldMenu = nullptr;
    QAction* m_feldMenuInfo = nullptr;
    TColorPickerController* m_fontPicker = nullptr;
    TColorPickerController* m_backPicker = nullptr;
    QToolButton* m_fontColorButton = nullptr;
    QToolButton* m_backColorButton = nullptr;
    QFontComboBox* m_fontName = nullptr;
    QComboBox* m_fontSize = nullptr;
    int m_letzteGroesse = 12;
    QMenu* m_tabMenu = nullptr;
    QMenu* m_zoomMenu = nullptr;
    int m_zoom = 100;
    std::unique_ptr<TxFileDialog> m_ownOpenDialog;
    TxFileDialog* m_openDialog = nullptr;
};

} // namespace kovaro
