#pragma once

#include <QDialog>
#include <QStringList>

class QComboBox;
class QPushButton;
class QRadioButton;

namespace kovaro {

/// "Umlagepositionen in der Umlagekontroll-Liste": all allocation positions of the control list, or
/// the one chosen in the combo, which the caller fills with the position names of the current
/// house. The choice is kept in KOVA.INI [UMKONWAS] (ALLE, NR) from one showing to the next.
class TUmKonWasForm : public QDialog
{
    Q_OBJECT
public:
    explicit TUmKonWasForm(QWidget* parent = nullptr);

    /// Shows the form with `positionen` in the combo and the remembered choice. On "&Weiter" it
    /// returns true with `alle` and, when not all, the chosen `position`; on "&Abbruch" false.
    static bool Execute(const QStringList& positionen, bool& alle, QString& position, QWidget* parent = nullptr);

    QRadioButton* AlleRadio = nullptr; ///< "Alle &Umlagepositionen drucken"
    QRadioButton* NurRadio = nullptr;  ///< "&Nur die unten ausgewählte Umlageposition drucken"
    QComboBox* PositionCombo = nullptr;
    QPushButton* WeiterBtn = nullptr;
    QPushButton* AbbruchBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
};

} // namespace kovaro
