#pragma once

#include "bookkeeping/umlageschluessel.h"
#include "foundation/datasets/dataset_table_model.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTableView;

namespace kovaro {

/// "Umlageschlüssel bearbeiten": name, unit, kind and meters of one allocation key.
class TUschluEdDlg : public QDialog
{
    Q_OBJECT
public:
    /// The key `nr` of `ort` with its values at opening.
    TUschluEdDlg(const SchluesselOrt& ort, int nr, const QString& bez, const QString& einheit, int art, int zsumme,
                 QWidget* parent = nullptr);

    /// "&Zählernamen ändern": edits the meter names of the house or template; true on OK. Until it is
    /// set the button stays disabled.
    std::function<bool(bool vorlage, int nr)> ZaehlerNamenAendern;

    /// "&Speichern": the check, then the key stored; closes with OK.
    void SpeichernClick();
    /// The mask differs from the one at opening.
    [[nodiscard]] bool MaskeGeaendert() const { return m_maskeGeaendert; }

    QLineEdit* BezEdit = nullptr;
    QLineEdit* EinheitEdit = nullptr;
    QLabel* VerteilungLabel = nullptr;
    QComboBox* ArtCombo = nullptr;
    QCheckBox* ZaehlerCheck = nullptr;
    std::array<QCheckBox*, 16> ZaehlerBoxen{};
    QPushButton* ZNamenBtn = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void zaehlerUmschalten();
    void ladeZaehlertexte();
    SchluesselOrt m_ort;
    int m_nr;
    int m_art;
    int m_zsumme;
    bool m_maskeGeaendert = false;
};

/// "Umlageschlüssel": the allocation keys of a house or chart template, one side at a time
/// (both, with tabs, for a mixed house opened from the main window).
class TUschluDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TUschluDlg(QWidget* parent = nullptr);
    ~TUschluDlg() override;

    // Set by the caller before Vorbereiten.
    bool Eigentuemer = false;    ///< the side shown first
    int Nr = 0;                  ///< house or template number
    bool Vorlage = false;        ///< template mode
    bool VomHauptfenster = false;///< opened by the main window
    bool Gemischt = false;       ///< the house has residents and owners
    int VorNr = 0;               ///< key to preselect
    bool Auswahl = false;        ///< choosing a key: "&Auswahl" and "&Abbruch" instead of "&Zurück"

    /// Asks the new name of a person-day key; nothing when cancelled.
    std::function<std::optional<QString>(const QString& alt)> NeueBezeichnung;
    /// Handed to every key editor.
    std::function<bool(bool vorlage, int nr)> ZaehlerNamenAendern;
    /// Runs a key editor modally; the program's default shows it. Tests drive the editor here.
    std::function<int(TUschluEdDlg& dlg)> EditorZeigen;

    /// Caption, tabs, side and preselection as the opening does it.
    void Vorbereiten();
    /// Shows the other side (the tabs).
    void SeiteWaehlen(bool eigentuemer);
    /// "&Bearbeiten" on the current key.
    void BearbeitenClick();
    /// "&Drucken": the report selection of the side's kind.
    void DruckenClick();
    /// Selects a key by its number.
    void WaehleSchluessel(int nr);

    /// The current key's number (the result on OK); 0 none.
    [[nodiscard]] int AktNr() const;
    /// Keys were changed while the list was open.
    [[nodiscard]] bool Geaendert() const { return m_geaendert; }
    [[nodiscard]] const DatasetTableModel& model() const { return m_model; }

    QLabel* Ueberschrift = nullptr;
    QTabBar* Tabs = nullptr;
    QTableView* Grid = nullptr;
    QLabel* StatusLabel = nullptr;
    QPushButton* OkBtn = nullptr;
    QPushButton* AbbruchBtn = nullptr;
    QPushButton* DruckenBtn = nullptr;
    QPushButton* BearbeitenBtn = nullptr;

private:
    void laden();
    [[nodiscard]] SchluesselOrt ort() const;
    DatasetTableModel m_model;
    bool m_geaendert = false;
};

} // namespace kovaro
