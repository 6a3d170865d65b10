#pragma once

#include "foundation/ui/shared_dialog.h"
#include "reports/report_engine.h"
#include "reports/report_layout_list.h"
#include "reports/ui/report_printer.h"

#include <QDate>
#include <QDialog>

#include <functional>

class QGroupBox;
class QLabel;
class QListWidget;
class QStatusBar;
class QToolButton;

namespace kovaro {

/// "Bericht auswählen": the one report selection of the program. A caller names a report kind; the
/// dialog lists the stored layouts of that kind with the one used last preselected, and prints,
/// previews or sends the chosen one (direct mode), or only returns the choice for the caller's own
/// report component (caller mode, choose-only mode). Layouts are created as copies, designed,
/// renamed and deleted here; the shipped layouts (numbers below 1000) can only be copied.
class TQRDPrWasDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TQRDPrWasDlg(QWidget* parent = nullptr);
    ~TQRDPrWasDlg() override;

    // --- State ---------------------------------------------------------------------------------------
    QString Typ;               ///< the kind whose layouts are listed
    bool AufruferModus = false; ///< caller mode: the buttons only end the dialog with a result
    int64_t GewaehlteNr = -1;  ///< NR of the layout current when the dialog last closed
    QString GewaehlterName;    ///< ... and its NAME

    // --- Entries to printing ------------------------------------------------------------------------
    /// Direct mode: the dialog prints and previews itself with the caller's header. The caller then
    /// shows it modally; the result is mrYes after "Drucken", mrCancel after "Abbruch" or closing.
    void SetBerichtTyp(const QString& typ, const reports::BerichtKopf& kopf = {});
    int ShowModal() { return exec(); }
    /// Caller mode. With the caller's report component: shown again after every preview; "Drucken"
    /// prints with that component, which gets the header for each run. Without: one show, the layout
    /// list stays open on the choice, and Kopf() holds the header with the output mode chosen.
    int RunBericht(const QString& typ, reports::ReportEngine* designer, const reports::BerichtKopf& kopf = {});
    /// Choose-only mode for batch output: "Auswahl" returns mrYes and prints nothing; previews offer
    /// neither printing nor sending when `nurVorschau` is not 0.
    int ChooseBericht(const QString& typ, reports::ReportEngine* designer, int nurVorschau,
                      const reports::BerichtKopf& kopf = {});
    /// Lists the layouts of a kind and preselects the one used last with it.
    void LoadBerichte(const QString& typ);
    /// "E-Mail" (18) and "Fax" (44): the preview then offers only sending.
    void SetAusgabe(int modus);
    /// The header of the current or last printout, with the output mode its button chose.
    [[nodiscard]] const reports::BerichtKopf& Kopf() const { return m_designer.kopf; }

    /// Prints with the current layout at once (no preview) after `prepare` has opened and filled the
    /// datasets the layout reads and returned the printout's header; an error of `prepare` is shown
    /// and nothing prints. False without a current layout.
    bool PrintPrepared(const std::function<reports::BerichtKopf()>& prepare);
    /// The account picker's "Drucken": its listed accounts (registered as "KontenIBDataSet" for the
    /// run) under the heading, for a house chart with the house caption, in direct mode for the kind
    /// "BKtoListEdDlg", or "TBStammKto" for a chart template. Returns the modal result.
    int PrintKontenListe(reports::ReportDataset* konten, const QString& heading, const QString& houseCaption,
                         bool vorlage);

    /// The layout list as the dialog shows it.
    [[nodiscard]] reports::ReportLayoutList& Berichte() { return m_list; }
    /// The dialog's own report component.
    [[nodiscard]] reports::ReportEngine& ReportDesignerDialog1() { return m_designer; }
    /// Where "Drucken" prints (the default printer unless set; not owned).
    void setPrintTarget(reports::PrintTarget* target);
    /// Where this dialog's own component prints (the print dialog's choice unless a test set one).
    [[nodiscard]] reports::PrintTarget& printTarget() { return *m_designer.printTarget(); }

    // --- Controls callers and tests reach ------------------------------------------------------------
    QLabel* WasLabel = nullptr;
    QListWidget* BerichtListe = nullptr;
    QGroupBox* DruckenGroup = nullptr;
    QGroupBox* SendenGroup = nullptr;
    QToolButton* BitBtnDrucken = nullptr;
    QToolButton* BitBtnVorschau = nullptr;
    QToolButton* BitBtnAbbruch = nullptr;
    QToolButton* BtnEMail = nullptr;
    QToolButton* BtnFax = nullptr;
    QToolButton* BtnBericht = nullptr;
    QToolButton* BtnBearbeiten = nullptr;
    QToolButton* BtnNeu = nullptr;
    QToolButton* BtnUmbenennen = nullptr;
    QToolButton* BtnLoeschen = nullptr;

public Q_SLOTS:
    void DruckenClick();
    void VorschauClick();
    void AbbruchClick();
    void BerichtClick();
    void NeuClick();
    void UmbenennenClick();
    void LoeschenClick();

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    void reject() override;

private:
    void refreshList();
    void storeChoice();
    /// Shows the protection message and returns true for a shipped layout (an empty list counts as 0).
    bool isProtected();
    void designCurrent();
    /// Prints or previews the current layout with a report component; false (after a message) when
    /// nothing was run.
    bool runCurrent(reports::ReportEngine& designer, bool preview);
    void showDbError(const std::exception& e);

    reports::ReportLayoutList m_list;
    reports::ReportEngine m_designer;
    reports::ReportPrinter m_defaultPrinter;
    QStatusBar* m_status = nullptr;
    bool m_filling = false;
    bool m_chooseOnly = false;
};

/// The one instance, made when it is first wanted (the program block says how), alive to the end of the run.
extern SharedDialog<TQRDPrWasDlg> QRDPrWasDlg;

/// The usual print command of a window: the layout choice of kind `typ` in direct mode with the
/// window's header (nothing while the program has no layout choice).
void BerichtWaehlenUndDrucken(const QString& typ, const reports::BerichtKopf& kopf = {});

} // namespace kovaro
