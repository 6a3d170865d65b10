#pragma once

#include "heatingcosts/abr_firmen.h"

#include <QDialog>
#include <QList>

#include <functional>

class QTableWidget;

namespace kovaro::heating {

/// "Adressen der Abrechnungsfirmen": the firm a letter goes to.
class TForm_Abr_Adresse : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_Abr_Adresse(QWidget* parent = nullptr);
    QTableWidget* Grid = nullptr;
    /// Completes and shows the letter for the chosen firm.
    std::function<void(const AbrFirma&)> BriefZeigen;
    void AuswahlClick();

private:
    QList<AbrFirma> m_firmen;
};

} // namespace kovaro::heating
