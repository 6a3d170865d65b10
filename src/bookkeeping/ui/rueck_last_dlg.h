#pragma once

#include "bookkeeping/ruecklast.h"
#include "foundation/money.h"

#include <QDate>
#include <QDialog>

#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kovaro {

class TManSollBDlg;
class TNumberEdit;

/// "Rücklastschrift verbuchen und erneut sollstellen": a direct debit collected from a resident or
/// owner came back. Books the bank's fee, optionally charges it to the account, books the returned
/// amount out of the bank and makes the target posting again (the postings: `BucheRuecklastschrift`).
class TRueckLastDlg : public QDialog
{
    Q_OBJECT
public:
    /// `manSollB`: the payment-kind dialog shared with the opener (one of its own when null).
    explicit TRueckLastDlg(QWidget* parent = nullptr, TManSollBDlg* manSollB = nullptr);

    // --- Set by the opener before showing ---------------------------------------------------------
    int Haus = 0;
    int BelegNr = 0; ///< the voucher number of the postings: the caller's running number
    QString HausText;
    int BankNr = -1;
    int BankKnr = -1;   ///< the bank's ledger account in the house
    QString BankText;
    QDate Datum;        ///< both dates
    bool OnlineModus = false;
    Money OnlineBetrag;
    /// Online-banking mode: the account recognised for the turnover and the posting text.
    void SetKonto(int knr, const QString& label);
    QString Buchungstext;

    /// What showing does: captions, dates, the fee preset and, in online-banking mode, the fee
    /// account lookup.
    void Vorbereiten();
    /// "&K": the resident's or owner's account from the picker.
    void KontoClick();
    /// "&?": the returned amount by payment kinds.
    void FrageClick();
    /// "&Rücklastschriftgebühr automatisch sollstellen" ticked or unticked.
    void AutoSollClick();
    /// "&Buchen": the checks, then the postings as one unit of work and the report; the dialog
    /// closes with OK when they were written.
    void BuchenClick();

    // --- Results ------------------------------------------------------------------------------------
    int ZahlungBnr = -1; ///< the payment that returned the amount through the bank
    [[nodiscard]] int Konto() const { return m_knr; }
    [[nodiscard]] const std::optional<GebuehrenKonto>& Gebuehrenkonto() const { return m_gebKonto; }
    RuecklastEinstellungen Einstellungen; ///< read from KOVA.INI at creation

    // --- Controls -------------------------------------------------------------------------------------
    QLabel* BankLabel = nullptr;
    QLabel* HausLabel = nullptr;
    QLabel* KontoLabel = nullptr;
    QPushButton* KontoBtn = nullptr;
    QGroupBox* SollGroup = nullptr;
    QLabel* BetragLabel = nullptr;       ///< "Betrag Sollstellung:"
    QPushButton* FrageBtn = nullptr;
    QCheckBox* NachzahlungCheck = nullptr;
    TNumberEdit* NachzahlungEdit = nullptr;
    TNumberEdit* GebuehrEdit = nullptr;
    QLabel* SummeLabel = nullptr;        ///< "Summe Rücklastschrift:"
    QLabel* GebKontoLabel = nullptr;     ///< "Rücklastschriftgebührkonto:"
    QLineEdit* SollDatumEdit = nullptr;
    QLineEdit* TextEdit = nullptr;
    QLineEdit* GebDatumEdit = nullptr;
    QLabel* OnlineLabel = nullptr;
    QCheckBox* AutoSollCheck = nullptr;
    QCheckBox* FestbetragCheck = nullptr;
    QLabel* FestbetragLabel = nullptr;
    QPushButton* BuchenBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    /// The fee account of the house for the account; the message when it is missing.
    bool gebuehrenKontoSuchen();
    /// The fixed-amount option after the account or the automatic fee changed.
    void festbetragRegel();
    void summeZeigen();
    [[nodiscard]] Money summe() const;
    [[nodiscard]] Money gebuehr() const;
    TManSollBDlg& manSollB();

    TManSollBDlg* m_manSollB = nullptr;
    int m_knr = -1;
    QString m_kontoLabel;
    std::optional<GebuehrenKonto> m_gebKonto;
    SlotBetraege m_slots{};
    Money m_summe;
};

} // namespace kovaro
