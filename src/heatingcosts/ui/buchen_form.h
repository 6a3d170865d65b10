#pragma once

#include "heatingcosts/ergebnis_uebernahme.h"

#include <QDialog>

#include <vector>

class QPushButton;
class QTableWidget;

namespace kovaro::heating {

/// "Eintragen der einzelnen Kosten in die Wohnungsanteile in Kovaro": the houses of the staged D (or
/// W) results with their keys; the keys are chosen per house, then the results are written.
class TForm_Buchen : public QDialog
{
    Q_OBJECT

public:
    TForm_Buchen(RueckSatz art, QWidget* parent = nullptr);

    QTableWidget* Grid = nullptr;
    QPushButton* btnUebernehmen = nullptr;
    QPushButton* btnUmlage = nullptr;
    QPushButton* btnAbbruch = nullptr;

    void Laden();
    void UebernehmenClick();
    void UmlageClick();

private:
    RueckSatz m_art;
    std::vector<BuchenHaus> m_haeuser;
};

} // namespace kovaro::heating
