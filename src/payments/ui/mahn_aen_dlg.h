#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace kovaro {

/// "Mahnstufe ändern": the new dunning level (1, 2 or 3) for one row or all rows of the dunning list.
class TMahnAenDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TMahnAenDlg(QWidget* parent = nullptr);

    /// `aktuell` -1: all rows ("Alle Mahnstufen"); `vorschlag` the preset level.
    void Vorbereiten(int aktuell, int vorschlag);
    [[nodiscard]] int NeueStufe() const;

    QLabel* AktuellLabel = nullptr;
    QComboBox* StufeCBox = nullptr;
    QPushButton* AusfuehrenBtn = nullptr;
};

} // namespace kovaro
