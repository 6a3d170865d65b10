#pragma once

#include "foundation/datasets/dataset_table_model.h"
#include "foundation/datasets/query_dataset.h"
#include "mainwindow/buchungsansicht_parameter.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;

namespace kovaro {

class DataGrid;

/// Whether the postings view and the bookkeeping page show only the current house (the scope both
/// share); the view flag of the posting dialog is `BuchAnsicht`.
inline bool BuchNurAktHaus = true;

/// What a postings list asks of the main window: the commands it runs and where a posting is
/// changed. Empty entries do nothing.
struct BuchungsListeAufrufe
{
    /// "Neue Buchung": the posting command.
    std::function<void()> NeueBuchung;
    /// `TBuchenDlg.EditBuchung`: the changed posting's number, or -1.
    std::function<int(int bnr)> EditBuchung;
    /// The collector viewer for collector `lbnr`, modal.
    std::function<void(int lbnr)> SammlerZeigen;
    /// `TMain.ExecuteGotoCommand` with `TVars.GotoBefehl` and `GotoKNR` set.
    std::function<void()> ExecuteGotoCommand;
};

/// The grid of recent postings with its popup, shared by the main window's postings page and the
/// bookkeeping page: it reloads `GET_LAST_BUCHUNG` for a view, a period and the scope, keeps the
/// focused posting across a reload, and changes, deletes and follows the postings.
class TBuchungsListe : public QWidget
{
    Q_OBJECT
public:
    /// `mitWDatum`: the bookkeeping page shows the value date, the main window's page does not.
    TBuchungsListe(bool mitWDatum, const QString& gridName, QWidget* parent = nullptr);
    ~TBuchungsListe() override;

    /// Reloads for the choice: parameters, captions, then the query through
    /// `TVars.RefreshLetzteBuchungen` (`force` 1 reopens also in the classic style).
    void Neuladen(const buchungsansicht::Auswahl& auswahl, int force);
    /// Reopens with the current parameters and moves to posting `bnr` (-1 keeps the first row).
    void Oeffnen(int bnr);
    void Schliessen();
    [[nodiscard]] bool istOffen() const { return m_query && m_query->isOpen(); }

    [[nodiscard]] const buchungsansicht::Parameter& parameter() const { return m_param; }
    [[nodiscard]] std::optional<buchungsansicht::Zeile> aktuelleZeile() const;
    [[nodiscard]] int zeilen() const;
    [[nodiscard]] DataGrid* grid() const { return m_grid; }
    [[nodiscard]] QLabel* statusLabel() const { return m_busy; }
    [[nodiscard]] QMenu* popup() const { return m_popup; }
    /// The popup's items: 0 new, 1 change, 2 delete, 3..6 account, counter account, open items, payments.
    [[nodiscard]] QAction* popupItem(int index) const { return m_items.at(index); }

    // --- Handlers of the popup ----------------------------------------------------------------------
    /// Relabels the popup for the focused row.
    void PopupOeffnet();
    void BuchungAendern();
    void BuchungLoeschen();
    void KontoSprung(int tag);

    BuchungsListeAufrufe aufrufe;
    /// Replaces the popup on the right mouse button (screen position).
    std::function<void(const QPoint&)> rechtsklick;
    /// Replaces "Buchung ändern" on a double click.
    std::function<void()> doppelklick;
    /// Today, for the periods of days.
    std::function<QDate()> heute = [] { return QDate::currentDate(); };
    /// Busy text ("Aktualisiere Ansicht..." or "Aktualisiere...").
    QString busyText;

private:
    void spaltenZeigen();
    /// Reopens through `TVars.RefreshLetzteBuchungen` with the busy label, on posting `bnr`.
    void neuOeffnen(int bnr, int force);

    DataGrid* m_grid;
    QLabel* m_leer;
    QLabel* m_busy;
    QMenu* m_popup;
    QList<QAction*> m_items;
    DatasetTableModel m_model;
    /// Made at the first reload: the window exists before the database is connected.
    std::unique_ptr<QueryDataset> m_query;
    buchungsansicht::Parameter m_param;
    bool m_mitWDatum;
};

} // namespace kovaro
