#pragma once

#include <functional>

class QWidget;

namespace kovaro {

class CommandRegistry;
class TBuchenDlg;
struct UeberweisungsVorgabe;

/// Reopens the main window's postings view after the posting dialog closed (empty until the
/// postings view is connected).
inline std::function<void()> BuchungsansichtAktualisieren;
/// The transfer-order dialog that every posting dialog takes for a prepared order (empty until the
/// transfer orders are connected): true when the order was saved.
[[nodiscard]] std::function<bool(TBuchenDlg&, const UeberweisungsVorgabe&)>& BuchenUeberweisungDialog();
/// What other subsystems add to every posting dialog when it is made (the banking module's learning
/// dialogs); empty until they are connected.
[[nodiscard]] std::function<void(TBuchenDlg&)>& BuchenDlgErweitern();
/// Runs the posting dialog for a command: opens it (on the open-item page with `opModus`) and, while
/// the dialog closes with a change request, changes that posting and opens it again on the page and
/// in the view it was on.
void BuchenDialogAusfuehren(TBuchenDlg& dlg, bool opModus);
/// Registers "&Buchen", "&Sollstellungen buchen" and the quick posting on the posting dialog, which
/// opens over `fenster`.
void RegistriereBuchenBefehle(CommandRegistry& befehle, QWidget* fenster);

} // namespace kovaro
