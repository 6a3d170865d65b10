#pragma once

class QWidget;

namespace kovaro {

class TMain;

/// Connects the meters and snapshots: the commands "Zählernamen", "Anteile und Zählerstände
/// speichern" and "... laden", and the unit dialog's meter readings, meter names, occupant counts
/// and key hint.
void ConnectMeters(TMain& main);

/// "Anteile und Zählerstände speichern" for the current house: the name dialog, the snapshot, the
/// confirmation.
void SaveAnteileZaehlerstaende(QWidget* parent);
/// "Anteile und Zählerstände laden" for the current house: the list, the restore, the key totals,
/// the confirmation. An error restores nothing and is shown.
void LoadAnteileZaehlerstaende(QWidget* parent);

} // namespace kovaro
