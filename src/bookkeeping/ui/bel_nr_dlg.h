#pragma once

#include <QDialog>

class QLabel;

namespace kovaro {

class TNumberEdit;

/// "Neue laufende Beleg-Nr.": shows and changes the running voucher number of one house.
class TBelNrDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TBelNrDlg(QWidget* parent = nullptr);

    /// Loads the house's number and shows the dialog modally; true after "&Speichern" with the
    /// stored number in BelNr.
    bool ShowBelNr(int haus);
    /// The loading of ShowBelNr without showing; false when the house does not exist.
    bool Vorbereiten(int haus);
    /// "&Speichern": stores the edit's value rounded to a whole number (committed) and closes with OK.
    void SpeichernClick();

    int BelNr = 0; ///< the number stored by the last "&Speichern"

    TNumberEdit* BelNrEdit = nullptr;
    QLabel* StatusLabel = nullptr;

private:
    int m_haus = -1;
};

} // namespace kovaro
