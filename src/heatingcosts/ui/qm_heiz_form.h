#pragma once

#include "heatingcosts/export_sammlung.h"

#include <QDialog>

class QComboBox;

namespace kovaro::heating {

/// "m² Wohnfläche Heizung/Warmwasser": the keys that hold the heated and the warm-water area.
class TForm_qmHeiz : public QDialog
{
    Q_OBJECT

public:
    TForm_qmHeiz(const ExportObjekt& haus, const QString& hausZeile, QWidget* parent = nullptr);
    QComboBox* cmbQmHeiz = nullptr;
    QComboBox* cmbQmWarmw = nullptr;
    /// The choice after "&Zurück".
    [[nodiscard]] const QmSchluessel& wahl() const { return m_wahl; }
    void ZurueckClick();

private:
    ExportObjekt m_haus;
    QmSchluessel m_wahl;
};

} // namespace kovaro::heating
