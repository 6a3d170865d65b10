#pragma once

#include "foundation/result_table_model.h"

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

namespace kovaro {

class DataGrid;
class TRueckKtoEdDlg;

namespace reports {
struct BerichtKopf;
}

/// "Liste der Bestandskonten": the reserve bank accounts of one position of a house, in plain
/// mode (the position editor), statement mode (the reserves statement: the editor shows the
/// balances and the interest postings) or selection mode (a posting or a transfer to the reserves
/// chooses the account). Prints the postings on the accounts.
class TRueckBKtoDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TRueckBKtoDlg(QWidget* parent = nullptr);
    ~TRueckBKtoDlg() override;

    // --- Set by the caller before showing -----------------------------------------------------------
    int Haus = 0;
    int RueckPos = 0;
    bool AbrechnenModus = false;
    bool WertDatum = false; ///< in statement mode: periods by value date
    bool AuswahlModus = false;
    /// In statement mode: the period of the reserves statement as its editor shows it
    /// ("01.01.2026 bis 31.12.2026").
    QString Zeitraum;
    /// The report result caption ("ERG2"); empty, the printout says when it was made.
    QString BerichtErg2;

    // --- After OK -----------------------------------------------------------------------------------
    int Nr = -1;
    int Knr = -1;
    QString Bank;
    QString Konto;
    QString Blz;

    /// Reads the rows and sets buttons and texts after the mode.
    void Vorbereiten();
    void ZurueckClick();
    void NeuClick();
    void BearbeitenClick();
    void LoeschenClick();
    void DruckenClick();

    /// The printout: the report kind and its header, after the postings dataset is open. Replaced
    /// by tests; by default the report selection of the kind.
    std::function<void(const QString& typ, const reports::BerichtKopf& kopf)> BerichtDrucken;

    [[nodiscard]] TRueckKtoEdDlg& Editor() { return *m_editor; }
    [[nodiscard]] DataGrid* grid() const { return m_grid; }
    [[nodiscard]] const ResultTableModel& model() const { return m_model; }

    QLabel* TitelLabel = nullptr;
    QLabel* StatusLabel = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* AbbruchBtn = nullptr;
    QPushButton* DruckenBtn = nullptr;
    QPushButton* BearbeitenBtn = nullptr;
    QPushButton* NeuBtn = nullptr;
    QPushButton* LoeschenBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void laden();

    ResultTableModel m_model;
    DataGrid* m_grid = nullptr;
    TRueckKtoEdDlg* m_editor = nullptr;
};

} // namespace kovaro
