#pragma once

#include "payments/umsatz_buchen.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace kovaro {

/// "Ein oder mehrere Bankkonten auswählen": the bank accounts whose statement lines the banking
/// window posts together, optionally narrowed to the banks of one house.
class TOnlBankAuswDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TOnlBankAuswDlg(QWidget* parent = nullptr);
    ~TOnlBankAuswDlg() override;

    /// Prepares the dialog for the shown banks and the current bank: the banks of the shown list
    /// are selected and the current bank focused. Until a choice was confirmed once, the shown list
    /// is the current bank alone.
    void Vorbereiten(const QList<int>& gezeigt, int aktBank);
    /// Shows it; the chosen banks in selection order, nothing on cancel.
    std::optional<QList<int>> Auswaehlen(const QList<int>& gezeigt, int aktBank);

    /// "Banken für:": -1 "< alle Häuser >" or a house number.
    void HausWaehlen(int onr);
    void AuswahlClick();
    [[nodiscard]] const QList<int>& Gewaehlt() const { return m_gewaehlt; }
    [[nodiscard]] const QList<BankListenZeile>& Zeilen() const { return m_zeilen; }
    /// Selects the rows of these banks (in this order) and makes the last current.
    void Markieren(const QList<int>& banken);

    /// Shows the dialog modally; by default exec (tests answer it).
    std::function<int(TOnlBankAuswDlg&)> Anzeigen;

    QComboBox* HausCBox = nullptr;
    QToolButton* AlleBtn = nullptr;
    QToolButton* PickBtn = nullptr;
    QTableWidget* Grid = nullptr;
    QPushButton* AuswahlBtn = nullptr;
    QLabel* StatusLabel = nullptr;

private:
    void laden(int onr);
    [[nodiscard]] int aktuelleBank() const;

    QList<BankListenZeile> m_zeilen;
    QList<int> m_hausNummern;
    QList<int> m_gewaehlt;
    QList<int> m_auswahlReihenfolge;
    bool m_bestaetigt = false;
    bool m_ersteAnzeige = true;
    bool m_fuellen = false;
};

} // namespace kovaro
