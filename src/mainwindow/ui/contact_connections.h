#pragma once

namespace kovaro {

class TMain;

/// Connects the contacts and suppliers: the commands "Kontakte" and "Lieferanten (Kreditoren)",
/// the house dialog's contact buttons and the account statement of a creditor.
void ConnectContacts(TMain& main);

} // namespace kovaro
