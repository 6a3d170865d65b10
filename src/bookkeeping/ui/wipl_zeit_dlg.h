#pragma once

#include "bookkeeping/anfangsbestand.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace kovaro {

/// "Zeitraum des neuen Wirtschaftsjahres": the business-year periods of the current house for the
/// budget plan, and its settlement-peak settings.
class TWiplZeitDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TWiplZeitDlg(QWidget* parent = nullptr);
    /// The program-wide instance goes with its parent window; the global pointer must not outlive it.
    ~TWiplZeitDlg() override;

    /// Makes sure the current house has periods (the defaults are written into its row); with
    /// `zeigen` the dialog is shown. True when shown and saved.
    bool ShowWiplZeitraum(bool zeigen);
    /// Loads the periods of the current house into the controls without showing.
    void Vorbereiten();
    /// "&Speichern": the checks, then the periods saved and the dialog closed with OK.
    void SpeichernClick();

    QRadioButton* BuchungsdatumRadio = nullptr;
    QRadioButton* WertstellungRadio = nullptr;
    QLineEdit* cxDateEdit1 = nullptr; ///< new business year from
    QLineEdit* cxDateEdit2 = nullptr; ///< new business year to
    QLineEdit* cxDateEdit3 = nullptr; ///< old business year from
    QLineEdit* cxDateEdit4 = nullptr; ///< old business year to
    QCheckBox* DatenAltCheck = nullptr;
    QCheckBox* WiplSpitzeCheckBox = nullptr;
    QComboBox* WiplSpitzeMonateCBox = nullptr;

protected:
    void done(int result) override;

private:
    [[nodiscard]] WiplZeitraum ausControls(bool& datumOk) const;
    int m_haus = 0;
};

/// The one instance (created by the program block).
extern TWiplZeitDlg* WiplZeitDlg;

} // namespace kovaro
