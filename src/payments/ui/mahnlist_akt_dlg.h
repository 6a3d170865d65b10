#pragma once

#include "payments/offene_betraege.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace kovaro {

/// "Mahnliste aktualisieren": recomputes the open amounts of all houses' open items from a chosen
/// month on (the core run `OffeneBetraegeNeuberechnung`), showing its progress per item.
class TMahnlistAktDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TMahnlistAktDlg(QWidget* parent = nullptr);

    /// Presets month and year to today and the start date.
    void FormShow();
    /// The start date of the two choices (`SetzeAbDatum`).
    void MonatCBoxChange();
    /// "Aktualisierung starten": the run, then its closing message.
    void StartButtonClick();

    [[nodiscard]] QDate AbDatum() const { return m_ab; }
    /// What the last run did.
    [[nodiscard]] const OffeneBetraegeErgebnis& Ergebnis() const { return m_ergebnis; }

    QComboBox* MonatCBox = nullptr;
    QComboBox* JahrCBox = nullptr;
    QLabel* AbLabel = nullptr;
    QLabel* AktLabel = nullptr;      ///< "Aktualisiere OP: "
    QLabel* FortschrittLabel = nullptr;
    QPushButton* StartButton = nullptr;
    QPushButton* ZurueckBtn = nullptr;

private:
    QDate m_ab;
    OffeneBetraegeErgebnis m_ergebnis;
};

} // namespace kovaro
