#pragma once

#include "association/weg_abstimmung.h"

#include <QDate>
#include <QDialog>
#include <QList>

#include <functional>

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace kovaro {

namespace reports {
struct BerichtKopf;
}

/// What the accrual list calls in the main window, which the association may not include.
struct RapListAufrufe
{
    /// `TMain.ExecuteGotoCommand` for `TVars.GotoBefehl` and `GotoKNR`.
    std::function<void()> ExecuteGotoCommand;
};
RapListAufrufe& RapListCallSites();

/// "Liste der Rechnungsabgrenzungsbuchungen": the postings of a house whose posting and value dates
/// lie on different sides of the period end, with the correction of a posting and the account
/// statement. Tells its opener whether a posting was changed.
class TRAPListDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TRAPListDlg(QWidget* parent = nullptr);
    ~TRAPListDlg() override;

    // --- Set by the opener ---------------------------------------------------------------------------
    int Haus = 0;
    QDate Periodenende;
    void SetTitel(const QString& titel);

    /// Set once a posting was changed, and kept from then on.
    bool Geaendert = false;

    /// Reads the postings again and makes the posting `bnr`, or else the first part of the collector
    /// `lbnr`, current when it is still listed.
    void Laden(int bnr = -1, int lbnr = -1);
    void BuchungAendernClick();
    void KontoauszugClick();
    void DruckenClick();

    [[nodiscard]] const QList<RapBuchung>& Buchungen() const { return m_rows; }
    [[nodiscard]] int AktuelleZeile() const;
    void SetAktuelleZeile(int row);

    /// The posting dialog in change mode: the saved posting's number, or -1. Replaced by tests.
    std::function<int(int bnr)> EditBuchung;
    /// The collector viewer with its edit button, modally. Replaced by tests.
    std::function<void(int lbnr)> SammlerZeigen;
    /// The printout of the report kind with its header. Replaced by tests.
    std::function<void(const QString& typ, const reports::BerichtKopf& kopf)> BerichtDrucken;

    QLabel* TitelLabel = nullptr;
    QLabel* SummeLabel = nullptr;
    QLabel* LeerLabel = nullptr;
    QLabel* StatusLabel = nullptr;
    QPushButton* AendernBtn = nullptr;
    QPushButton* KontoauszugBtn = nullptr;
    QPushButton* DruckenBtn = nullptr;
    QPushButton* ZurueckBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTableView* m_view = nullptr;
    QStandardItemModel* m_model = nullptr;
    QList<RapBuchung> m_rows;
};

} // namespace kovaro
