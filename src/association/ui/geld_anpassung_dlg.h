#pragma once

#include "association/geld_anpassung.h"
#include "foundation/money.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace kovaro {

class DatasetTableModel;

/// Takes the proposed new payments of the last run into the master data: mode 3 the owners' house
/// money after a budget plan, mode 1 the residents' advances after an operating-cost statement.
/// Single proposals can be corrected or deleted; "&Anpassen" takes the marked ones over, optionally
/// with the retroactive difference as a target posting.
class TGeldAnpDlg : public QDialog
{
    Q_OBJECT
public:
    /// `modus` 3 (house money of the owners) or 1 (advance payments of the residents).
    explicit TGeldAnpDlg(int modus, QWidget* parent = nullptr);
    ~TGeldAnpDlg() override;

    [[nodiscard]] int Modus() const { return m_modus; }
    /// The chosen house (the number in the first three characters of the entry); -1 without one.
    [[nodiscard]] int Haus() const;

    /// What showing does: bounds, house list, settings, the list.
    void Vorbereiten();
    void HausChanged();
    void AendernBtnClick();  ///< "Ä&ndern"
    void LoeschenBtnClick(); ///< "&Löschen"
    void DruckenBtnClick();  ///< "&Drucken"
    void AnpassenBtnClick(); ///< "&Anpassen"

    /// The proposal list (`NKAnpassIBDataSet`).
    [[nodiscard]] geldanpassung::NKAnpassSet& liste() { return *m_liste; }

    /// Asks a new amount for a proposal (the amount dialog showing only its amount); nothing when
    /// cancelled.
    std::function<std::optional<Money>(Money alt)> BetragEingeben;
    /// The report selection of kind "THausgAnpass" over the list.
    std::function<void()> Drucken;
    /// The take-over run (tests reach the run's hooks through it).
    geldanpassung::GeldAnpassung* Anpassung() { return m_anpassung.get(); }

    QComboBox* HausCBox = nullptr;
    QLabel* HinweisLabel = nullptr;
    QTableView* Grid = nullptr;
    QPushButton* AlleBtn = nullptr;
    QPushButton* KeineBtn = nullptr;
    QCheckBox* SpitzeCheckBox = nullptr;
    QComboBox* MonateCBox = nullptr;
    QComboBox* AbEurCBox = nullptr;
    QRadioButton* NurNachzRadio = nullptr;
    QRadioButton* GuthNachzRadio = nullptr;
    QLineEdit* SollTextEdit = nullptr;
    QCheckBox* AnpassCheckBox = nullptr;
    QComboBox* AnpassAbEurCBox = nullptr;
    QPushButton* AendernBtn = nullptr;
    QPushButton* LoeschenBtn = nullptr;
    QPushButton* DruckenBtn = nullptr;
    QPushButton* AnpassenBtn = nullptr;
    QPushButton* AbbruchBtn = nullptr;
    QLabel* StatusLabel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QWidget* baueListe();
    QWidget* baueOptionen();
    void neuLaden();
    void leseEinstellungen();
    void schreibeEinstellungen();
    [[nodiscard]] geldanpassung::Einstellungen einstellungen() const;
    /// The selected rows' keys in list order.
    [[nodiscard]] std::vector<geldanpassung::ZeilenSchluessel> markiert() const;
    [[nodiscard]] int aktuelleZeile() const;
    [[nodiscard]] geldanpassung::ZeilenSchluessel schluessel(int zeile) const;
    /// A column of a list row.
    [[nodiscard]] db::DbValue feld(int zeile, const QString& name) const;

    int m_modus;
    std::unique_ptr<geldanpassung::NKAnpassSet> m_liste;
    std::unique_ptr<geldanpassung::GeldAnpassung> m_anpassung;
    DatasetTableModel* m_model = nullptr;
    QList<int> m_hausNummern;
    bool m_vorbereitet = false;
    bool m_bkFehlt = false; ///< since the window was opened
    bool m_hkFehlt = false;
};

} // namespace kovaro
