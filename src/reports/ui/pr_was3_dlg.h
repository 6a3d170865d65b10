#pragma once

#include "reports/report_layout_list.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QToolButton;

namespace kovaro {

/// "Wählen Sie einen oder mehrere Berichte": the master-data prints chooser. For up to four data
/// sheets of a house or unit the user picks a stored layout, ticks the sheets to run and chooses
/// print or preview; user layouts are created as copies, designed, renamed and deleted here. It runs
/// nothing itself: the caller reads the result and the layout numbers and runs them.
class TPrWas3Dlg : public QDialog
{
    Q_OBJECT
public:
    explicit TPrWas3Dlg(QWidget* parent = nullptr);
    ~TPrWas3Dlg() override;

    /// Shows the chooser for the kinds `name`1..4 in mode 1 (house) or 2 (unit, whose sheets depend on
    /// the kind of its house `hausArt`; the current house's when none is given); returns Ergebnis.
    int Execute(const QString& name, int modus, std::optional<int> hausArt = std::nullopt);
    /// Sets up panels and lists as Execute does, without showing the dialog.
    void Vorbereiten(const QString& name, int modus, std::optional<int> hausArt = std::nullopt);

    /// 6 "&Drucken", 1 "&Vorschau", 2 "&Abbruch".
    int Ergebnis = 2;
    /// The layout numbers of the ticked panels after print or preview ("" for a panel not run).
    QString BerichtNr1, BerichtNr2, BerichtNr3, BerichtNr4;
    [[nodiscard]] QString berichtNr(int panel) const;

    /// Reads the layouts of the four kinds into the combos.
    void LoadBerichte();
    /// True after setting BerichtNr1..4; false after "Bitte einen Bericht auswählen.".
    bool CollectBerichte();
    void DruckenClick();
    void VorschauClick();
    void AbbruchClick();
    // The menu of panel k (1..4).
    void NewBericht(int k);
    void EditBericht(int k);
    void RenameBericht(int k);
    void mLoeschen(int k);

    /// "Neuen Bericht gestalten": name and layout to copy; tests replace it.
    std::function<bool(const std::vector<reports::StoredLayout>& layouts, int64_t aktNr, QString& name, int64_t& quelle)> NeuFragen;
    /// "Name des Berichts": the new name, nothing when cancelled; tests replace it.
    std::function<std::optional<QString>(const QString& vorgabe)> NameFragen;

    std::array<QGroupBox*, 4> Panel{};
    std::array<QCheckBox*, 4> CheckBox{};
    std::array<QComboBox*, 4> Combo{};
    std::array<QToolButton*, 4> BerichtBtn{};
    QPushButton* DruckenBtn = nullptr;
    QPushButton* VorschauBtn = nullptr;
    QPushButton* AbbruchBtn = nullptr;

    [[nodiscard]] reports::ReportLayoutList& liste(int k) { return *m_listen[size_t(k - 1)]; }

private:
    void fuelleCombo(int k, int index);
    [[nodiscard]] const reports::StoredLayout* aktLayout(int k);
    bool geschuetzt(int k);
    void speichereWahl();

    QString m_name;
    int m_modus = 1;
    std::array<std::unique_ptr<reports::ReportLayoutList>, 4> m_listen;
};

} // namespace kovaro
