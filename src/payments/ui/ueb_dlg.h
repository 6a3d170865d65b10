#pragma once

#include "payments/ueb_auftrag.h"
#include "payments/ueb_liste.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <utility>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kovaro {

/// "Überweisung": one credit transfer order with its ordering party, payee, amount, purpose and
/// assignment. The opener sets the mode and the ordering bank; the field rules and saving are the
/// core's (`payments/ueb_auftrag.h`).
class TUebDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TUebDlg(UebModus modus, QWidget* parent = nullptr);
    ~TUebDlg() override;

    /// The ordering bank a new order takes (modes 0..2: the list's bank; mode 4: from the order).
    int UebBankNr = 0;

    /// A new order of today; shows the dialog. True when it was saved.
    bool NewTransfer();
    /// Mode 4: the order the caller prepared; shows the dialog. The stored ANR, or -1.
    int NewTransfer(const UeberweisungsVorgabe& vorgabe);
    /// The stored order `anr`; shows the dialog. True when it was saved.
    bool EditTransfer(int anr);
    /// The ANR of the last order saved, -1 after "&Abbruch".
    [[nodiscard]] int Anr() const { return m_anr; }
    /// Mode 3: the accounts of the list's bank code for the ordering-party choice.
    void SetBlzBanken(const QList<UebBankZeile>& banken);

    /// The order as the dialog holds it (fields included).
    [[nodiscard]] UebAuftrag Auftrag();

    // --- Steps the tests drive ---------------------------------------------------------------------
    /// Puts the order into the fields and fills the ordering party (what showing does).
    void Laden(const UebAuftrag& auftrag);
    void SpeichernClick();
    void AbbruchClick();
    /// "&B/E": house and account, then the payee from that person.
    void BEClick();
    /// "&Lieferant": the contact and its account links.
    void LieferantClick();
    /// The check box "Auftraggeber" or (mode 3) the bank choice changed.
    void FillAuftraggeber();
    /// Leaving the amount: a changed amount no longer settles a particular open item.
    void BetragExit();
    /// Leaving the payee bank code: the bank's name.
    void BlzExit();

    // --- Call sites (tests replace them) -----------------------------------------------------------
    /// Shows the dialog modally (by default exec()).
    std::function<int(TUebDlg& dlg)> Zeigen;
    /// House picker, then account picker of that house: house and account, or nothing.
    std::function<std::optional<std::pair<int, int>>(int onr, int knr)> KontoWaehlen;
    /// The contact list in choice mode: the chosen contact's number, or nothing.
    std::function<std::optional<int>()> LieferantWaehlen;
    /// The contact dialog with "A&uswahl" for contact `lnr`: the house and account chosen there.
    std::function<std::optional<std::pair<int, int>>(int lnr)> LieferantKontoWaehlen;
    /// The asset-account list for the bank code (mode 3): the chosen bank account, or nothing.
    std::function<std::optional<int>(int bankNr)> BankkontoWaehlen;
    /// The bank's name for a bank code (empty when unknown).
    std::function<QString(const QString& blz)> BankNameZurBlz;

    QGroupBox* AuftraggeberGroup = nullptr;
    QCheckBox* AuftraggeberCheck = nullptr;
    QLabel* AuftraggeberLabel = nullptr;
    QComboBox* BankCBox = nullptr;
    QPushButton* BankkontoBtn = nullptr;
    QLineEdit* EmpfEdit = nullptr;
    QLineEdit* EmpfKontoEdit = nullptr;
    QLineEdit* EmpfBlzEdit = nullptr;
    QLineEdit* EmpfBankEdit = nullptr;
    QPushButton* BEBtn = nullptr;
    QPushButton* LieferantBtn = nullptr;
    QLineEdit* BetragEdit = nullptr;
    QLabel* WaehrungLabel = nullptr;
    QDateEdit* DatumEdit = nullptr;
    QComboBox* VZweck1CBox = nullptr;
    QComboBox* VZweck2CBox = nullptr;
    QGroupBox* ZuordnungGroup = nullptr;
    QLabel* ZuordnungLabel = nullptr;
    QPushButton* SpeichernBtn = nullptr;
    QPushButton* AbbruchBtn = nullptr;

    [[nodiscard]] UebModus Modus() const { return m_modus; }

private:
    QWidget* buildAuftraggeber();
    QWidget* buildEmpfaenger();
    QWidget* buildBetrag();
    QWidget* buildZuordnung();
    void felderAusAuftrag();
    void felderInAuftrag();
    void zuordnungZeigen();
    bool zeigen();

    UebModus m_modus;
    UebAuftrag m_auftrag;
    QList<UebBankZeile> m_blzBanken;
    QString m_betragText;
    int m_anr = -1;
};

} // namespace kovaro
