#pragma once
// The second half of the manager's year: the owners' association house, its meeting, the tax
// adviser's export, a backup and two workstations. Each step works on the year's state, checks its
// own result and leaves every stored balance equal to the sums over the postings.

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace kovaro {
class TAbrAuswDlg;
class TAbrEMailFaxDruckenDlg;
struct AbrDruckEinstellungen;
}

namespace kovaro::test {

class Jahr;

/// What a statement run's dispatch window is given to do; empty: the run prints nothing.
using AbrVersand = std::function<void(TAbrEMailFaxDruckenDlg& dlg)>;

/// A statement run of the journey's year in `modus` through the statement window, every recipient
/// chosen and the fixed amounts kept; `bild` names the window's picture. The finished run opens
/// the program's dispatch window, which `versand` works. The run's print settings.
AbrDruckEinstellungen abrechnungsLauf(Jahr& jahr, int modus, const QString& ueberschrift, const QString& bild, const AbrVersand& versand = {});
/// The dispatch window's "Nachweise erstellen": every recipient's letter filed as PDF in archive
/// folder `ordnerNr` (under the year's folder `unterordner`), then "Fertig". `dateien` receives
/// each account's PDF as the archive records name them; `bild` names the window's picture.
AbrVersand nachweiseAblegen(Jahr& jahr, int ordnerNr, const QString& unterordner, const QString& bild, QMap<int, QString>& dateien);
/// The first page of a letter's PDF as a picture of the step (only while pictures are taken).
void briefZeigen(Jahr& jahr, const QString& pdf, const QString& bild);
/// The association house's owners' statement of the journey's year through the statement front
/// end, every owner chosen (credits and back payments); its dispatch window worked by `versand`.
void wegAbrechnungLaufen(Jahr& jahr, const AbrVersand& versand = {});
/// True when the owners' statement of the journey's year is stored for every current owner.
bool wegAbrechnungVorhanden(Jahr& jahr);

/// The rental house's operating-cost statement: the year's invoices, the residents' run, every
/// letter as PDF read back, the residents' shares equal to the costs, the credits and back payments
/// posted as open items equal to the letters' results.
void betriebskostenabrechnung(Jahr& jahr);
/// The association house's budget plan and new house money, the reserve's fixed-term account,
/// interest and the addition the owners paid, the reserves statement and each owner's reserve
/// statement, and the owners' statements printed: the reserves in the prints equal the stored ones.
void gemeinschaftsJahr(Jahr& jahr);
/// An owners' meeting with agenda, resolutions and votes, printed.
void eigentuemerversammlung(Jahr& jahr);
/// The year's postings exported for the tax adviser: the files' control totals equal the sums.
void datevExport(Jahr& jahr);
/// A backup, a change, a restore: every table as at the backup; a broken archive changes nothing.
void sicherungUndRuecksicherung(Jahr& jahr);
/// Two workstations through the server: the owners' statement's credits posted while the other
/// workstation's dunning list is changing an owner's level; the posting that must wait is told so
/// and leaves nothing behind, posted again it stands, and no balance drifts.
void zweiArbeitsplaetze(Jahr& jahr);

} // namespace kovaro::test
