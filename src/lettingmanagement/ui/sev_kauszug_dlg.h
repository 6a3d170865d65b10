#pragma once

#include "foundation/datasets/dataset_table_model.h"
#include "foundation/money.h"
#include "lettingmanagement/sev_kauszug.h"
#include "reports/bericht_kopf.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace kovaro {

class DataGrid;
class TSEVAuswDlg;

/// "Kontoauszug SE-Vertrag": the ledger rows of one contract for a period and a range of
/// sub-accounts, with the balance carried forward, income, expenses and the new balance. A row is
/// changed (its posting follows) or deleted (with its posting), a collector shown or deleted, another
/// contract chosen and the statement printed.
class TSEVKAuszugDlg : public QDialog
{
    Q_OBJECT
public:
    /// `ausw` is the letting window's contract chooser ("&Vertrag"); without it the button is off.
    explicit TSEVKAuszugDlg(TSEVAuswDlg* ausw, QWidget* parent = nullptr);
    ~TSEVKAuszugDlg() override;

    /// Set by the opener before Vorbereiten/exec.
    int ONR = 0;
    int SEVKNR = 0;

    /// The caption, the period of the stored kind and the rows (what showing does).
    void Vorbereiten();
    /// Rebuilds rows and totals, positioned on ledger row `bnr` (-1: the first).
    void LoadAuszug(int bnr = -1);
    /// The balance carried forward before `beginn` (0 with "Kein Saldovortrag").
    [[nodiscard]] Money CalcSaldoVortrag(bool mitVortrag, const QDate& beginn) const;
    /// "&Vertrag": another contract through the chooser.
    bool VertragWechseln();
    void AendernClick();
    void LoeschenClick();
    void DruckenClick();

    /// Prints a layout of `typ` (the letting window's report component) with the carry-forward switch.
    std::function<void(const QString& typ, const reports::BerichtKopf& kopf, bool mitSaldovortrag)> BerichtDrucken;

    [[nodiscard]] Money Vortrag() const { return m_vortrag; }
    [[nodiscard]] Money Einnahmen() const { return m_einnahmen; }
    [[nodiscard]] Money Ausgaben() const { return m_ausgaben; }
    [[nodiscard]] Money NeuerSaldo() const { return m_vortrag + m_einnahmen - m_ausgaben; }
    [[nodiscard]] int anzahl() const { return m_model.rowCount(); }
    [[nodiscard]] DataGrid* grid() const { return m_grid; }
    /// Makes the row of ledger row `bnr` current; false when it is not shown.
    bool ZeileWaehlen(int bnr);

    QLabel* VertragLabel = nullptr;
    QComboBox* ZeitCBox = nullptr;
    QDateEdit* VonEdit = nullptr;
    QDateEdit* BisEdit = nullptr;
    QComboBox* KlasseCBox = nullptr;
    QComboBox* VonKontoCBox = nullptr;
    QComboBox* BisKontoCBox = nullptr;
    QLabel* VortragLabel = nullptr;
    QCheckBox* KeinVortragCheck = nullptr;
    QLabel* EinnahmenLabel = nullptr;
    QLabel* AusgabenLabel = nullptr;
    QLabel* SaldoLabel = nullptr;
    QPushButton* AendernBtn = nullptr;
    QPushButton* LoeschenBtn = nullptr;
    QPushButton* DruckenBtn = nullptr;
    QPushButton* VertragBtn = nullptr;

protected:
    void done(int result) override;

private:
    void zeitraumGewaehlt();
    void datumGeaendert();
    void klasseGewaehlt();
    void summenZeigen();
    [[nodiscard]] QList<int> vortragsKonten() const;
    [[nodiscard]] QString betragText(Money m) const;
    void captionSetzen();
    /// The statement row under the cursor with its source row; a message when there is none.
    [[nodiscard]] std::optional<sev::KAuszugZeile> aktuelleZeile(int& row);

    TSEVAuswDlg* m_ausw = nullptr;
    DatasetTableModel m_model;
    DataGrid* m_grid = nullptr;
    QLabel* m_vonLabel = nullptr;
    QLabel* m_bisLabel = nullptr;
    Money m_vortrag, m_einnahmen, m_ausgaben;
    bool m_fuellen = true;
};

} // namespace kovaro
