#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace kovaro::heating {

/// "A-Sätze übernehmen": the staged A records of the file whose units exist, taken over into the
/// firm's keys on request. Closing without a finished take-over keeps nothing of it.
class TForm_A_Lesen : public QDialog
{
    Q_OBJECT

public:
    TForm_A_Lesen(const QString& settingsDir, QWidget* parent = nullptr);

    QLabel* lblKunde = nullptr;
    QTableWidget* Grid = nullptr;
    QPushButton* btnUebernehmen = nullptr;
    QPushButton* btnAbbruch = nullptr;
    /// Called after a finished take-over (the window enables its export and import).
    std::function<void()> Uebernommen;

    void setKundennr(const QString& kundennr);
    void UebernehmenClick();

private:
    QString m_settingsDir;
};

} // namespace kovaro::heating
