#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

namespace kovaro {

/// "Wie möchten Sie drucken?": print every statement at once with the preset layout, or ask for the
/// layout first. The caller presets the choice it remembers and reads it back.
class TTwoOptDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TTwoOptDlg(QWidget* parent = nullptr);

    /// Shows the dialog with `erstNachfragen` preset; on "&Weiter" it receives the choice and the
    /// result is true, "&Abbruch" leaves it as it was.
    static bool Execute(bool& erstNachfragen, QWidget* parent = nullptr);

    QRadioButton* OhneNachfrageRadio = nullptr; ///< "A&lle Abrechnungen ohne Nachfrage mit "
    QLabel* BerichtLabel = nullptr;             ///< "voreingestelltem Bericht drucken"
    QRadioButton* NachfragenRadio = nullptr;    ///< "&Erst Nachfragen und dann drucken"
    QPushButton* WeiterBtn = nullptr;
    QPushButton* AbbruchBtn = nullptr;
};

} // namespace kovaro
