#pragma once

#include "bookkeeping/bank_sperre.h"
#include "foundation/datasets/dataset_table_model.h"
#include "foundation/money.h"
#include "foundation/result_table_model.h"
#include "payments/mt940_import.h"
#include "payments/mt940_suchlauf.h"
#include "payments/umsatz_buchen.h"
#include "payments/ui/umsatz_status_modell.h"
#include "reports/bericht_kopf.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTableWidget;

namespace kovaro {

class TBuchenDlg;
class TOnlBankAuswDlg;
class TOnlBankKasseDlg;
class TOnlBONRKNRZuDlg;

/// "Banking Modul": reads MT940 statement files into statement lines and posts them. Page "Auswahl"
/// holds the folder, the files and the banks with new data; page "Verbuchen" the unposted lines of
/// the chosen banks with their matching status and the lines posted since their last import. The
/// lines are posted through the posting dialog of the run, which the caller hands over in statement
/// mode. Banks being posted are locked against other workstations.
class TOnlineBDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TOnlineBDlg(TBuchenDlg& buchen, QWidget* parent = nullptr);
    ~TOnlineBDlg() override;

    enum Seite { SeiteAuswahl = 0, SeiteVerbuchen = 1 };

    /// Refuses with duplicate bank accounts; otherwise shows the window. True when closed with OK.
    bool Execute();
    [[nodiscard]] bool CheckDuplicateBankAccounts();
    /// What showing the window does: settings, bank lookup, file list and bank scan.
    void Vorbereiten();
    /// The closing steps: voucher number, locks, settings, recent postings. Run once.
    void Schliessen();

    // --- Page "Auswahl" ----------------------------------------------------------------------------
    void ListMT940Files();
    void ScanBanken();
    void WeiterClick();
    void ZurueckClick();
    void AktualisierenClick();
    void DateienMarkieren(bool alle);
    void DateienLoeschenClick();
    /// The bank list's current bank; -1 without one.
    [[nodiscard]] int BankListeAktuell() const;
    void BankListeWaehlen(int bank);
    void WartungZeigen();
    void LeerenClick();
    void LerndateiLoeschenClick();

    // --- Page "Verbuchen" --------------------------------------------------------------------------
    bool OpenBank(int bank);
    void ShowBankStatus();
    void ShowBankAccountInfo();
    void ShowUmsatzCount();
    /// Makes the line `nr` current; false when it is not listed.
    bool ZeileWaehlen(int nr);
    void BuchenClick();
    /// Posts the current line by its status; true when it was posted.
    bool BuchenNachStatus(bool direct);
    bool UmsatzVerbuchen(bool opModus, bool direct);
    void StapelBuchenClick();
    void SpaeterClick();
    /// "Buchung ändern" for the posted list's row of line `nr` (-1: the current row).
    void BuchungAendernClick(int nr = -1);
    void UmsatzLoeschenClick();
    void BankWechselClick();
    void DruckenClick();
    void LerndateiClick();
    /// Claims the banks (all or none); false with the message when another workstation holds one.
    bool LockBanken(const QList<int>& banken);
    void UnlockBanken(const QList<int>& banken);

    // --- State the tests read ------------------------------------------------------------------------
    [[nodiscard]] int seite() const;
    [[nodiscard]] int AktBank() const { return m_aktBank; }
    [[nodiscard]] const QList<int>& GezeigteBanken() const { return m_gezeigt; }
    [[nodiscard]] Money Programmstand(int bank) const { return m_programm.value(bank); }
    [[nodiscard]] Money Zurueckgestellt() const { return m_zurueckgestellt; }
    [[nodiscard]] int Anzahl() const;
    [[nodiscard]] const ResultTableModel& Gebuchte() const { return m_gebucht; }
    [[nodiscard]] OnlineSuchlauf& Suchlauf() { return m_suchlauf; }
    [[nodiscard]] const QStringList& Dateien() const { return m_dateien; }
    [[nodiscard]] QStringList MarkierteDateien() const;
    [[nodiscard]] const QList<BankListenZeile>& BankZeilen() const { return m_bankZeilen; }
    TOnlBankAuswDlg& BankAuswahl();
    TOnlBankKasseDlg& Kasse();
    TOnlBONRKNRZuDlg& Zuordnung();

    // --- Hooks (tests replace them) ----------------------------------------------------------------
    /// Shows the window modally; by default exec.
    std::function<int(TOnlineBDlg&)> Anzeigen;
    /// The report selection for a report kind with its header.
    std::function<void(const QString& typ, const reports::BerichtKopf& kopf)> BerichtDrucken;
    /// The learned-texts list.
    std::function<void()> LernListeZeigen;
    /// The folder chooser; the folder or empty.
    std::function<QString(const QString& start)> OrdnerWaehlen;

    // --- Controls ------------------------------------------------------------------------------------
    QPushButton* ZurueckBtn = nullptr;
    QPushButton* WeiterBtn = nullptr;
    QPushButton* DruckenBtn = nullptr;
    QPushButton* LernBtn = nullptr;
    QPushButton* BankWechselBtn = nullptr;
    QPushButton* BeendenBtn = nullptr;
    QStackedWidget* Seiten = nullptr;
    QLabel* StatusLabel = nullptr;
    // page "Auswahl"
    QLabel* AuswahlCaption = nullptr;
    QLabel* OrdnerLabel = nullptr;
    QPushButton* OrdnerBtn = nullptr;
    QComboBox* ExtCBox = nullptr;
    QCheckBox* MtDelCheck = nullptr;
    QListWidget* DateiListe = nullptr;
    QPushButton* AlleBtn = nullptr;
    QPushButton* KeineBtn = nullptr;
    QPushButton* LoeschenBtn = nullptr;
    QPushButton* AktualisierenBtn = nullptr;
    QTableWidget* BankGrid = nullptr;
    QPushButton* LeerenBtn = nullptr;
    QPushButton* LerndateiLoeschenBtn = nullptr;
    // page "Verbuchen"
    QLabel* BankCaptionLabel = nullptr;
    QLabel* KovaroStandLabel = nullptr;
    QLabel* OnlineStandLabel = nullptr;
    QLabel* AnzahlLabel = nullptr;
    QTableView* UmsatzGrid = nullptr;
    QPushButton* BuchenBtn = nullptr;
    QPushButton* StapelBtn = nullptr;
    QPushButton* SpaeterBtn = nullptr;
    QPushButton* UmsatzLoeschenBtn = nullptr;
    QTableView* GebuchtGrid = nullptr;
    QPushButton* AendernBtn = nullptr;

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildLeiste();
    QWidget* buildAuswahl();
    QWidget* buildVerbuchen();
    void UpdateButtons();
    void bankListeZeigen();
    /// Locks and opens the banks on the posting page; false when the lock was refused.
    bool bankenOeffnen(const QList<int>& banken);
    void umsaetzeOeffnen(int nr = -1);
    /// The lines' columns in two rows, each as wide as its texts.
    void umsatzSpalten();
    void gebuchteOeffnen(int nr = -1);
    void seiteVerbuchen();
    [[nodiscard]] QString symbol() const;
    [[nodiscard]] QString geld(const Money& betrag) const;
    [[nodiscard]] SuchlaufEinstellungen suchlaufEinstellungen() const;
    [[nodiscard]] int verwalterFilter() const;
    bool mehrereKandidaten(bool direct);
    bool manuelleZuordnung(bool direct);
    void installiereKasse();

    TBuchenDlg& m_buchen;
    std::unique_ptr<TOnlBankAuswDlg> m_bankAusw;
    std::unique_ptr<TOnlBankKasseDlg> m_kasse;
    std::unique_ptr<TOnlBONRKNRZuDlg> m_zuordnung;
    BankSperre m_sperre;
    OnlineSuchlauf m_suchlauf;
    Mt940BankLookup m_lookup;
    Mt940Einstellungen m_einst;
    QStringList m_dateien;
    QList<BankListenZeile> m_bankZeilen;
    DatasetTableModel m_umsaetze;
    ResultTableModel m_gebucht;
    UmsatzStatusModell m_umsaetzeBilder{[this](const QString& f) { return m_umsaetze.columnIndex(f); }, false};
    UmsatzStatusModell m_gebuchtBilder{[this](const QString& f) { return m_gebucht.columnIndex(f); }, true};
    QHash<int, Money> m_programm;
    QHash<int, QString> m_online, m_caption, m_kurz;
    QList<int> m_gezeigt;
    QList<int> m_gesperrt;
    int m_aktBank = -1;
    int m_hoechste = 0;
    int m_zurueck = -1;
    Money m_zurueckgestellt;
    bool m_lernAnfrage = false;
    bool m_fehler = false;
    bool m_geschlossen = false;
    bool m_scanVorgemerkt = false; ///< a tick's scan waits for the list's change to end
};

} // namespace kovaro
