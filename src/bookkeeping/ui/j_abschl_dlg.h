#pragma once

#include "bookkeeping/jahresabschluss.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace kovaro {

/// "Alte Buchungen löschen": the year-end over all houses. The first page chooses the year and
/// lists the houses with their billing periods; the second shows the run's progress.
class TJAbschlDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TJAbschlDlg(QWidget* parent = nullptr);

    /// Shows the dialog, or refuses without the carry-forward account 98000. True after a run.
    static bool ShowJahresabschluss(QWidget* parent = nullptr);

    /// Fills the year list (the previous year chosen) and the houses.
    void Vorbereiten();
    /// "&Weiter": the checks, then the run; closes with OK after it.
    void WeiterClick();
    /// The chosen year.
    [[nodiscard]] int Jahr() const;
    void SetJahr(int jahr);
    /// The house the grid stands on; 0 none.
    [[nodiscard]] int AktHaus() const;

    QComboBox* JahrCombo = nullptr;
    QTableWidget* HausGrid = nullptr;
    QStackedWidget* Seiten = nullptr;
    QLabel* StatusLabel = nullptr;
    QProgressBar* Fortschritt = nullptr;
    QPushButton* WeiterBtn = nullptr;
    QPushButton* AbbruchBtn = nullptr;

private:
    QWidget* baueAbschlussSeite();
    QWidget* baueFortschrittSeite();
    void stelleAufHaus(int onr);
    QList<JAbschlHaus> m_haeuser;
};

} // namespace kovaro
