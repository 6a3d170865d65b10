#pragma once

#include "documents/nachweis_satz.h"
#include "foundation/mail_dienst.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kovaro {

namespace db {
class Connection;
}
class TxPart;
class SerienbriefFortschritt;

/// Send modes of a run: 18 e-mail, anything else fax.
inline constexpr int kVersandEMail = 18;

/// The recipient kind of the e-mail texts for a recipient group: 1 → 0 residents, 2 and 5 → 1
/// owners, 3 and 4 → 2 contacts.
[[nodiscard]] int EmailEmpfaengerArt(int gruppe);
/// Field data (merge column + 1) of the «Briefanrede» and «Name» placeholders for a kind.
[[nodiscard]] int BriefanredeFeldDaten(int art);
[[nodiscard]] int NameFeldDaten(int art);
/// Whether a merge column is one of the salutation columns (5, 79, 194).
[[nodiscard]] bool IstBriefanredeSpalte(int spalte);

/// The e-mail address of a recipient line: the text between the first " <" and the following ">".
/// A line without " <…>" gives no address (the transport refuses an empty one with a status text);
/// the rest of such a line is a name, never an address.
[[nodiscard]] QString EMailAdresseAusZeile(const QString& zeile);
/// The fax-by-mail address of a recipient line: the digits of "<Fax: …>" (a leading "+" counts as
/// "00"), a national "0" replaced by the country prefix (`land` 2 Austria, 3 Switzerland, else
/// Germany), then "@" and the gateway domain. Empty when the line has no fax number.
[[nodiscard]] QString FaxAdresseAusZeile(const QString& zeile, const QString& faxServer, int land);

/// The sender lines of the composition dialogs.
[[nodiscard]] QString EMailAbsenderZeile(const QString& name, const QString& firma, const QString& mail);
[[nodiscard]] QString FaxAbsenderZeile(const QString& name, const QString& firma, const QString& mail,
                                       const QString& faxServer);

/// Inserts the «Briefanrede» or «Name» placeholder of a recipient kind at `pos` (protected, not
/// changeable) and returns its field id; 0 when `pos` lies inside a field.
int PlatzhalterEinfuegen(TxPart& text, int pos, int art, bool briefanrede);
/// Gives every merge field with a column (field data − 1 ≥ 0) the value `wert` returns for it.
void PlatzhalterFuellen(TxPart& text, const std::function<QString(int spalte)>& wert);

/// One stored e-mail template.
struct EmailVorlage
{
    int nr = 0;
    QString name;
    QString betreff;
    int art = 0;
};
/// The distinct subjects of all templates, for the subject choice.
[[nodiscard]] QStringList EmailBetreffe(db::Connection& conn);
/// The templates of one recipient kind (number and name, in storage order).
[[nodiscard]] QList<EmailVorlage> EmailVorlagenListe(db::Connection& conn, int art);
[[nodiscard]] std::optional<EmailVorlage> EmailVorlageLesen(db::Connection& conn, int nr);
/// Writes name, subject and kind: into `nr` when given (an existing template of that name), into a
/// new row from `EMAILVORLAGEN_NR_GEN` otherwise. The caller stores the text and commits. Returns
/// the row's number.
int EmailVorlageSchreiben(db::Connection& conn, std::optional<int> nr, const QString& name,
                          const QString& betreff, int art);
void EmailVorlageLoeschen(db::Connection& conn, int nr);

/// Name and letter salutation of the person behind a statement's account (owner from 200000 up).
struct NameUndAnrede
{
    QString name;
    QString briefanrede;
};
[[nodiscard]] NameUndAnrede NameUndAnredeLesen(db::Connection& conn, int onr, int knr);

/// The archive record of one sent document: house and account from the line for groups 1 and 2,
/// `LIEF` (groups 3, 4) or `EIG` (group 5) from the merge row's number.
[[nodiscard]] AutoNachweis VersandNachweis(int gruppe, const QString& zeile, int mergeNummer,
                                           const QString& betreff, const QString& bemerkung,
                                           const QString& dokument, int ordner, const QDateTime& jetzt);

/// The loop of a sending run over `anzahl` recipients: the status "Sende Empfänger" (e-mail) or
/// "Sende Empfänger i von n" (fax), one step, then `senden(i)` for i = 1..n; it stops after the
/// first failure and after the recipient during which the user cancelled. Returns the last result
/// (true for no recipient).
bool VersandSchleife(int anzahl, bool fax, SerienbriefFortschritt& fortschritt, const std::function<bool(int i)>& senden);

/// The box after a successful fax run.
[[nodiscard]] QString FaxErfolgText(const QStringList& zeilen, const QString& absender);
/// The status line of a recipient line `zeile` that carries no address: nothing is handed to the
/// transport. A recipient who has not allowed mail or fax is told so, not that the address is missing.
[[nodiscard]] QString FehlendeAdresseText(bool fax, const QString& zeile = QString());
/// The head of a run's failure box: the recipient line the run stopped at and, in a run of more
/// than one, how many were sent before it.
[[nodiscard]] QString VersandEmpfaengerFehler(const QString& zeile, bool fax, int gesendet, int anzahl);
/// The failure box of a run: the status lines, followed by the hint to check the mail account (its
/// mail-program form with `mailProgramm`) only when the mail server or the mail program answered.
[[nodiscard]] QString VersandFehlerText(const MailStatusListe& status, bool mailProgramm);
/// The whole failure box of a run that stopped at recipient line `zeile`: the head above, then the
/// status lines with their hint.
[[nodiscard]] QString VersandLaufFehler(const QString& zeile, bool fax, int gesendet, int anzahl,
                                        const MailStatusListe& status, bool mailProgramm);

} // namespace kovaro
