#pragma once

#include "exchange/datensicherung.h"
#include "foundation/progress.h"

#include <QDialog>

#include <exception>
#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;

namespace kovaro {

/// What the backup page calls in the main window, which installs it (the main window includes
/// this subsystem, not the reverse). An empty call site does nothing.
struct SonstigesAufrufe
{
    /// `TMain.SelectHaus` (house, unit, forced).
    std::function<void(int onr, int enr)> SelectHaus;
    /// `TMain.CloseSearchPanel` when the search panel is visible.
    std::function<void()> CloseSearchPanel;
    /// Closes the postings view when it is open: true when it was.
    std::function<bool()> BuchungsansichtSchliessen;
    std::function<void()> BuchungsansichtOeffnen;
    /// Disconnects and connects both databases (the main window's lists with them).
    std::function<void()> Trennen;
    std::function<void()> Verbinden;
    /// STATUS.SERVICENEU emptied: the service scripts run again at the next start.
    std::function<void()> ServiceNeuAnfordern;
    /// `TMain.BeendenFuerNeustart`: the program ends for a restart, without the reminder.
    std::function<void()> BeendenFuerNeustart;
    /// A data backup succeeded (`TVars.LetzteSicherung`, no reminder in this run).
    std::function<void(const QDate& tag)> DatenGesichert;
};
[[nodiscard]] SonstigesAufrufe& sonstigesAufrufe();

/// The backup and restore page "Sonstiges": stand-alone in one of four modes or embedded as the
/// main window's backup tab. Its hidden third tab shows the progress of the version import.
class TSonstigesForm : public QDialog, public ProgressReporter
{
public:
    /// The stand-alone dialog with its "&Zurück" buttons.
    explicit TSonstigesForm(QWidget* owner);
    /// The page embedded in `hostPanel`, borderless, without the "&Zurück" buttons.
    static TSonstigesForm* CreateEmbedded(QWidget* owner, QWidget* hostPanel);

    /// 0 data backup, 1 report backup, 2 data restore, 3 report restore.
    void SetModus(int modus);
    void SetKind(int art);
    [[nodiscard]] int Kind() const { return m_art; }
    void SetKindTexts();
    void RefreshHistory();
    /// The version import's progress tab shown (true) or the first tab again (false).
    void ShowImportPage(bool zeigen);

    // ProgressReporter: the import tab's status and bar.
    void setText(const QString& text) override;
    void setStep(double schritt) override;
    void StepIt() override;

    /// What a run works with; tests replace the tool, the clock and the file choice here.
    std::function<DatensicherungUmgebung()> umgebung;

    // Controls of the page.
    QRadioButton* cxRadioButtonDaten = nullptr;
    QRadioButton* cxRadioButtonBerichte = nullptr;
    QRadioButton* cxRadioButtonNachweise = nullptr;
    QTabWidget* cxPageControl1 = nullptr;
    QLabel* SichernUeberschrift = nullptr;
    QLabel* SichernText = nullptr;
    QLineEdit* ZielEdit = nullptr;
    QPushButton* DirButton = nullptr;
    QPushButton* SichernBitBtn = nullptr;
    QLabel* LabelDatensicherungStatus = nullptr;
    QLabel* FileLabel = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* RestoreUeberschrift = nullptr;
    QLabel* RestoreText = nullptr;
    QLabel* RestoreText2 = nullptr;
    QLineEdit* VonEdit = nullptr;
    QPushButton* Dir2Button = nullptr;
    QPushButton* RestoreBitBtn = nullptr;
    QPushButton* cxButtonWiderherstellenAuswahl = nullptr;
    QLabel* LabelWiederherstellungProgress = nullptr;
    QLabel* FileLabel2 = nullptr;
    QProgressBar* ProgressBar2 = nullptr;
    QLabel* HistoryLabel = nullptr;
    QTreeWidget* HistoryGrid = nullptr;
    QLabel* StatusLabel = nullptr;
    QProgressBar* cxProgressBarImport = nullptr;
    QPushButton* ZurueckBtn1 = nullptr;
    QPushButton* ZurueckBtn2 = nullptr;

    /// The restore file chosen (from the history or the file dialog); cleared on every show.
    QString restoreDatei;

    void SichernBitBtnClick();
    void RestoreBitBtnClick();
    void DirButtonClick();
    void cxButtonWiderherstellenAuswahlClick();
    /// The open dialog in the restore folder with the kind's filter; true when a file was chosen.
    bool ChooseRestoreFile();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TSonstigesForm(QWidget* owner, bool eingebettet);
    QWidget* buildAuswahl();
    QWidget* buildSichernTab();
    QWidget* buildRestoreTab();
    QWidget* buildImportTab();
    QWidget* buildHistory();
    void tabGewechselt(int index);
    void laufAnzeigen(bool laeuft);
    DatensicherungUmgebung laufUmgebung();
    void datenbankFehler(const std::exception& e);

    int m_art = 0;
    bool m_eingebettet = false;
    bool m_sichernTabAktiv = true;
    double m_importSchritt = 1;
    double m_importPosition = 0;
};

/// The page the version import shows its progress on (the embedded tab, or the hidden page of the
/// classic menu); null when there is none. The import reaches it as a ProgressReporter.
[[nodiscard]] ProgressReporter* importFortschritt();
[[nodiscard]] TSonstigesForm* importSeite();
void setImportSeite(TSonstigesForm* seite);

} // namespace kovaro
