/*
 * Supports the run of a serial letter: identifies recipients, names and writes the file copies
 * with their records, fills merge fields, and handles dunning levels, dates and fees in the
 * database. Copies are either written at once or collected and written in stacks, so the collector
 * has to be flushed at the end of a run. For dunning, the state of an account is read first, then
 * claimed by an update that succeeds only if that state still holds, and can be put back
 * afterwards. Accounts claimed elsewhere or changed are reported and can be taken out of the later
 * updates.
 */
#include "documents/serien_versand.h"

#include "documents/serienbrief_daten.h"
#include "documents/tx_formats.h"
#include "documents/txm_format.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/safe_file_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>

namespace kovaro {

namespace {

/// Firebird takes a limited number of values in one IN list; the accounts go in slices.
constexpr int kInListeHoechstens = 500;

/// Runs `sql` (with "%1" for the IN list) once per house and slice of its accounts, each value bound.
void jeHausUndKonten(db::Connection& conn, const QMap<int, QList<int>>& konten, const QString& sql,
                     const std::function<void(db::Query&)>& binden)
{
    for (auto it = konten.cbegin(); it != konten.cend(); ++it) {
        const QList<int>& liste = it.value();
        // With 1200 accounts a house gets three statements, for 500, 500 and 200 of them. An empty
        // list runs none, which avoids an IN list without values.
        for (qsizetype von = 0; von < liste.size(); von += kInListeHoechstens) {
            const qsizetype bis = std::min(liste.size(), von + kInListeHoechstens);
            QStringList namen;
            // The names start again at :K0 in every slice; the loop that binds the values must
            // count in the same way.
            for (qsizetype i = von; i < bis; ++i)
                namen << QStringLiteral(":K%1").arg(i - von);
            db::Query q(conn, sql.arg(namen.join(u',')));
            q.bind("IONR", it.key());
            for (qsizetype i = von; i < bis; ++i)
                q.bind(QStringLiteral("K%1").arg(i - von), liste[i]);
            // The caller binds its own parameters here, after the shared ones and before the
            // statement runs.
            binden(q);
            q.exec();
        }
    }
}

} // namespace

EmpfaengerKonto SerienEmpfaengerNummern(int gruppe, const QString& zeile)
{
    // Only the lines of groups 1 and 2 are parsed for house and account; other groups get a
    // default value.
    if (gruppe != 1 && gruppe != 2)
        return {};
    return ParseEmpfaengerZeile(zeile);
}

// Gives the short id used in file names. House 7 with account 200001 becomes "H007200001": the
// house is padded to three digits, the account is not. A line that cannot be parsed contributes
// its first 13 characters, made fit for a file name.
QString SerienEmpfaengerKennung(int gruppe, const QString& zeile, const QString& nummer)
{
    if (gruppe != 1 && gruppe != 2)
        return nummer.trimmed();
    const EmpfaengerKonto k = ParseEmpfaengerZeile(zeile);
    if (k.onr < 0 || k.knr < 0)
        return SafeFileName(zeile.left(13));
    return QStringLiteral("H%1%2").arg(k.onr, 3, 10, QLatin1Char('0')).arg(k.knr);
}

// The time goes down to the minute only, so two stamps for the same recipient can be equal.
// NachweisKopien::reservieren keeps their files apart.
QString NachweisStempel(const QString& kennung, const QDateTime& jetzt)
{
    return kennung + u'_' + jetzt.date().toString(QStringLiteral("yy-MM-dd")) + u'_' +
           jetzt.time().toString(QStringLiteral("hhmm"));
}

QString NachweisKopieName(const QString& docName, const QString& stempel, const QString& endung)
{
    QString name = docName.trimmed();
    const QString eigene = QFileInfo(name).suffix();
    // The document's own extension makes way for that of the copy: "Brief.docx" with stamp S and
    // ".pdf" becomes "Brief_S.pdf". The extension passed in brings its own dot.
    if (!eigene.isEmpty())
        name.remove(name.indexOf(u'.' + eigene), eigene.size() + 1);
    return SafeFileName(name) + u'_' + stempel + endung;
}

int NachweisKopieTyp(const QString& endung)
{
    // Case does not matter, and whatever is not one of the two Word extensions, even an empty one,
    // is written as PDF.
    const QString e = endung.toUpper();
    if (e == QLatin1String(".DOC"))
        return txDoc;
    if (e == QLatin1String(".DOCX"))
        return txDocx;
    return txPdf;
}

void SerienPlatzhalterFuellen(TxPart& text, const std::function<QString(int spalte)>& wert)
{
    for (const int id : text.FieldIds()) {
        if (text.FieldType(id) != kTxFieldMerge)
            continue;
        text.SetFieldCurrent(id);
        // Field data counts columns from 1, the callback from 0. Data of 0 is held at column 0, so
        // the callback never gets a negative number.
        text.SetFieldText(id, wert(std::max(0, text.FieldData(id) - 1)));
    }
}

QString SeriendruckErgebnis(int gedruckt, int anzahl, const QString& drucker, const QTime& zeit)
{
    // 1 of 1 gives "1 Brief", 5 of 5 "5 Briefe", 3 of 5 "3 von 5 Briefen".
    const QString briefe = gedruckt == anzahl ? (anzahl == 1 ? QStringLiteral("1 Brief") : QStringLiteral("%1 Briefe").arg(anzahl))
                                              : QStringLiteral("%1 von %2 Briefen").arg(gedruckt).arg(anzahl);
    const QString ziel = drucker.startsWith(QLatin1String("PDF-Datei ")) ? QStringLiteral("die ") + drucker
                                                                          : QStringLiteral("den Drucker \"%1\"").arg(drucker);
    // All three values are inserted in one call, so a percent sign with a digit in a printer name
    // is not taken for a placeholder.
    return QStringLiteral("Seriendruck %1 Uhr: %2 an %3 übergeben").arg(zeit.toString(QStringLiteral("hh:mm")), briefe, ziel);
}

// Returns the number, from 1, of the recipient whose production failed, otherwise 0. A cancelled
// run returns 0 too, so the caller has to ask the progress window about that.
int SerienLaufSchleife(int anzahl, const QString& praefix, SerienbriefFortschritt& fortschritt,
                       const std::function<bool(int p)>& produzieren)
{
    for (int p = 1; p <= anzahl; ++p) {
        fortschritt.setText(praefix + QStringLiteral("Empfänger %1 von %2").arg(p).arg(anzahl));
        fortschritt.StepIt();
        if (!produzieren(p))
            return p;
        // Checked only after the letter is produced, so a cancel never leaves a recipient half
        // done.
        if (fortschritt.Abgebrochen())
            break;
    }
    return 0;
}

// --- NachweisKopien -------------------------------------------------------------------------------

NachweisKopien::NachweisKopien(QString ordner, int stapel) : m_ordner(std::move(ordner)), m_stapel(std::max(1, stapel)) {}

QString NachweisKopien::reservieren(const QString& name)
{
    const QDir dir(m_ordner);
    QString pfad = UniqueFilePath(dir.filePath(name));
    const QFileInfo info(dir.filePath(name));
    // Waiting copies are not on disk yet, so a look at the folder alone would not show that their
    // names are taken. The set of names already handed out closes that gap; further candidates are
    // "Name (2).pdf", "Name (3).pdf" and so on.
    for (int n = 2; m_reserviert.contains(pfad); ++n)
        pfad = UniqueFilePath(dir.filePath(QStringLiteral("%1 (%2).%3").arg(info.completeBaseName()).arg(n).arg(info.suffix())));
    m_reserviert.insert(pfad);
    return pfad;
}

// With a stack size of 1 the copy and its record are made right away. Otherwise true may only mean
// that the copy is waiting, and the caller must call schreiben after the last one. The page
// painter is used only for a PDF written at once.
bool NachweisKopien::hinzufuegen(db::Connection& conn, const TxDocument& doc, const QString& pfad, int streamType,
                                 AutoNachweis satz, const TxPagePainter* seiten)
{
    if (m_stapel == 1 && m_warten.empty()) {
        // Written at once: no snapshot of the document is needed.
        try {
            if (seiten && streamType == txPdf)
                WriteTxPdf(*seiten, pfad);
            else
                WriteTxFile(doc, pfad, streamType);
        } catch (const TxLoadError& e) {
            m_fehler = e.text();
            return false;
        }
        m_geschrieben << pfad;
        // The record is created only after the file was written, so a failed write leaves no
        // record pointing to it.
        satz.dokument = pfad;
        NachweisAutomatischAnlegen(conn, satz);
        ++m_anzahl;
        return true;
    }
    Kopie k;
    // Takes a snapshot by saving and loading, because the copy is written later, when the caller
    // may already have filled the document for the next recipient.
    LoadTxm(k.doc, SaveTxm(doc));
    k.pfad = pfad;
    k.typ = streamType;
    k.satz = std::move(satz);
    k.satz.dokument = pfad;
    m_warten.push_back(std::move(k));
    // A full stack is written with this call, so false here can also stem from an earlier
    // recipient in the stack.
    if (int(m_warten.size()) >= m_stapel)
        return schreiben(conn);
    return true;
}

// Writes all waiting copies, grouped by file type, and then creates their records. The result also
// covers earlier failures: once m_fehler is set, this returns false even with nothing waiting.
bool NachweisKopien::schreiben(db::Connection& conn)
{
    if (m_warten.empty())
        return m_fehler.isEmpty();
    // Taken out of the member first, so the queue is empty even if creating a record throws. The
    // pointers passed on below refer to this local vector, which must not change until the files
    // are written.
    std::vector<Kopie> warten = std::move(m_warten);
    m_warten.clear();
    QList<int> typen;
    for (const Kopie& k : warten)
        if (!typen.contains(k.typ))
            typen << k.typ;
    for (int typ : typen) {
        std::vector<std::pair<const TxDocument*, QString>> dateien;
        for (const Kopie& k : warten)
            if (k.typ == typ)
                dateien.emplace_back(&k.doc, k.pfad);
        try {
            WriteTxFiles(dateien, typ);
        } catch (const TxLoadError& e) {
            // Keeps the first failure and goes on with the other types. Which copies of this type
            // were still written is checked on disk below.
            if (m_fehler.isEmpty())
                m_fehler = e.text();
        }
    }
    // A record only for a copy that is there; the first missing one is the failure of its recipient.
    bool alle = true;
    for (const Kopie& k : warten) {
        if (!QFileInfo::exists(k.pfad)) {
            if (m_fehler.isEmpty())
                m_fehler = QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(k.pfad);
            alle = false;
            continue;
        }
        m_geschrieben << k.pfad;
        NachweisAutomatischAnlegen(conn, k.satz);
        ++m_anzahl;
    }
    return alle && m_fehler.isEmpty();
}

// Drops the waiting copies and deletes the files already written. Database records are not touched
// here, and both the error text and the reserved names remain.
void NachweisKopien::verwerfen()
{
    m_warten.clear();
    for (const QString& pfad : std::as_const(m_geschrieben))
        QFile::remove(pfad);
    m_geschrieben.clear();
    m_anzahl = 0;
}

// --- Dunning --------------------------------------------------------------------------------------

std::optional<MahngebuehrKonto> MahngebuehrKontoLesen(db::Connection& conn, int onr, int knr)
{
    // Accounts above 199999 use the fee account in EKTOMAHN, the others the one in BKTOMAHN.
    const QString spalte = knr > 199999 ? QStringLiteral("EKTOMAHN") : QStringLiteral("BKTOMAHN");
    db::Query q(conn, QStringLiteral("select BKTOMAHN, EKTOMAHN from OBJEKTE where ONR=:IONR"));
    q.bind("IONR", onr);
    // An unknown house, a NULL and a number of 0 or less all mean that no fee account is set up.
    if (!q.execFirst() || q.isNull(spalte) || q.asInt(spalte) <= 0)
        return std::nullopt;
    MahngebuehrKonto k;
    k.konto = int(q.asInt(spalte));
    q.close();
    db::Query s(conn, QStringLiteral("select KUSCHLNR1 from KONTEN where ONR=:IONR and KNR=:IKNR"));
    s.bind("IONR", onr).bind("IKNR", k.konto);
    if (s.execFirst() && !s.isNull(QStringLiteral("KUSCHLNR1")))
        k.schluessel = int(s.asInt(QStringLiteral("KUSCHLNR1")));
    return k;
}

QList<int> HaeuserOhneMahngebuehrKonto(db::Connection& conn, int gruppe, const QStringList& zeilen)
{
    QList<int> fehlend;
    int vorher = -2;
    for (const QString& zeile : zeilen) {
        const EmpfaengerKonto k = SerienEmpfaengerNummern(gruppe, zeile);
        // Successive lines of the same house cost one lookup. If a house turns up again later, it
        // is looked up again, and the check on the result list prevents a second entry.
        if (k.onr == vorher)
            continue;
        vorher = k.onr;
        if (!MahngebuehrKontoLesen(conn, k.onr, k.knr) && !fehlend.contains(k.onr))
            fehlend << k.onr;
    }
    return fehlend;
}

QString MahngebuehrNameText(int gruppe, const TSerienBrForm& grid, int row)
{
    // First name and surname are in adjacent columns: 2 and 3 for group 1, otherwise 76 and 77.
    const int vorname = gruppe == 1 ? 2 : 76;
    return grid.text(row, vorname) + u' ' + grid.text(row, vorname + 1);
}

int ZahlungsuebersichtTage(int index)
{
    static const int tage[] = {0, 30, 60, 90, 180, 365};
    // Index 3 gives 90 days; an index outside the table, such as -1 for no selection, gives 0.
    return index >= 0 && index < 6 ? tage[index] : 0;
}

QMap<int, QList<int>> MahnKontenJeHaus(const QStringList& zeilen)
{
    QMap<int, QList<int>> konten;
    for (const QString& zeile : zeilen) {
        const EmpfaengerKonto k = ParseEmpfaengerZeile(zeile);
        // Lines without a usable house or account are left out, so the updates that take this map
        // never get such numbers. An account listed twice appears once.
        if (k.onr < 0 || k.knr <= 0)
            continue;
        QList<int>& liste = konten[k.onr];
        if (!liste.contains(k.knr))
            liste << k.knr;
    }
    return konten;
}

QString MahnstufeFrageText(int stufe)
{
    return QStringLiteral("Für die ausgedruckten Mahnbriefe der Mahnstufe ") + QString::number(stufe) +
           QStringLiteral(" kann jetzt die nächsthöhere Mahnstufe eingestellt werden. Mahnstufe erhöhen?");
}

// Sets the same new level for all accounts given. The condition leaves accounts that are already
// at level 3 or above as they are.
void MahnstufeErhoehen(db::Connection& conn, const QMap<int, QList<int>>& konten, int neueStufe)
{
    jeHausUndKonten(conn, konten,
                    QStringLiteral("update KONTEN set KMAHNSTUFE=:IM where ONR=:IONR and KNR in (%1) and KMAHNSTUFE<3"),
                    [neueStufe](db::Query& q) { q.bind("IM", neueStufe); });
}

void MahndatumSetzen(db::Connection& conn, const QMap<int, QList<int>>& konten, const QDate& datum)
{
    jeHausUndKonten(conn, konten, QStringLiteral("update KONTEN set MAHNDATUM=:ID where ONR=:IONR and KNR in (%1)"),
                    [&datum](db::Query& q) { q.bind("ID", db::DbValue(datum)); });
}

MahnStaende MahnStaendeLesen(db::Connection& conn, const QList<EmpfaengerKonto>& konten)
{
    MahnStaende staende;
    db::Query q(conn, QStringLiteral("select COALESCE(KMAHNSTUFE, 0) as STUFE, COALESCE(MAHNLAUF, 0) as LAUF from KONTEN "
                                     "where ONR=:IONR and KNR=:IKNR"));
    // One statement is bound anew for each account and closed after reading. NULL counts as 0, and
    // an account without a row is missing from the result instead of having zeros.
    for (const EmpfaengerKonto& k : konten) {
        q.bind("IONR", k.onr).bind("IKNR", k.knr);
        if (q.execFirst())
            staende.insert({k.onr, k.knr}, {int(q.asInt(QStringLiteral("STUFE"))), int(q.asInt(QStringLiteral("LAUF")))});
        q.close();
    }
    return staende;
}

// Claims an account by changing it only if level and run counter are still as read. If two
// workstations both read counter 4, the first sets it to 5; the second then finds no row with 4
// and gets Anderswo. On a claim the dunning date is today's.
MahnAnspruch MahnKontoBeanspruchen(db::Connection& conn, const EmpfaengerKonto& konto, const MahnStand& gelesen, const QDate& heute,
                                   QDate* datumVorher)
{
    // Has to be read before the update overwrites it; MahnKontoFreigeben needs it to undo the
    // claim.
    if (datumVorher) {
        db::Query d(conn, QStringLiteral("select MAHNDATUM from KONTEN where ONR=:IONR and KNR=:IKNR"));
        d.bind("IONR", konto.onr).bind("IKNR", konto.knr);
        *datumVorher = d.execFirst() ? d.asDate(QStringLiteral("MAHNDATUM")) : QDate();
    }
    db::Query q(conn, QStringLiteral("update KONTEN set MAHNDATUM=:HEUTE, MAHNLAUF=COALESCE(MAHNLAUF, 0) + 1 "
                                     "where ONR=:IONR and KNR=:IKNR and COALESCE(KMAHNSTUFE, 0)=:STUFE and COALESCE(MAHNLAUF, 0)=:LAUF"));
    q.bind("HEUTE", db::DbValue(heute)).bind("IONR", konto.onr).bind("IKNR", konto.knr);
    q.bind("STUFE", gelesen.stufe).bind("LAUF", gelesen.lauf);
    try {
        if (q.exec().rowsAffected() > 0)
            return MahnAnspruch::Beansprucht;
    } catch (const db::DbError& e) {
        // Another workstation's dunning run holds the account right now.
        if (e.isLockConflict())
            return MahnAnspruch::Anderswo;
        throw;
    }
    // Nothing was updated, so the account is read again to find the reason. A different counter
    // means another run was faster; the same counter or a missing row is reported as changed.
    const MahnStaende jetzt = MahnStaendeLesen(conn, {konto});
    const auto it = jetzt.constFind({konto.onr, konto.knr});
    return it != jetzt.constEnd() && it->lauf != gelesen.lauf ? MahnAnspruch::Anderswo : MahnAnspruch::Geaendert;
}

// Undoes a claim by writing back the earlier date and counter. It does not check the current
// state, so it may only be called by the run that holds the claim.
void MahnKontoFreigeben(db::Connection& conn, const EmpfaengerKonto& konto, const MahnStand& gelesen, const QDate& datumVorher)
{
    db::Query q(conn, QStringLiteral("update KONTEN set MAHNDATUM=:DATUM, MAHNLAUF=:LAUF where ONR=:IONR and KNR=:IKNR"));
    q.bind("IONR", konto.onr).bind("IKNR", konto.knr);
    if (datumVorher.isValid())
        q.bind("DATUM", db::DbValue(datumVorher));
    else
        q.bindNull("DATUM");
    // Reading turned NULL into 0, so a counter of 0 is written back as NULL; both count as 0 in
    // the next claim.
    if (gelesen.lauf > 0)
        q.bind("LAUF", gelesen.lauf);
    else
        q.bindNull("LAUF");
    q.exec();
}

namespace {

/// "Das Konto … " + `eines` or "Die Konten …, … " + `mehrere`, with what the run left out of them.
QString mahnAusgelassenText(const QList<EmpfaengerKonto>& konten, const QString& eines, const QString& mehrere)
{
    // No accounts give an empty text, so the caller can tell that there is nothing to report.
    if (konten.isEmpty())
        return QString();
    QStringList namen;
    for (const EmpfaengerKonto& k : konten)
        namen << QStringLiteral("%1 (Objekt %2)").arg(k.knr).arg(k.onr);
    return konten.size() == 1 ? QStringLiteral("Das Konto ") + namen.front() + eines +
                                    QStringLiteral(" Mahngebühr, Zahlungsübersicht und Mahnstufe sind hier ausgelassen.")
                              : QStringLiteral("Die Konten ") + namen.join(QStringLiteral(", ")) + mehrere +
                                    QStringLiteral(" Ihre Mahngebühren, Zahlungsübersichten und Mahnstufen sind hier ausgelassen.");
}

} // namespace

QString MahnAnderswoText(const QList<EmpfaengerKonto>& anderswo)
{
    return mahnAusgelassenText(anderswo, QStringLiteral(" wurde inzwischen an einem anderen Arbeitsplatz gemahnt."),
                               QStringLiteral(" wurden inzwischen an einem anderen Arbeitsplatz gemahnt."));
}

QString MahnGeaendertText(const QList<EmpfaengerKonto>& geaendert)
{
    return mahnAusgelassenText(geaendert, QStringLiteral(" hat inzwischen eine andere Mahnstufe."),
                               QStringLiteral(" haben inzwischen eine andere Mahnstufe."));
}

// Works on its own copy of the map, so the caller's stays complete.
QMap<int, QList<int>> MahnKontenOhne(QMap<int, QList<int>> konten, const QList<EmpfaengerKonto>& ohne)
{
    for (const EmpfaengerKonto& k : ohne) {
        const auto it = konten.find(k.onr);
        if (it == konten.end())
            continue;
        it->removeAll(k.knr);
        // A house whose last account was removed goes too, so the result has no entry with an
        // empty list on account of a removal.
        if (it->isEmpty())
            konten.erase(it);
    }
    return konten;
}

} // namespace kovaro
