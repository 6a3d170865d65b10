#pragma once

#include "bookkeeping/ui/kto_ausw_dlg.h"
#include "payments/zt_edit.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace kovaro {

class LiefSatz;
class TDatBetrDlg;
class THDBetragEditDlg;
class TNumberEdit;
class TOnlSplitEdDlg;
class TZTGenForm;

/// The reserve investment account chosen for a transfer to the house's reserves.
struct ZTRuecklagenKonto
{
    int Knr = -1; ///< RUECKBKT.KNR
    QString Konto;
    QString Blz;
    QString Bank;
};

/// "Neuer Zahlungstermin" / "Zahlungstermin bearbeiten": one scheduled payment of the payment
/// scheduler on three pages: house, account (or split parts) and payee; date and amount, or a new
/// series of dates, with the §35a shares; the transfer. The caller sets `Ztnr` (-1 new) and `Haus`,
/// calls Execute and releases the dialog. The rules and writes live in `zt_edit.h`.
class TZTEditDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TZTEditDlg(QWidget* parent = nullptr);
    ~TZTEditDlg() override;

    int Ztnr = -1;
    int Haus = 0;

    /// Prepares the pass and shows the editor; true when the payment was saved.
    bool Execute();
    /// The steps before showing: lists, the payment (new, or read and held); false when another
    /// workstation holds the payment (message shown) or it no longer exists.
    bool Vorbereiten();

    // --- What the pages' controls do ------------------------------------------------------------------
    void OKBtnClick();
    void CancelBtnClick();
    void HausCBoxChange();
    void HausSpeedButtonClick();
    void KontoSpeedButtonClick();
    void LiefSpeedButtonClick();
    /// "Split (Betrag auf mehrere Konten splitten)" ticked (true) or "Split" unticked (false).
    void SplitUmschalten(bool split);
    void SplitAddBitBtnClick();
    void SplitEditBitBtnClick();
    void SplitDelBitBtnClick();
    void NeuZBitBtnClick();
    void EdBitBtnClick();
    void DelBitBtnClick();
    void BitBtn35aClick();
    void UebBitBtnClick();
    void BTextCBoxExit();

    /// The pass as the controls hold it now.
    [[nodiscard]] const ZTerminEingabe& Eingabe();
    /// The payment's number after a save.
    int Gespeichert = -1;

    // --- The windows the editor opens; tests replace them -------------------------------------------
    /// The account picker (house, preselected account, group code, house kind); the second value is
    /// the state of "Alle Lieferanten anzeigen".
    std::function<std::optional<std::pair<TKtoAuswDlg::TErgebnis, bool>>(int onr, int knr, int art, int hausArt)> KontoWaehlen;
    std::function<bool(TZTGenForm&)> GeneratorZeigen;
    std::function<bool(TDatBetrDlg&)> DatBetrZeigen;
    std::function<bool(TOnlSplitEdDlg&)> SplitTeilZeigen;
    std::function<bool(THDBetragEditDlg&)> HDZeigen;
    /// The supplier's contact row on its bank page; true when saved.
    std::function<bool(LiefSatz&)> LieferantBearbeiten;
    /// The reserve investment accounts of a house and reserve position in choosing mode. Not
    /// connected until the reserves' window exists: "&Bearbeiten" of a reserve transfer is then
    /// not offered.
    using RuecklagenKontoWahl = std::function<std::optional<ZTRuecklagenKonto>(int onr, int rlpos, const QString& titel)>;
    RuecklagenKontoWahl RuecklagenKontoWaehlen;
    /// What a new editor takes as `RuecklagenKontoWaehlen`, installed by the main window.
    static RuecklagenKontoWahl& StandardRuecklagenKontoWaehlen();
    /// Runs before the save is committed; tests make it fail here.
    std::function<void()> VorCommit;

    // --- Controls ---------------------------------------------------------------------------------------
    QTabWidget* cxPageControl1 = nullptr;
    QStackedWidget* SplitPanels = nullptr;
    QComboBox* HausCBox = nullptr;
    QToolButton* HausSpeedButton = nullptr;
    QLabel* KontoLabel = nullptr;
    QToolButton* KontoSpeedButton = nullptr;
    QCheckBox* cxCheckBoxSplitNoSplit = nullptr;
    QCheckBox* cxCheckBoxSplitSplit = nullptr;
    QTableWidget* cxGridBuchenSplit = nullptr;
    QLabel* SplitLeerLabel = nullptr;
    QToolButton* SplitAddBitBtn = nullptr;
    QToolButton* SplitEditBitBtn = nullptr;
    QToolButton* SplitDelBitBtn = nullptr;
    QLabel* FuerLabel = nullptr;
    QLabel* LiefLabel = nullptr;
    QToolButton* LiefSpeedButton = nullptr;
    QCheckBox* UebCheckBox = nullptr;
    QLabel* BTextLabel = nullptr;
    QComboBox* BTextCBox = nullptr;
    QLabel* BMwstLabel = nullptr;
    QComboBox* BMwstCBox = nullptr;

    QRadioButton* EinRadio = nullptr;
    QDateEdit* DateTimePicker1 = nullptr;
    TNumberEdit* NumberEdit1 = nullptr;
    QRadioButton* SerieRadio = nullptr;
    QTableWidget* cxGridZtEdit = nullptr;
    QPushButton* EdBitBtn = nullptr;
    QPushButton* DelBitBtn = nullptr;
    QPushButton* NeuZBitBtn = nullptr;
    QPushButton* BitBtn35a = nullptr;

    QComboBox* BankCBox = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QPushButton* UebBitBtn = nullptr;
    QComboBox* DBVZweck1CBox = nullptr;
    QComboBox* DBVZweck2CBox = nullptr;

    /// Closing without saving gives the held payment back.
    void reject() override;

private:
    QWidget* buildZahlungSeite();
    QWidget* buildSplitPanel();
    QWidget* buildDatumSeite();
    QWidget* buildUeberweisungSeite();

    void LoadHausDaten();
    void LoadBanken(int bankNr);
    void SetEmpfaengerArt(int uart);
    void FillBuchungstexte(const QStringList& vorne = {});
    void UpdateTerminButtons();
    void TransferfelderZeigen();
    void SplitListeZeigen();
    void TermineZeigen(const QList<ZTDatum>& termine);
    void fensterLesen();
    void meldungZeigen(const ZTMeldung& m);
    [[nodiscard]] int mwstIndexFuer(double mwst) const;
    void sperreAufheben();

    ZTerminEingabe m_e;
    int m_hausArt = 0;
    QString m_ruecklagenName;
    QList<int> m_banken;
    bool m_ersterHDAufruf = true;
    std::unique_ptr<ZTerminSperre> m_sperre; ///< the edited payment's row, held while open
    TZTGenForm* m_gen = nullptr;
    TDatBetrDlg* m_datBetr = nullptr;
    TOnlSplitEdDlg* m_splitEd = nullptr;
    THDBetragEditDlg* m_hd = nullptr;
};

} // namespace kovaro
