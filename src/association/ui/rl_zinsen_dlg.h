#pragma once

#include "association/rl_zinsen.h"

#include <QDate>
#include <QDialog>
#include <QString>

#include <array>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kovaro {

class TNumberEdit;
class TRueckKtoEdDlg;

/// "Zinsen, ZASt., Soli etc. für Rücklagenbestandskonto buchen": one interest posting of a reserve
/// bank account, its amount split into the six interest kinds of the position. Opened from the
/// interest page of the reserve bank account editor.
class TBuchRLZinsenDlg : public QDialog
{
    Q_OBJECT
public:
    /// Reads the six kind names of position `rueckpos`.
    explicit TBuchRLZinsenDlg(int rueckpos, QWidget* parent = nullptr);

    // --- Set by the editor ---------------------------------------------------------------------------
    int Haus = 0;
    int Rla = -1;      ///< the reserve bank account's ledger account (`RUECKBKT.KNR`)
    int Rlp = -1;      ///< the position's reserve account (`RUECKPOS.KNRP`)
    QDate Datum;       ///< the posting date a new posting starts on; after OK the date used
    /// The header: name, bank, bank code and account number of the reserve bank account, the period.
    void SetKopf(const QString& bez, const QString& bank, const QString& blz, const QString& konto, const QString& zeitraum);

    /// A new posting: true when it was booked.
    bool NewZinsBuchung();
    /// Posting `bnr` changed: true when it was saved.
    bool EditZinsBuchung(int bnr);
    /// The preparing halves (without showing), for the tests.
    void BeginNew();
    bool BeginEdit(int bnr);

    void OkClick();
    void WDatumClick();
    void UpdateSumme();

    [[nodiscard]] QDate WertDatum() const { return m_buchung.wdatum; }
    [[nodiscard]] int Bnr() const { return m_buchung.bnr; }

    /// The value-date dialog with the posting date shown: true with the value date entered.
    std::function<bool(int onr, const QDate& datum, QDate& wdatum)> WDatumWaehlen;

    QLabel* KopfLabel = nullptr;
    QDateEdit* DatumEdit = nullptr;
    QPushButton* WBtn = nullptr;
    QLabel* WDatumLabel = nullptr;
    QComboBox* TextCBox = nullptr;
    std::array<TNumberEdit*, kRLZinsArten + 1> BetragEdit{};
    std::array<QLabel*, kRLZinsArten + 1> NameLabel{};
    QLineEdit* SummeEdit = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* AbbruchBtn = nullptr;

private:
    /// The window as large as its content, which grows with the head's text.
    void groesseAnpassen();
    void anzeigen();
    void wdatumZeigen();

    RLZinsBuchung m_buchung;
};

/// The interest dialog for the interest page of a reserve bank account editor: the first new
/// posting after the editor was made starts on the end of the current period, later ones on the
/// last date used.
[[nodiscard]] std::function<bool(bool neu, int bnr)> ZinsBuchungFuer(TRueckKtoEdDlg& editor);

} // namespace kovaro
