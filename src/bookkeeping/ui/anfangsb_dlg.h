#pragma once

#include "bookkeeping/anfangsbestand.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kovaro {

class TKtoAuswDlg;

/// "Anfangsbestand/Saldovortrag": enters, changes or removes the opening value of one account.
class TAnfangsbDlg : public QDialog
{
    Q_OBJECT
public:
    /// The account: house, number, class, its bank (class 20) and the text shown.
    TAnfangsbDlg(int onr, int knr, int klasse, int bankNr, const QString& kontoText, QWidget* parent = nullptr);

    /// "&Buchen": the opening value written, changed or removed; closes with OK unless there was
    /// nothing to write. A refused amount or date text keeps the dialog open.
    void BuchenClick();

    QLabel* KontoLabel = nullptr;
    QLineEdit* BetragEdit = nullptr;
    QLineEdit* DatumEdit = nullptr;
    QPushButton* BuchenBtn = nullptr;

private:
    TAnfangsbestand m_wert;
};

/// The picker's "Anfangsbestand (EB-Wert)": refuses 98000, otherwise opens the opening value of
/// the current row and reads the list again after OK.
void AnfangsbestandAusAuswahl(TKtoAuswDlg& dlg);

} // namespace kovaro
