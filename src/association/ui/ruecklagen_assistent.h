#pragma once

#include "association/rueck_buchung.h"
#include "bookkeeping/buchen_speichern.h"

#include <QDate>
#include <QDialog>
#include <QList>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class QWidget;

namespace kovaro {

class TBuchenDlg;
class TNumberEdit;

/// "Buchungsassistent": books, for one reserve position, the addition to or withdrawal from the
/// reserve (box 1) and the matching transfer between the current account and a reserve bank
/// account (box 2) in one go. The posting dialog keeps one for its whole life and hands reserve
/// postings over to it; on an online statement line it works on that line only.
class TRLBuchenDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TRLBuchenDlg(QWidget* parent = nullptr);

    // --- Set by the caller before Execute --------------------------------------------------------
    int Haus = 0;
    int Buchungskonto = 30000; ///< the account chosen in the posting dialog
    int Kontoklasse = -1;      ///< 1, 19 or 22 when that account decided the direction; else -1
    int Position = -1;         ///< its `RLPOS`, or -1
    /// Ledger number of the reserve bank account, -1 none; online: the statement line's RUECKBKT row.
    int RueckBKto = -1;
    int BankNr = -1;           ///< the current account (BANKEN.NR)
    int BankKnr = -1;          ///< its ledger account
    QList<int> Banken;         ///< the posting dialog's banks
    QDate Datum;
    QDate WDatum;
    Money Betrag1;
    Money Betrag2;
    QString Text;
    int BelegNr = 0;
    RLRichtung Richtung = RLRichtung::Zufuehrung;
    bool Buch1 = true;
    bool Buch2 = true;
    bool MitKAuszugNr = false;  ///< bank statement numbers are recorded
    bool AndereGesperrt = false;///< online: the other direction cannot be chosen

    // --- Results -----------------------------------------------------------------------------------
    int UmbuchungBNR = -1; ///< posting 2, -1 when it was not written
    int RLBKonto = -1;     ///< the reserve bank account used in posting 2

    /// Initialises, shows modally; true when the postings were written.
    bool Execute();
    /// What Execute does before showing (for the tests): results reset, positions, the on-show part.
    void Vorbereiten();
    void InitPositionen();
    void SetRichtung();
    void BuchenClick();
    void KontoClick();
    void WDatumClick();
    void PositionGewechselt(int index);
    void BankGewechselt(int index);
    void BelegStep(int delta);
    void AuszugStep(int delta);
    void BlattStep(int delta);
    void DatumGeaendert(const QDate& datum);

    [[nodiscard]] bool OnlineModus() const { return m_online; }
    [[nodiscard]] const RLPosition& AktPosition() const { return m_pos; }
    [[nodiscard]] int RlbKnr() const { return m_rlbKnr; }
    [[nodiscard]] QDate WertDatum() const { return m_wdatum; }
    [[nodiscard]] bool WertDatumFest() const { return m_wdatumFest; }

    // --- Neighbours (replaced by tests) ----------------------------------------------------------------
    /// The posting writer; by default `TDM_2::WriteBuchung`.
    RLSchreiber Schreiber;
    /// The reserve bank accounts of a position in selection mode: the chosen ledger account.
    std::function<std::optional<int>(int onr, int rueckpos, const QString& titel)> KontoWaehlen;
    /// The value-date dialog with the posting date shown: true with the value date entered.
    std::function<bool(int onr, const QDate& datum, QDate& wdatum)> WDatumWaehlen;

    // --- Controls ---------------------------------------------------------------------------------------
    QComboBox* RCBox = nullptr;
    QRadioButton* ZufRadio = nullptr;
    QRadioButton* EntnRadio = nullptr;
    QCheckBox* Buch1CBox = nullptr;
    QLabel* HinweisLabel = nullptr;
    QLabel* Tag1Soll = nullptr;
    QLabel* Konto1Soll = nullptr;
    QLabel* Saldo1Soll = nullptr;
    QLabel* Tag1Haben = nullptr;
    QLabel* Konto1Haben = nullptr;
    QLabel* Saldo1Haben = nullptr;
    QDateEdit* BDatumDateTimePicker = nullptr;
    QPushButton* WBtn = nullptr;
    QLabel* WDatumLabel = nullptr;
    QSpinBox* BelegSpin = nullptr;
    QComboBox* TextCBox = nullptr;
    TNumberEdit* Betrag1Edit = nullptr;
    QCheckBox* Buch2CBox = nullptr;
    QDateEdit* BBankDatumDateTimePicker = nullptr;
    QWidget* AuszugPanel = nullptr;
    QSpinBox* AuszugSpin = nullptr;
    QSpinBox* BlattSpin = nullptr;
    QLabel* RlbKontoLabel = nullptr;
    QLabel* RlbSaldoLabel = nullptr;
    QPushButton* KBtn = nullptr;
    QComboBox* BankCBox = nullptr;
    QLabel* BankSaldoLabel = nullptr;
    TNumberEdit* Betrag2Edit = nullptr;
    QPushButton* BuchenBtn = nullptr;
    QPushButton* AbbruchBtn = nullptr;

protected:
    void done(int result) override;

private:
    QWidget* buildGruppe1();
    QWidget* buildGruppe2();
    void positionUebernehmen(const RLStart& start);
    void kontenZeilen();
    void texteFuellen();
    void rlbZeigen(const QString& text, const std::optional<Money>& saldo);
    void bankZeigen();
    void boxenSchalten();
    void gruppe2Anordnen();
    void onlineSperren();
    [[nodiscard]] QString geld(const Money& m) const;
    [[nodiscard]] QString symbol() const;

    bool m_online = false;
    bool m_aktiv = false;       ///< change handlers work (off while initialising)
    RLPosition m_pos;
    QList<int> m_positionsNummern;
    int m_rlbKnr = -1;
    QDate m_wdatum;
    bool m_wdatumFest = false;
    QGridLayout* m_g2 = nullptr;
    QLabel* m_tag2Oben = nullptr;
    QLabel* m_tag2Unten = nullptr;
    QLabel* m_rlbCaption = nullptr;
    QLabel* m_bankCaption = nullptr;
    QWidget* m_rlbZeile = nullptr;
    QWidget* m_bankZeile = nullptr;
};

/// Gives a posting dialog its reserve hand-overs: one wizard kept with the dialog, "&Rück&lagen"
/// (the wizard on the entry's reserve account, or 30000) and the wizard for a reserve posting or an
/// online statement line, its result taken back.
void RuecklagenAssistentEinrichten(TBuchenDlg& buchen);

/// Fills the wizard from a posting dialog's hand-over and runs it: the result, or nothing when it
/// wrote nothing.
std::optional<RuecklagenErgebnis> RuecklagenAssistentAusfuehren(TRLBuchenDlg& assistent, const TBuchenDlg& buchen,
                                                                const RuecklagenVorgabe& vorgabe);

} // namespace kovaro
