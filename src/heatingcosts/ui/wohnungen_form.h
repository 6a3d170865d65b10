#pragma once

#include "heatingcosts/export_liste.h"

#include <QDialog>

class QListWidget;

namespace kovaro::heating {

/// "Wohnungsauswahl für A-Satz": the units of a house that go on its A data sheet.
class TForm_Wohnungen : public QDialog
{
    Q_OBJECT

public:
    TForm_Wohnungen(ExportObjekt haus, const QString& hausZeile, QWidget* parent = nullptr);
    QListWidget* lbUebrig = nullptr;
    QListWidget* lbGewaehlt = nullptr;
    void ZurueckClick();

private:
    void verschiebe(QListWidget* von, QListWidget* nach, bool alle);
    ExportObjekt m_haus;
};

} // namespace kovaro::heating
