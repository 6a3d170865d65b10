#pragma once

#include "association/wipl_konten.h"

#include <QDate>
#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;

namespace kovaro {

namespace db {
class UnitOfWork;
}

class TNumberEdit;

/// "Geplante Beträge": the planned gross amounts of the new business year per cost account of the
/// current house, owners' and residents' side on their own tabs, prefilled with last year's costs
/// and a proposal where none is planned yet. Whatever was posted is one unit of work, committed on
/// closing.
class TEWiplGesDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TEWiplGesDlg(QWidget* parent = nullptr);
    ~TEWiplGesDlg() override;

    // Inputs set by the caller before Execute.
    QString NeuVon;       ///< new business year, for the caption
    QString NeuBis;
    QDate AltVon;         ///< old business year: the actual costs
    QDate AltBis;
    bool NachWDatum = false; ///< balances by value date

    /// Prefills both sets, shows the dialog modally; true when it was closed with "&Fertig".
    bool Execute();
    /// The prefill of Execute without showing (both sets open afterwards).
    void Vorbereiten();

    /// "&Erhöhen" of a tab: marked rows, or after the question every row.
    void RaiseByPercent(wipl::KontenSet& set, QTableView* grid, bool alle, double prozent);
    void EigErhBitBtnClick();
    void BErhBitBtnClick();
    void OKBtnClick();

    [[nodiscard]] wipl::KontenSet& eigentuemer() { return *m_eig; }
    [[nodiscard]] wipl::KontenSet& bewohner() { return *m_bew; }

    QTabWidget* cxPageControl = nullptr;
    QLabel* HausLabel = nullptr;
    QLabel* StatusLabel = nullptr;
    QTableView* EigGrid = nullptr;
    QTableView* BewGrid = nullptr;
    TNumberEdit* EigProzentEdit = nullptr;
    TNumberEdit* BProzentEdit = nullptr;
    QRadioButton* EigAlleRadio = nullptr;
    QRadioButton* EigMarkiertRadio = nullptr;
    QRadioButton* BAlleRadio = nullptr;
    QRadioButton* BMarkiertRadio = nullptr;
    QPushButton* EigErhBitBtn = nullptr;
    QPushButton* BErhBitBtn = nullptr;
    QPushButton* OKBtn = nullptr;

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* baueSeite(wipl::KontenSet& set, QTableView*& grid, TNumberEdit*& prozent, QRadioButton*& markiert,
                       QRadioButton*& alle, QPushButton*& erhoehen, const QString& hinweis, const char* prefix);
    void tabsEinrichten();
    void neuLaden(QTableView* grid);
    void schliessen();

    std::unique_ptr<wipl::KontenSet> m_eig;
    std::unique_ptr<wipl::KontenSet> m_bew;
    /// The prefill and every amount posted until the window closes.
    std::unique_ptr<db::UnitOfWork> m_einheit;
    bool m_geschlossen = false;
};

} // namespace kovaro
