#pragma once

#include "bookkeeping/dm_2.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace kovaro {

class TNumberEdit;

/// "Brennstoffmenge": the quantity of fuel bought with an amount posted on the house's fuel
/// account, kept with the posting for the heating-cost statement.
class TBrennMDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TBrennMDlg(QWidget* parent = nullptr);

    /// Shows the unit, the amount text ("Betrag: 1.234,56 €") and `menge`; the quantity entered,
    /// or 0 when cancelled (then `Ok` is false).
    double Execute(const QString& einheit, const QString& betragText, double menge = 0);
    bool Ok = false;

    /// The writer's question through this dialog: the quantity, or nothing on cancel. `vorgabe` is
    /// the quantity shown first.
    [[nodiscard]] BrennstoffmengeFrage Frage(double vorgabe = 0);

    /// "&Speichern": refuses a negative quantity.
    void SpeichernClick();

    QLabel* EinheitLabel = nullptr;
    QLabel* BetragLabel = nullptr;
    TNumberEdit* MengeEdit = nullptr;
    QPushButton* SpeichernBtn = nullptr;
};

} // namespace kovaro
