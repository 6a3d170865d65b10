#pragma once

#include <QDate>
#include <QDialog>

class QDateEdit;
class QSpinBox;

namespace kovaro {

/// "Sammler: Datum, Beleg-Nr. ändern": the small editor of a collector's date and voucher number.
/// It only edits; the collector viewer writes.
class TSLEVEditDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TSLEVEditDlg(QWidget* parent = nullptr);

    void Setzen(const QDate& datum, int belegNr);
    /// "&Speichern": takes both fields and closes with OK.
    void SpeichernClick();

    QDate Datum;     ///< after OK
    int BelegNr = 0; ///< after OK

    QDateEdit* DatumEdit = nullptr;
    QSpinBox* BelNrEdit = nullptr;
};

} // namespace kovaro
