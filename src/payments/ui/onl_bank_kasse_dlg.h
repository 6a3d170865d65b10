#pragma once

#include "foundation/money.h"
#include "payments/onl_bank_kasse.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace kovaro {

class TBuchenDlg;

/// "Online-Umsatz buchen": a statement line that is a cash deposit or withdrawal, booked as a
/// transfer between the statement's bank account and a cash box of the line's house, silently into
/// the cash box remembered for the bank or with the user's choice of house, cash box and text.
class TOnlBankKasseDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TOnlBankKasseDlg(QWidget* parent = nullptr);
    ~TOnlBankKasseDlg() override;

    // --- Set by the caller before each line -------------------------------------------------------
    bool Abhebung = true;  ///< bank to cash; false: cash to bank
    int Zeile = -1;        ///< BAUSZUG940.NR
    int Haus = 0;          ///< the line's house
    int BankNr = -1;
    QString BankName;
    Money Saldo;           ///< the bank's program balance as the window shows it
    QDate Datum;
    Money Betrag;
    QString SH;
    QString BuchungsText;
    /// Per bank: the current statement number and sheet (used with statement numbers in use).
    int KAuszugNr = -1;
    int KAuszugBlatt = -1;
    /// The posting dialog of the run: its running voucher number is used for its own house.
    TBuchenDlg* BuchenDialog = nullptr;

    /// Books the line: `direct` into the remembered cash box without a dialog (the dialog when the
    /// bank has none); true when the posting was written.
    bool BookCashTransfer(bool direct);
    /// Writes the posting into `kasse` and flags the line; true when written.
    bool Buchen(int kasse);

    // --- What the caller and the tests read and drive ------------------------------------------------
    [[nodiscard]] int GebuchteBnr() const { return m_bnr; }
    [[nodiscard]] const QString& GebuchterText() const { return m_text; }
    [[nodiscard]] int GewaehltesHaus() const { return m_haus; }
    [[nodiscard]] int BelegNr() const;
    void HausGewechselt(int index);
    void BuchenClick();
    /// Shows the dialog modally; by default exec (tests answer it).
    std::function<int(TOnlBankKasseDlg&)> Anzeigen;

    QLabel* DatumLabel = nullptr;
    QLabel* BetragLabel = nullptr;
    QLabel* BankCaption = nullptr;
    QLabel* BankLabel = nullptr;
    QLabel* SaldoLabel = nullptr;
    QComboBox* HausCBox = nullptr;
    QLabel* KasseCaption = nullptr;
    QComboBox* KasseCBox = nullptr;
    QComboBox* TextCBox = nullptr;
    QSpinBox* BelegSpin = nullptr;
    QLabel* KAuszugCaption = nullptr;
    QWidget* KAuszugPanel = nullptr;
    QSpinBox* KAuszugSpin = nullptr;
    QSpinBox* BlattSpin = nullptr;
    QPushButton* BuchenBtn = nullptr;

private:
    void vorbereiten();
    void hausLaden(int onr);
    [[nodiscard]] int leseBeleg(int onr) const;
    void speichereBeleg(int onr, int wert);
    [[nodiscard]] bool mitKAuszugNr() const;

    QList<int> m_haeuser;
    QList<KassenEintrag> m_kassen;
    int m_haus = 0;
    int m_bnr = -1;
    QString m_text;
    bool m_vorbereiten = false;
};

} // namespace kovaro
