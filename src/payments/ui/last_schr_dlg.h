#pragma once

#include "payments/lastschrift_lauf.h"
#include "reports/report_engine.h"

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace kovaro {

class TLastLiFragForm;

/// "Lastschriften": the direct debits of one creditor account or bank code, split into the debits to
/// create now (lower list) and those held back (upper list), produced as DTAUS file (mode 1), QIF
/// files (mode 2) or printed forms (mode 0; in Switzerland inpayment slips). The lists and the run
/// are the core's LastschriftListen and LastschriftLauf; the dialog gathers the choice and shows the
/// result.
class TLastSchrDlg : public QDialog
{
    Q_OBJECT
public:
    TLastSchrDlg(int mode, bool proBlz, QWidget* parent = nullptr);
    ~TLastSchrDlg() override;

    /// Fills choice and lists and shows the dialog modally.
    int Execute();
    /// What Execute does before showing.
    void Vorbereiten();

    void FillCreditorChoice();
    void LoadLastschriften();
    void UpdateSumme();
    /// "&Alle Lastschriften erstellen" (captioned by mode).
    void AlleErstellenClick();
    void PrintListe();
    void ZielClick();

    /// Shows a status text of the main window (empty hides it).
    std::function<void(const QString& text)> Status;
    /// Where cover sheets and forms print (the default printer unless set; not owned).
    reports::PrintTarget* Drucker = nullptr;
    /// Prints the list with the dialog's report component (by default through the report selection).
    std::function<void(reports::ReportEngine& engine, const reports::BerichtKopf& kopf)> ListeDrucken;
    /// Shows the created QIF files (by default TQIFStatDlg).
    std::function<void(const QStringList& dateien, const QString& ordner)> QifErgebnisZeigen;
    /// Starts the program configured after a QIF export.
    std::function<void(const QString& programm)> ProgrammStarten;

    [[nodiscard]] const LastschriftListen& Listen() const { return m_listen; }
    [[nodiscard]] LastschriftLauf& Lauf() { return m_lauf; }
    [[nodiscard]] int Mode() const { return m_mode; }
    [[nodiscard]] bool Schweiz() const;

    QComboBox* GlaeubigerCBox = nullptr;
    QLabel* GlaeubigerLabel = nullptr;
    QLabel* ObenLabel = nullptr;
    QLabel* UntenLabel = nullptr;
    QTreeWidget* ObenListe = nullptr;
    QTreeWidget* UntenListe = nullptr;
    QToolButton* ObenAlleBtn = nullptr;
    QToolButton* ObenKeineBtn = nullptr;
    QToolButton* UntenAlleBtn = nullptr;
    QToolButton* UntenKeineBtn = nullptr;
    QPushButton* NachObenBtn = nullptr;
    QPushButton* NachUntenBtn = nullptr;
    QPushButton* ErstellteBtn = nullptr;
    QPushButton* VorDemBtn = nullptr;
    QDateEdit* DatumEdit = nullptr;
    QDateEdit* VorDemEdit = nullptr;
    QLabel* OrtLabel = nullptr;
    QLineEdit* OrtEdit = nullptr;
    QLabel* SummeLabel = nullptr;
    QLabel* AnzahlLabel = nullptr;
    QPushButton* ZurueckBtn = nullptr;
    QPushButton* ErstellenBtn = nullptr;
    QPushButton* DruckenBtn = nullptr;
    QPushButton* ZielBtn = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    QWidget* buildListen();
    QWidget* buildFuss();
    void fillList(QTreeWidget* liste, const std::vector<Lastschrift>& rows);
    void refreshLists();
    [[nodiscard]] static std::vector<int> selectedRows(const QTreeWidget* liste);
    [[nodiscard]] LastschriftGlaeubiger glaeubiger() const;
    [[nodiscard]] LastschriftEinstellungen einstellungen() const;
    bool textschluesselBestaetigt();
    bool listeFragen();
    /// Reloads the lists after a run; `genommen` are the debits the run took.
    void nachDemLauf(const std::vector<Lastschrift>& genommen);
    /// Names the debits the run left out because another workstation created them meanwhile.
    void anderswoMelden();
    void runDtaus();
    void runQif();
    void runFormulare();
    void aufraeumen();

    int m_mode;
    bool m_proBlz;
    LastschriftLauf m_lauf;
    LastschriftListen m_listen;
    std::vector<LastschriftGlaeubiger> m_glaeubiger;
    std::unique_ptr<TLastLiFragForm> m_frage;
    reports::ReportEngine m_engine;
    bool m_aufgeraeumt = false;
};

} // namespace kovaro
