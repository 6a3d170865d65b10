#pragma once

#include <QString>

class QDateEdit;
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

} // namespace kovaro
