#pragma once

#include "association/rueck_bestandskonten.h"
#include "foundation/result_table_model.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

namespace kovaro {

class DataGrid;

/// The editor of one reserve bank account: name, ledger account and bank data on page "Daten";
/// in statement mode the page "Abrechnen" with the balances the reserves statement wrote and the
/// account's interest postings of the period.
class TRueckKtoEdDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TRueckKtoEdDlg(QWidget* parent = nullptr);
    ~TRueckKtoEdDlg() override;

    // --- Set by the list --------------------------------------------------------------------------
    int Haus = 0;
    int RueckPos = 0;
    bool WertDatum = false;     ///< interest postings by value date
    bool AbrechnenModus = false;///< the page "Abrechnen" is shown
    QString Zeitraum;           ///< the period text of the reserves statement
    /// Something on the interest page changed (read by the reserves statement).
    bool Geaendert = false;

    /// A new row of the list's position: the editor shown, true when saved.
    bool NewBestandskonto();
    /// Row `nr`: the editor shown, true when saved.
    bool EditBestandskonto(int nr);
    /// The preparing halves (without showing), for the list and the tests.
    void BeginNew();
    bool BeginEdit(int nr);
    [[nodiscard]] const RueckBestandskonto& Satz() const { return m_satz; }

    void SpeichernClick();
    void BankAendernClick();
    void BankZuruecksetzenClick();
    /// Lists the interest postings of the period and shows the sums.
    void ZinsenLaden();
    void ZinsNeuClick();
    void ZinsBearbeitenClick();
    void ZinsLoeschenClick();

    /// The bank directory: true with the chosen bank's name and code.
    std::function<bool(QString& bank, QString& blz)> BankWaehlen;
    /// The interest posting dialog (`neu`, or the posting `bnr`): true when it booked. Until it is
    /// connected "&Neu" and "&Bearbeiten" of the interest page are not available.
    std::function<bool(bool neu, int bnr)> ZinsBuchungZeigen;

    // --- Controls -----------------------------------------------------------------------------------
    QTabWidget* Seiten = nullptr;
    QLineEdit* BezEdit = nullptr;
    QLineEdit* Bez2Edit = nullptr;
    QLineEdit* KnrEdit = nullptr;
    QLabel* BankLabel = nullptr;
    QLabel* BlzLabel = nullptr;
    QToolButton* BankBtn = nullptr;
    QPushButton* ZuruecksetzenBtn = nullptr;
    QLineEdit* KontoEdit = nullptr;
    QLineEdit* AnfstandEdit = nullptr;
    QLabel* ZufLabel = nullptr;
    QLabel* EntnLabel = nullptr;
    QLabel* SummeLabel = nullptr;
    QLabel* EndstandLabel = nullptr;
    QLabel* FussLabel = nullptr;
    QPushButton* ZinsNeuBtn = nullptr;
    QPushButton* ZinsBearbeitenBtn = nullptr;
    QPushButton* ZinsLoeschenBtn = nullptr;
    QPushButton* SpeichernBtn = nullptr;
    QPushButton* AbbruchBtn = nullptr;
    [[nodiscard]] DataGrid* zinsGrid() const { return m_zinsGrid; }
    [[nodiscard]] const ResultTableModel& zinsen() const { return m_zinsen; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QWidget* buildDaten();
    QWidget* buildAbrechnen();
    void anzeigen();
    void summenZeigen();
    [[nodiscard]] QString betrag(const Money& m) const;
    [[nodiscard]] int rlp() const;

    RueckBestandskonto m_satz;
    bool m_neu = false;
    bool m_datumGesetzt = false;
    ResultTableModel m_zinsen;
    DataGrid* m_zinsGrid = nullptr;
};

} // namespace kovaro
