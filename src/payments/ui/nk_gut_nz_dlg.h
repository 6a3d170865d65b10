#pragma once

#include "foundation/datasets/dataset_table_model.h"
#include "payments/nk_gut_na.h"
#include "reports/bericht_kopf.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace kovaro {

class DataGrid;
class QueryDataset;

/// "Nachzahlungen/Guthaben": the credits and back payments of a house's last statement run on two
/// pages, with their totals and period, posted as target postings and transfer orders, settled
/// against open items, deleted and printed. The work is the core's NKGutNaSollstellung; the
/// dialog gathers the page's date, text and settings and shows the lists.
class TNKGUTNzDlg : public QDialog
{
    Q_OBJECT
public:
    /// The two pages.
    enum Seite { SeiteNachzahlungen = 0, SeiteGuthaben = 1 };

    explicit TNKGUTNzDlg(QWidget* parent = nullptr);
    ~TNKGUTNzDlg() override;

    /// Print-only prints the list of the preset house (`Haus`) without showing the dialog;
    /// otherwise the dialog is shown modally. Both lists are closed afterwards.
    void Execute(bool printOnly);
    /// The house the dialog shows first (the caller presets the current house).
    int Haus = 0;

    /// What Execute does before showing: bounds, houses, settings, texts, lists.
    void FormShow();
    /// Opens both lists for the chosen house and shows totals, period and counts.
    void RefreshListen();
    void NachzahlungenSollstellen(NKGutNaSollstellung::Bereich bereich);
    void GuthabenSollstellen(NKGutNaSollstellung::Bereich bereich);
    void Loeschen(Seite seite, NKGutNaSollstellung::Auswahl auswahl);
    void PrintBtnClick();
    /// Closing: lists closed, bounds and texts saved.
    void FormClose();
    /// Ends the dialog through FormClose.
    void done(int r) override;

    /// Prints under the report kind (by default through the report selection).
    std::function<void(const QString& typ, const reports::BerichtKopf& kopf)> Drucken;

    [[nodiscard]] int AktHaus() const;
    [[nodiscard]] NKGutNaSollstellung& Kern() { return *m_kern; }

    QComboBox* HausCBox = nullptr;
    QToolButton* HausSpeedButton = nullptr;
    QCheckBox* cbAbrISTVZ = nullptr;
    QTabWidget* PageControl = nullptr;
    QPushButton* PrintBtn = nullptr;
    QPushButton* CloseBtn = nullptr;
    QLabel* StatusNachzahlungen = nullptr;
    QLabel* StatusGuthaben = nullptr;

    /// The controls of one page.
    struct SeitenFelder
    {
        QLabel* NachzahlungenWert = nullptr;
        QLabel* GuthabenWert = nullptr;
        QLabel* GesamtWert = nullptr;
        QLabel* Zeitraum = nullptr;
        QDateEdit* Datum = nullptr;
        QLineEdit* Text = nullptr;
        DataGrid* Grid = nullptr;
        QPushButton* SollBtn = nullptr;
        QPushButton* LoeschBtn = nullptr;
    };
    std::array<SeitenFelder, 2> Seiten;

private:
    QWidget* buildKopf();
    QWidget* buildSeite(Seite seite);
    void ladeHaus(bool einstellungen);
    [[nodiscard]] NKGutNaVorgaben vorgaben(Seite seite) const;
    [[nodiscard]] QueryDataset& liste(Seite seite) const;
    /// The selected row of a page: account, name, status and the row's number of the account.
    struct Markiert
    {
        int knr = 0;
        QString name;
        int status = 0;
        int lfd = 0;
    };
    [[nodiscard]] std::optional<Markiert> markiert(Seite seite) const;
    void ausfuehren(const std::function<void()>& aktion);

    std::unique_ptr<NKGutNaSollstellung> m_kern;
    std::array<DatasetTableModel, 2> m_modelle;
    QList<int> m_haeuser;
    int m_bkhk = 1;
    bool m_geschlossen = false;
};

} // namespace kovaro
