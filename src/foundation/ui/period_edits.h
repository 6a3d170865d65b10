#pragma once

#include <QString>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QWidget;

namespace kovaro {

class TVars;

/// `TVars.SetZeitraumPicker` and `TVars.SetZeitraumDateEdit` (one kind of date edit here): computes
/// the period of `kind` (TVars::SetZeitraum) and shows ZeitraumVon/ZeitraumBis in the two edits.
void SetZeitraumDateEdit(TVars& vars, int kind, QString& vonText, int wholeKind, QDateEdit* bisEdit,
                         QDateEdit* vonEdit, int onr, QString& bisText);

/// `TVars.SetZeitraumBarEdit`: the same for the two date items of a ribbon, without the text outputs.
void SetZeitraumBarEdit(TVars& vars, int kind, int onr, int wholeKind, QDateEdit* bisItem, QDateEdit* vonItem);

/// The two date edits, and the labels when given, are visible unless `kind` is 8 (the whole period).
void ShowZeitraumEdits(int kind, QWidget* vonEdit, QWidget* label, QWidget* label2, QWidget* bisEdit);
/// The same for the two date items of a ribbon.
void ShowZeitraumBarEdits(int kind, QWidget* vonItem, QWidget* bisItem);

/// The controls of a "Zeitraum" group.
struct ZeitraumGruppe
{
    QGroupBox* box = nullptr;
    QHBoxLayout* zeile = nullptr; ///< the group's row, for controls a dialog adds after the dates
    QComboBox* art = nullptr;     ///< the shared period kinds ("ZeitCBox"; Enter moves on)
    QLabel* vonLabel = nullptr;
    QDateEdit* von = nullptr;     ///< "VonMEdit"
    QLabel* bisLabel = nullptr;
    QDateEdit* bis = nullptr;     ///< "BisMEdit"
};
/// The group "Zeitraum" of the period dialogs: the kind combo, then "von" and "bis" with their date
/// edits in one row, `abstand` pixels after the combo (which takes the spare width when `dehnen`).
[[nodiscard]] ZeitraumGruppe NeueZeitraumGruppe(QWidget* parent, int abstand = 12, bool dehnen = true);

} // namespace kovaro
