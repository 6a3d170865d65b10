#pragma once

#include "bookkeeping/man_soll.h"
#include "bookkeeping/ui/kto_ausw_dlg.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QDateEdit;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace kovaro {

class TManSollBDlg;
class TNumberEdit;

/// "Manuelle Sollstellung": a target posting entered by hand for one resident or owner, split over
/// the payment types (normal mode) or as one credit or back-payment (credit/arrears mode), with an
/// optional transfer order paying a credit out. The rules are the core's `ManuelleSollstellung`.
/// Created for each use by the main window.
class TManSollDlg : public QDialog
{
    Q_OBJECT
public:
    /// `gn`: credit/arrears mode; `kontoVorgabe` the account to preset (0 or -1 none).
    TManSollDlg(bool gn, int kontoVorgabe, QWidget* parent = nullptr);
    ~TManSollDlg() override;

    /// The account picker for resident and owner accounts: house, preselected account and house
    /// kind in, the choice out. By default the program's picker (`KtoAuswDlg`) in list view.
    std::function<std::optional<TKtoAuswDlg::TErgebnis>(int onr, int knr, int hausArt)> KontoWaehlen;
    /// The extended house picker: the chosen house, or nothing. By default `HausAuswDlg`.
    std::function<std::optional<int>(int onr)> HausWaehlen;
    /// The transfer dialog for the prepared order; without one nothing is stored.
    UeberweisungDialog Ueberweisung;

    /// What showing does (house list, preset account, text, date).
    void Vorbereiten();
    void HausGewechselt(int index);
    void HausClick();
    void KontoClick();
    void BetragClick();
    void GnBetragVerlassen();
    void UeberweisungClick();
    void SollstellenClick();
    /// A go-to entry of the popup: the command and the account for the main window; closes with OK.
    void GotoClick(int befehl);

    [[nodiscard]] ManuelleSollstellung& Kern() { return *m_kern; }
    [[nodiscard]] int Ergebnis() const { return m_kern->Ergebnis; }
    [[nodiscard]] int Haus() const { return m_kern->Haus; }
    int Enr = 0; ///< the unit handed back with a go-to command

    QComboBox* HausCBox = nullptr;
    QToolButton* HausBtn = nullptr;
    QGroupBox* SeiteGroup = nullptr;
    QPushButton* KontoBtn = nullptr;
    QLabel* KontoLabel = nullptr;
    QLabel* SevLabel = nullptr;      ///< "SE-Vertrag"
    QDateEdit* DatumEdit = nullptr;
    QLineEdit* TextEdit = nullptr;
    QLabel* BetragCaption = nullptr;
    QPushButton* BetragBtn = nullptr;
    QLabel* SummeLabel = nullptr;
    QLabel* GnCaption = nullptr;
    TNumberEdit* GnBetragEdit = nullptr;
    QPushButton* UeberweisungBtn = nullptr;
    QPushButton* SollstellenBtn = nullptr;
    QPushButton* ZurueckBtn = nullptr;
    QMenu* Popup = nullptr;
    TManSollBDlg* BDlg = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildKonto(QGridLayout* grid);
    void buildBetrag(QGridLayout* grid);
    void buildPopup();
    void kontoZeigen();
    [[nodiscard]] Money betrag();
    void betragZuruecksetzen();

    std::unique_ptr<ManuelleSollstellung> m_kern;
    bool m_gn;
    int m_kontoVorgabe;
    QList<int> m_haeuser;
    bool m_gezeigt = false;
};

} // namespace kovaro
