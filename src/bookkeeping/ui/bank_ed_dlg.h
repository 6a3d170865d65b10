#pragma once

#include <QDialog>

#include <functional>

class QGroupBox;
class QLabel;

namespace kovaro {

class TEnterEdit;

/// The editor of one asset account (bank account, cash box or investment account) in BANKEN.
/// Saving commits; cancelling leaves the transaction alone (nothing was written).
class TBankEdDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TBankEdDlg(QWidget* parent = nullptr);

    /// Kind of the account being edited: 0 bank account, 1 cash box, 2 investment account.
    int Art = 0;

    /// Opens a new account of `art`; true when saved. `nr` receives its number.
    bool NewBank(int& art, int* nr = nullptr);
    /// Edits the account `nr`; true when saved.
    bool EditBank(int nr);

    /// Fills the form for a new account or an existing one, as the modal calls do before showing.
    void BeginNew(int art);
    void BeginEdit(int nr);
    /// The checks of "&Speichern" in their order; on success the row is written and committed.
    bool Speichern();
    /// Leaving the bank code: a code found among the bank codes fills an empty name, or replaces
    /// another name when the user agrees.
    void BlzVerlassen();

    /// Opens the bank directory of the account's kind with the current name and sort code; true
    /// with the chosen name and sort code. Without it "&Liste" does nothing.
    std::function<bool(int art, QString& bank, QString& blz)> BankListeWaehlen;

    TEnterEdit* KurzBez = nullptr;
    TEnterEdit* Bezeichnung = nullptr;
    TEnterEdit* Blz = nullptr;
    TEnterEdit* Konto = nullptr;
    TEnterEdit* Inhaber = nullptr;
    TEnterEdit* Str = nullptr;
    TEnterEdit* PlzOrt = nullptr;
    TEnterEdit* KAuszugNr = nullptr;
    TEnterEdit* KAuszugBlatt = nullptr;

    /// The account edited (after saving a new one: its new number); -1 before.
    [[nodiscard]] int Nr() const { return m_nr; }

    /// "Bankkonto", "Kasse" or "Anlagekonto".
    [[nodiscard]] QString RahmenTitel() const;

private:
    void anpassen();
    void listeOeffnen();
    bool kurzBezEindeutig() const;

    QGroupBox* m_rahmen = nullptr;
    QLabel* m_blzLabel = nullptr;
    QLabel* m_kontoLabel = nullptr;
    QLabel* m_auszugLabel = nullptr;
    int m_nr = -1;
    bool m_neu = false;
};

} // namespace kovaro
