#pragma once

#include <QDate>
#include <QDialog>

class QLineEdit;

namespace kovaro {

class TNumberEdit;

/// "Fälligkeit & Betrag eingeben": one due date and its amount. The caller presets both, shows the
/// dialog modally and reads them back after OK.
class TDatBetrDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TDatBetrDlg(QWidget* parent = nullptr);

    /// The preset values, shown as the dialog's activation shows them.
    void Setzen(const QDate& datum, double betrag);
    /// "&Speichern": a valid date, then an amount other than 0.
    void SpeichernClick();

    QDate Datum;       ///< after OK
    double Betrag = 0; ///< after OK

    QLineEdit* DatumEdit = nullptr;
    TNumberEdit* NumberEdit1 = nullptr;
};

} // namespace kovaro
