#pragma once

#include "foundation/money.h"
#include "reports/report_engine.h"
#include "reports/ui/report_printer.h"

#include <QDialog>
#include <QList>

#include <array>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kovaro {

/// "Journal Einnahmen und Ausgaben (Ist-Buchhaltung)": the income and expense postings of a house
/// in a period as a journal or by accounts, totalled net, VAT and gross, printed through the report
/// selection.
class TJournalEinAusDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TJournalEinAusDlg(QWidget* parent = nullptr);
    ~TJournalEinAusDlg() override;

    int ONR = 0; ///< the house, preset by the caller to the current house

    /// Reads the rows for the current choices and shows the totals; messages say why nothing was read.
    void Refresh();
    /// "&Weiter": runs the report selection with Kopf(); a failure is shown, the dialog stays.
    void WeiterClick();
    /// "&Haus": another house through the shared house picker.
    void HausClick();
    /// Sets the period kind as a choice in the combo would.
    void SetZeitraumArt(int art);

    /// The report kind of mode and print choice.
    [[nodiscard]] QString BerichtTyp() const;
    /// The printout's header: mode and house, period, and the account ranges of the printed side.
    [[nodiscard]] reports::BerichtKopf Kopf() const;

    // The totals as shown: income, expenses, balance (0..2) x net, VAT, gross (0..2).
    [[nodiscard]] Money Summe(int zeile, int spalte) const { return m_summen[size_t(zeile * 3 + spalte)]; }

    void setPrintTarget(reports::PrintTarget* target) { m_designer.setPrintTarget(target ? target : &m_printer); }

    QLabel* LabelHaus = nullptr;
    QComboBox* ZeitCBox = nullptr;
    QDateEdit* VonMEdit = nullptr;
    QDateEdit* BisMEdit = nullptr;
    QLabel* VonLabel = nullptr;
    QLabel* BisLabel = nullptr;
    QRadioButton* JournalRadio = nullptr;
    QRadioButton* KontenRadio = nullptr;
    QRadioButton* EinnahmenRadio = nullptr;
    QRadioButton* AusgabenRadio = nullptr;
    QRadioButton* BeideRadio = nullptr;
    QLabel* SortLabel = nullptr;
    QComboBox* SortCBox = nullptr;
    QComboBox* EVonKontoCBox = nullptr;
    QComboBox* EBisKontoCBox = nullptr;
    QComboBox* AVonKontoCBox = nullptr;
    QComboBox* ABisKontoCBox = nullptr;
    QGroupBox* StatusGroup = nullptr;
    std::array<QLabel*, 9> SummenLabel{}; ///< income, expenses, balance; each net, VAT, gross
    QLabel* WarteLabel = nullptr;
    QPushButton* WeiterBtn = nullptr;
    QPushButton* AbbruchBtn = nullptr;
    QPushButton* HausBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QWidget* baueZeitraum();
    QWidget* baueAuswahl();
    QWidget* baueKonten();
    QWidget* baueStatus();
    void initHaus();
    void zeitraumSetzen(int art);
    void datumGeaendert();
    void fuelleBerichtLayout(reports::ReportLayout& layout) const;
    [[nodiscard]] int druckArt() const;

    reports::ReportEngine m_designer;
    reports::ReportPrinter m_printer;
    QList<int> m_eKonten;
    QList<int> m_aKonten;
    std::array<Money, 9> m_summen{};
    bool m_intern = false; ///< the dialog sets its own controls: no refresh
};

} // namespace kovaro
