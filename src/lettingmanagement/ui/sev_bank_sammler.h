#pragma once

namespace kovaro {

class TBuchenDlg;

/// The posting dialog's letting path: a bank-statement line that pays letting collector `lbnr` of
/// bank `bank`. Shows the collector for booking and, on "&Buchen", posts it completely with the
/// statement line's date. True when it was posted.
bool SevSammlerAusBankBuchen(TBuchenDlg& buchen, int lbnr, int bank);

} // namespace kovaro
