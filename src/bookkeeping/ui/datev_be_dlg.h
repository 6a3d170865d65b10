#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace kovaro {

/// "DATEV-Konto zuordnen": the DATEV account of one ledger account and, for a resident or owner
/// account, optionally of all resident or owner accounts of the house.
class TDatevBEDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TDatevBEDlg(QWidget* parent = nullptr);

    // Set by the caller before Vorbereiten.
    QString KontoText; ///< number and name of the ledger account
    int Haus = 0;
    int Knr = 0;       ///< the ledger account
    int Klasse = 0;    ///< its class
    bool Bewohner = false; ///< a resident account (class 60); else owners for class 62

    /// What showing does: the account's DATEV number read and remembered, the option shown for
    /// classes 60 and 62, the DATEV field focused.
    void Vorbereiten();
    /// Vorbereiten, then shown modally; true on OK.
    bool Zeigen();

    /// The list button: the DATEV chart for choosing; OK puts the chosen number into the field.
    /// False when the list was cancelled.
    bool ListeClick();
    /// Leaving the DATEV field: a number that is not in the chart is refused and the list opens;
    /// cancelling it empties the field.
    void DatevFeldVerlassen();
    /// "&Speichern".
    void SpeichernClick();

    QLabel* KontoLabel = nullptr;
    QLineEdit* DatevEdit = nullptr;
    QToolButton* ListeBtn = nullptr;
    QCheckBox* AlleCheck = nullptr;

private:
    int m_vorher = -1;
};

} // namespace kovaro
