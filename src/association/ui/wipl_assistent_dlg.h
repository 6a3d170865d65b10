#pragma once

#include "statements/abr_aufruf.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace kovaro {

class TAbrAuswDlg;

/// "Wirtschaftsplan erstellen": leads through the budget plan of the current house in the statement
/// mode set before (4 owners, 5 owners and residents): 1 the business years, 2 the planned costs,
/// 2a the planned heating costs (internal heating-cost statement only), 3 the overall plan, 4 the
/// single plans of the statement front end, 5 the new house money. The steps run in any order.
class TWIPLStepDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TWIPLStepDlg(QWidget* parent = nullptr);
    ~TWIPLStepDlg() override;

    /// What showing does: step 2a by the house's heating, the house's business years, the texts.
    void Vorbereiten();
    void ZeitButtonClick();       ///< "&1."
    void KostenButtonClick();     ///< "&2."
    void HeizButtonClick();       ///< "&2a."
    void GesWiplButtonClick();    ///< "&3."
    void EinzWPButtonClick();     ///< "&4."
    void Button1Click();          ///< "&5."

    /// The business years as the period dialog holds them: new start, new end, old start, old end.
    [[nodiscard]] std::array<QString, 4> Daten() const;
    [[nodiscard]] QString Titel() const;
    /// Step "2a." is offered (the house settles its heating costs itself).
    [[nodiscard]] bool HeizungIntern() const { return m_heizIntern; }

    /// What the steps open; each is set to its window and may be replaced (tests record the calls).
    std::function<bool()> ZeitraumZeigen;                          ///< TWiplZeitDlg, shown
    std::function<void()> GeplanteKosten;                         ///< TEWiplGesDlg
    std::function<void()> GeplanteHeizkosten;                     ///< TWiplHeizDlg
    /// TGesWiplPrForm.PrintGesamtWirtschaftsplan (zero values, accounts for tenants first, only both
    /// zero, sort order).
    std::function<void(bool nullWerte, bool umlageZuerst, bool nullAltUndNeu, int sortierung)> Gesamtplan;
    std::function<void(const abrechnung::Lauf&)> Einzelplaene;   ///< TAbrAuswDlg.RunAbrechnung
    std::function<void()> NeueHausgelder;                         ///< TGeldAnpDlg in mode 3

    QLabel* TitelLabel = nullptr;
    QPushButton* ZeitButton = nullptr;
    QLabel* ZeitLabel = nullptr;
    QPushButton* KostenButton = nullptr;
    QPushButton* HeizButton = nullptr;
    QLabel* HeizLabel = nullptr;
    QPushButton* GesWiplButton = nullptr;
    QComboBox* SortCBox = nullptr;
    QCheckBox* NullwerteCheck = nullptr;
    QCheckBox* AltNeuNullCheck = nullptr;
    QCheckBox* UmlageZuerstCheck = nullptr;
    QPushButton* EinzWPButton = nullptr;
    QPushButton* NeuHausgeldButton = nullptr;
    QPushButton* ZurueckButton = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void baueSchritte();

    std::unique_ptr<TAbrAuswDlg> m_abrAusw;
    int m_jahr;
    bool m_vorbereitet = false;
    bool m_heizIntern = true; ///< step 2a shown
};

} // namespace kovaro
