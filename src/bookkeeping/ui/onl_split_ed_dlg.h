#pragma once

#include "bookkeeping/ui/kto_ausw_dlg.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace kovaro {

class TNumberEdit;

/// "Splitbuchung bearbeiten" / "Neue Splitbuchung": one part of a split posting (house, account,
/// amount, text, VAT, voucher number) with the running sums of all parts. Created once by each user
/// and shown again for every part; the caller presets the controls and fields before showing.
class TOnlSplitEdDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TOnlSplitEdDlg(QWidget* parent = nullptr);

    // --- Set by the caller ---------------------------------------------------------------------------
    bool Neu = true;          ///< a new part (else an existing part is edited)
    int Haus = 0;             ///< the part's house
    int BankNr = -1;          ///< the bank whose houses are offered
    int KontoArt = 4;         ///< the account picker's kind code (KontoArtFuer)
    bool OhneBelNr = false;   ///< hide the voucher number
    double GesamtBetrag = 0;  ///< "Gesamtbetrag:" the posting's amount
    double SummeTeile = 0;    ///< the sum of all parts entered so far
    int KontoNr = 0;          ///< the part's account; 0 none

    /// The account picker; by default the program's picker (`KtoAuswDlg`). Arguments: house, account
    /// to preselect (0 none), kind code, house kind.
    std::function<std::optional<TKtoAuswDlg::TErgebnis>(int onr, int knr, int art, int hausArt)> KontoWaehlen;

    /// The picker kind code the posting dialog passes for an entry with these classes.
    [[nodiscard]] static int KontoArtFuer(int klasseSoll, int klasseHaben);

    /// Shows the account number and name.
    void SetKonto(int knr, const QString& name);
    /// What showing does: voucher visibility, houses of the bank, the remembered amounts, title, focus.
    void Vorbereiten();
    /// After showing: another house clears the account.
    void HausGewechselt();
    /// "&K": the picker for the chosen house; a reserve account is refused.
    void KontoClick();
    /// Leaving the amount: the running sums.
    void BetragVerlassen();
    /// "&Speichern": amount, text and account are required.
    void SpeichernClick();

    [[nodiscard]] int GewaehlterHaus() const;

    QComboBox* HausCBox = nullptr;
    QLineEdit* KontoEdit = nullptr;
    QToolButton* KontoBtn = nullptr;
    QLabel* KontoNameLabel = nullptr;
    QComboBox* TextCBox = nullptr;
    TNumberEdit* BetragEdit = nullptr;
    QComboBox* MwstCBox = nullptr;
    QLabel* BelNrLabel = nullptr;
    QSpinBox* BelNrEdit = nullptr;
    QLabel* GesamtLabel = nullptr;
    QLabel* BisherLabel = nullptr;
    QLabel* VerbleibenLabel = nullptr;
    QPushButton* SpeichernBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildKopf(QGridLayout* grid);
    void buildSummen(QGridLayout* grid);

    QList<int> m_haeuser;
    double m_teilBetrag = 0; ///< this part's amount when shown
    bool m_gezeigt = false;
};

} // namespace kovaro
