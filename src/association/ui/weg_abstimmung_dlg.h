#pragma once

#include "association/weg_abstimmung.h"

#include <QDialog>

#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace kovaro {

class TRAPListDlg;

namespace reports {
struct BerichtKopf;
}

/// "WEG Abstimmung Rücklagen": after the yearly statement of an owners' association, the reserves on
/// the reserve bank accounts against the reserves in the books, and the association's assets with
/// the accruals and the statement result. Prints the reconciliation and the distribution of the
/// reserves over the units; opens the accrual list, from which postings can be corrected.
class TWEGAbstimmungDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TWEGAbstimmungDlg(QWidget* parent = nullptr);
    ~TWEGAbstimmungDlg() override;

    /// Builds the four lists, the totals and the statement box for the current house, and fills the
    /// two print datasets.
    void BuildAbstimmung();
    void DruckenClick();
    void DruckenVerteilungClick();
    /// The accrual list, modally; a changed posting builds everything again.
    void RapListeClick();

    [[nodiscard]] const WegAbstimmung& Abstimmung() const { return m_a; }
    [[nodiscard]] TRAPListDlg& RapListe() { return *m_rap; }
    /// The printout of the report kind with its header. Replaced by tests.
    std::function<void(const QString& typ, const reports::BerichtKopf& kopf)> BerichtDrucken;

    QTreeWidget* Grid1 = nullptr;
    QTreeWidget* Grid2 = nullptr;
    QTreeWidget* Grid3 = nullptr;
    QTreeWidget* Grid4 = nullptr;
    QLabel* Summe1Label = nullptr;
    QLabel* Summe2Label = nullptr;
    QLabel* RuecklagenVermoegenLabel = nullptr;
    QLabel* VermoegenLabel = nullptr;
    QLabel* ZeitraumLabel = nullptr;
    QLabel* KostenLabel = nullptr;
    QLabel* VorauszahlungenLabel = nullptr;
    QLabel* ErgebnisLabel = nullptr;
    QLabel* StatusLabel = nullptr;
    QPushButton* RapBtn = nullptr;
    QToolButton* DruckenBtn = nullptr;
    QPushButton* ZurueckBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    [[nodiscard]] QString betrag(const Money& m) const;
    void fuellen(QTreeWidget* grid, const QList<WegAbstZeile>& rows, bool gruppiert);

    WegAbstimmung m_a;
    QString m_symbol;
    TRAPListDlg* m_rap = nullptr;
    QLabel* m_stand1 = nullptr;
    QLabel* m_stand2 = nullptr;
    QLabel* m_rlVermoegenText = nullptr;
    QLabel* m_kostenText = nullptr;
    QLabel* m_vzText = nullptr;
    QLabel* m_ergebnisText = nullptr;
};

} // namespace kovaro
