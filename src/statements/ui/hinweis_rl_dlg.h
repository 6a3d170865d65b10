#pragma once

#include "statements/ruecklage_check.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace kovaro {

/// "Überprüfung der Instandhaltungsrücklage ": the notice that the reserve addition actually paid
/// with the house money differs from the booked one. Its only button goes back, so a statement
/// or printout that shows it does not go on.
class THinweisRLDlg : public QDialog
{
    Q_OBJECT
public:
    explicit THinweisRLDlg(QWidget* parent = nullptr);

    /// Shows the amounts of the addition account `konto` modally; true only when the notice was
    /// confirmed, which its one button "&Zurück" never does.
    bool Execute(const QString& konto, double ist, double gebucht, double soll);

    QLabel* SollLabel = nullptr;
    QLabel* IstLabel = nullptr;
    QLabel* GebuchtLabel = nullptr;
    QLabel* DifferenzLabel = nullptr;
    QLabel* KontoLabel = nullptr;
    /// "Weitere wichtige Hinweise dazu als PDF im Internet": the page kovaro.conf [Verweise]
    /// "Ruecklagenhinweis" names, hidden without one.
    QLabel* PdfVerweis = nullptr;
    QPushButton* ZurueckBtn = nullptr;

    /// Fills the amounts without showing the dialog.
    void Setzen(const QString& konto, double ist, double gebucht, double soll);
};

/// The reserve check's notice as the dialog above, parented to `parent`.
[[nodiscard]] HinweisRuecklage HinweisRLDlgAbfrage(QWidget* parent);

} // namespace kovaro
