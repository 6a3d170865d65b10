#pragma once

#include "statements/abrechnung_schritte.h"

#include <QDialog>

#include <functional>

class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kovaro {

/// "Kontroll-Listen": the checks after a statement run of the current house as one list of
/// choices (balance list, journal, fixed amounts, credits, allocation control, person-days, meter
/// readings and, for commercial owners, the detailed VAT statement); "&Weiter" starts the one
/// chosen. Made once and kept: the list chosen last stays preselected for the next opening.
class TKontrollDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TKontrollDlg(const abrechnung::Aufrufe& aufrufe, QWidget* parent = nullptr);

    /// The list selected when the dialog opens; callers that want the credits list set 3 first.
    int Vorauswahl = 0;
    /// Shows the dialog modally.
    void ShowKontrollListen();

    void OKBtnClick();
    void CancelBtnClick();
    void ListBox1Click();
    /// "Ausdruck für:": 0 residents, 1 owners, 2 both.
    [[nodiscard]] int Ausdruck() const;

    /// `TMain.ShowListenDialog` (group, list, house).
    std::function<void(int gruppe, int liste, int haus)> ListenDialog;
    /// The credits dialog of the house printing its list at once (`TNKGUTNzDlg.Execute`, print only).
    std::function<void(int haus)> GuthabenDrucken;
    /// `TEigUstAuswDlg`: the chosen commercial owner (-1 all), nullopt when cancelled. Replaceable.
    std::function<std::optional<int>(int haus)> EigentuemerWaehlen;

    QListWidget* ListBox1 = nullptr;
    QGroupBox* AusdruckPanel = nullptr;
    QRadioButton* BewohnerRadio = nullptr;
    QRadioButton* EigentuemerRadio = nullptr;
    QRadioButton* BeideRadio = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void panelAnwenden();
    void saldenliste();
    void ustAusweis();

    const abrechnung::Aufrufe& m_aufrufe;
    int m_hausArt = 0;
};

} // namespace kovaro
