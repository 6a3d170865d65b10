#pragma once

#include "foundation/datasets/dataset_table_model.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QSpinBox;
class QToolButton;
class QWidget;

namespace kovaro {

class BelegZaehler;

class DataGrid;
class SammlerInhalt;
class TDM_2;

/// "Sammel Lastschriftsbuchung anzeigen": a collective direct debit or transfer with its contents,
/// for viewing, as the check before booking its payment, for deleting it, and for correcting its
/// date and voucher number or adjusting its amount to its contents. The opener sets the fields, shows
/// it modally and reads the result (mrOk, mrCancel or mrYes) and, after a booking check, the three
/// number edits.
class TSLEVZeigForm : public QDialog
{
    Q_OBJECT
public:
    explicit TSLEVZeigForm(QWidget* parent = nullptr);
    ~TSLEVZeigForm() override;

    // --- Set by the opener --------------------------------------------------------------------------
    int Lbnr = -1;                   ///< the collector; -1 takes the collector of posting Bnr
    int Bnr = -1;                    ///< the posting to position on; -1 none
    bool BuchungsKontrolle = false;  ///< "Kontrolle vor dem Buchen:" before a collector's payment is booked
    /// The running voucher number "Zurück" sets after the check; none: only the house's stored one.
    BelegZaehler* Beleg = nullptr;
    bool LoeschenAngeboten = false;  ///< "&Löschen" (the deletion asks through this viewer)
    bool BearbeitenAngeboten = false;///< "&Bearbeiten"
    bool AnpassenAngeboten = false;  ///< "Anpassen"
    int Angepasst = 0;               ///< raised by each "Anpassen"; read back by the opener

    /// Shows the viewer modally; the result is mrOk, mrCancel or mrYes.
    int ShowModal();
    /// What showing does (also for headless use): captions by use and kind, collector and contents.
    /// False when there is no such collector.
    bool Vorbereiten();

    /// The first ribbon button ("&Zurück", or "&Buchen" in the booking check).
    void ZurueckClick();
    void DruckenClick();
    void LoeschenClick();
    void BearbeitenClick();
    void AnpassenClick();

    /// The report selection for the printout of the given kind; by default the program's.
    std::function<void(const QString& typ)> Drucken;

    [[nodiscard]] const SammlerInhalt& Inhalt() const { return *m_inhalt; }
    /// The house of the contents (the booking check books for it); -1 when nothing is listed.
    [[nodiscard]] int Haus() const;
    [[nodiscard]] DataGrid* InhaltGrid() const { return m_inhaltGrid; }

    QSpinBox* BelNrEdit = nullptr;
    QSpinBox* KAuszugNrEdit = nullptr;
    QSpinBox* KBlattEdit = nullptr;
    QToolButton* ZurueckBtn = nullptr;
    QToolButton* AbbruchBtn = nullptr;
    QToolButton* DruckenBtn = nullptr;
    QToolButton* HilfeBtn = nullptr;
    QPushButton* LoeschenBtn = nullptr;
    QPushButton* BearbeitenBtn = nullptr;
    QPushButton* AnpassenBtn = nullptr;
    QLabel* InhaltLabel = nullptr;
    QLabel* SummeLabel = nullptr;
    QLabel* AnzahlLabel = nullptr;
    QLabel* Info1Label = nullptr;
    QLabel* Info2Label = nullptr;
    QLabel* KontrolleLabel = nullptr;
    QLabel* BearbeitenHinweis = nullptr;
    QWidget* BuchungsPanel = nullptr;

protected:
    void reject() override;

private:
    QWidget* buildRibbon();
    QWidget* buildBuchungsPanel();
    void anzeigen();
    void zeigeSumme();

    std::unique_ptr<SammlerInhalt> m_inhalt;
    DataGrid* m_sammlerGrid = nullptr;
    DataGrid* m_inhaltGrid = nullptr;
    DatasetTableModel m_sammlerModel;
    DatasetTableModel m_inhaltModel;
    QLabel* m_kAuszugLabel = nullptr;
    QLabel* m_blattLabel = nullptr;
    bool m_bereit = false;
};

/// Lets `TDM_2::DeleteBuchung` ask through the viewer in its deletion mode, with the current
/// statement number and sheet.
void InstallSammlerLoeschenFrage(TDM_2& dm2, QWidget* parent);

} // namespace kovaro
