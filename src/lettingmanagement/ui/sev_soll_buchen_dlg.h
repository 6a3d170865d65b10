#pragma once

#include "lettingmanagement/sev_man_soll.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace kovaro {

/// "Sollstellung buchen" / "Sollstellung ändern" / "Buchung ändern": one existing ledger row with
/// its contract, account and letting bank; the user sets date, text, amount, voucher, VAT rate and
/// the special-reserve switch. The dialog writes the row itself; the opener commits.
class TSEVSollBuchenDlg : public QDialog
{
    Q_OBJECT
public:
    /// The three uses: caption, OK button, group caption.
    enum Verwendung { Buchen, SollAendern, BuchungAendern };

    explicit TSEVSollBuchenDlg(QWidget* parent = nullptr);

    /// Fills the dialog for ledger row `bnr` in the given use with the preset date; false (after
    /// the message) when the row cannot be read.
    bool Vorbereiten(int bnr, Verwendung verwendung, const QDate& datum);
    /// OK: the checks, then the row is written and the dialog closes with OK.
    void OKClick();
    /// The date check of the date field; true when the text was taken over.
    bool DatumPruefen();

    /// The date after OK (the opener reads it back).
    [[nodiscard]] QDate Datum() const { return m_datum; }
    [[nodiscard]] bool Gefuellt() const { return m_gefuellt; }

    QLabel* HausLabel = nullptr;
    QLabel* VertragLabel = nullptr;
    QGroupBox* Gruppe = nullptr;
    QLineEdit* DatumEdit = nullptr;
    QLabel* BankLabel = nullptr;
    QLabel* KontoLabel = nullptr;
    QLineEdit* TextEdit = nullptr;
    QLineEdit* BetragEdit = nullptr;
    QComboBox* MwstCBox = nullptr;
    QLabel* MwstLabel = nullptr;
    QLineEdit* BelegEdit = nullptr;
    QToolButton* BelegAuf = nullptr;
    QToolButton* BelegAb = nullptr;
    QCheckBox* RuecklageCheck = nullptr;
    QPushButton* OKBtn = nullptr;

private:
    void mwstAktualisieren();
    [[nodiscard]] double mwstProzent() const;

    sev::SevMietenZeile m_zeile;
    QDate m_datum;
    bool m_gefuellt = false;
};

} // namespace kovaro
