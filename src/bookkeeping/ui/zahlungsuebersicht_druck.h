#pragma once

#include <QDate>

#include <cstdint>

namespace kovaro {

class TQRDPrWasDlg;

/// Prints the payment overview of one account with the report selection's current layout at once
/// (no preview). `tage` 0: since the account last owed nothing; else the days from `abDatum` to today.
bool PrintZahlungsuebersicht(TQRDPrWasDlg& dlg, int onr, int64_t knr, int tage, const QDate& abDatum);

} // namespace kovaro
