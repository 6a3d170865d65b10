// The automatic monthly target posting of the agreed payments and its month flags.
#include "payments/auto_sollstellung.h"

#include "bookkeeping/dm_2.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/anzeige_texte.h"
#include "foundation/haus_kontext.h"
#include "foundation/konto_nummer.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/money.h"
#include "foundation/progress.h"
#include "reports/u1_dm.h"

#include <QLocale>

#include <vector>

namespace kovaro {

using db::Query;

namespace {

// One character per month, January first; '0' means that the month has not been posted yet. New
// year rows start with this value.
const QString kSollgestLeer = QStringLiteral("000000000000");

/// Character m (1-based) of a flag row; a short or empty row reads '0'.
bool sollgestMonatGesetzt(const QString& smonat, int m)
{
    // The range test makes short rows readable: in "001", month 3 is set and month 7 reads as not
    // set. Any character other than '0' counts as set.
    return m >= 1 && m <= smonat.size() && smonat[m - 1] != u'0';
}

// The German locale is fixed so that the name fits the German message text whatever the system
// language is.
QString sollgestMonatsName(int monat)
{
    return QLocale(QLocale::German).monthName(monat, QLocale::LongFormat);
}

/// "Haus 003" or "Häuser 003, 007".
QString sollgestHausListe(const QList<int>& haeuser)
{
    // Only the numbers are joined, 3 and 7 giving "003, 007"; the words around them come from the
    // closing message in RunSollstellung.
    QStringList nummern;
    for (int onr : haeuser)
        nummern << QString::number(onr).rightJustified(3, u'0');
    return nummern.join(QStringLiteral(", "));
}

} // namespace

/// One row of the residents' or owners' query.
struct AutomatischeSollstellung::Person
{
    int onr = 0;
    int knr = 0;
    QDate beginn, ende; ///< as stored (may be empty)
    // Set for residents with BEWSTATUS 1; MonatsFaktor then yields 0 and the account gets no
    // posting.
    bool leerstand = false;
    QString lastschrift, mwstAusw;
    int mwstSatz = 0;
    QString name, vorname, einheit;
    bool eigentuemer = false;
};

// The state of one run, handed by RunSollstellung to SollMonatSetzen and SollstellungKonto. The
// values up to the two texts hold for the whole run; the house values below them are set anew for
// each house.
struct AutomatischeSollstellung::Lauf
{
    int monat = 0;
    int jahr = 0;
    QDate datum, erster, letzter;
    bool erneut = false; ///< every chosen house again, whatever its flag
    QString bSollText, eSollText;
    // The house being run.
    int onr = 0;
    // The bank for residents' postings and the one for owners' postings, in this order.
    int levBank = -1, levBank2 = -1;
    VZArten_Typ bew, eig; ///< the house's kinds, narrowed to those due in the month
    /// The result rows of the house, listed once its unit of work is committed.
    std::vector<MemoryDataset::Row> zeilen;
    // Counts over all houses of the run; RunSollstellung sets it back when a house fails.
    int geschrieben = 0;
    ProgressReporter* fortschritt = nullptr;
};

AutomatischeSollstellung::AutomatischeSollstellung(db::Connection& conn, TDM_2& dm2, TU1_DM& u1) : m_conn(conn), m_dm2(dm2), m_u1(u1) {}

// Each month starts as both "all" and "none" flagged, and the houses disprove one or the other. If
// house 3 has March set and house 7 has not, both are disproved and March is TeilweiseVerarbeitet.
// Houses without a row for the year get one, so the call can write to the database.
void AutomatischeSollstellung::LoadMonatsStatus(int jahr, const QList<int>& haeuser)
{
    std::array<bool, 12> alle, keiner;
    alle.fill(true);
    keiner.fill(true);
    m_flags.clear();
    bool neu = false;
    for (int onr : haeuser) {
        Query q(m_conn, QStringLiteral("select SMONAT from SOLLGEST where ONR=:ONR and JAHR=:JAHR"));
        q.bind("ONR", onr).bind("JAHR", jahr);
        if (q.execFirst()) {
            const QString s = q.asString(QStringLiteral("SMONAT"));
            q.close();
            m_flags[onr] = s;
            for (int m = 1; m <= 12; ++m) {
                if (sollgestMonatGesetzt(s, m))
                    keiner[size_t(m - 1)] = false;
                else
                    alle[size_t(m - 1)] = false;
            }
            // Houses with a stored row are done here; what follows handles a missing row.
            continue;
        }
        q.close();
        try {
            Query(m_conn, QStringLiteral("insert into SOLLGEST (ONR, JAHR, SMONAT) values (:ONR, :JAHR, :SMONAT)"))
                .bind("ONR", onr)
                .bind("JAHR", jahr)
                .bind("SMONAT", kSollgestLeer)
                .exec();
            neu = true;
        } catch (const db::DbError& e) {
            // Another workstation is creating the same row at this moment: nothing processed yet.
            if (!e.isUniqueViolation() && !e.isLockConflict())
                throw;
        }
        m_flags[onr] = kSollgestLeer;
        // A house with a fresh row has no month posted, which rules out "all" for the twelve
        // months but leaves "none" as it was.
        alle.fill(false);
    }
    // One commit after the loop covers the rows inserted above; when nothing was inserted, nothing
    // is committed.
    if (neu)
        m_conn.commitRetaining();
    for (size_t n = 0; n < 12; ++n)
        m_monate[n] = !alle[n] && !keiner[n] ? TeilweiseVerarbeitet : alle[n] ? Verarbeitet : NichtVerarbeitet;
}

// `monat` is the position of the due month inside the interval and `m` the calendar month. A
// quarterly kind (soll 2) with monat 2 is due in months 2, 5, 8 and 11, for example 8 % 3 = 2. An
// unknown interval is never due.
bool AutomatischeSollstellung::IstZahlungFaellig(int soll, int monat, int m)
{
    int laenge = 0;
    switch (soll) {
    case 1: return true;
    case 2: laenge = 3; break;
    case 3: laenge = 6; break;
    case 4: laenge = 12; break;
    case 5: laenge = 2; break;
    default: return false;
    }
    // The last month of an interval has remainder 0 but position `laenge`: month 9 of a quarterly
    // kind gives 0 and becomes 3.
    int r = m % laenge;
    if (r == 0)
        r = laenge;
    return monat == r;
}

// The share of the month to be charged, from 0.0 for vacancy or no overlap up to 1.0 for the full
// month. With 15 days counted in April the result is 15 / 30 = 0.5.
double AutomatischeSollstellung::MonatsFaktor(const QDate& beginn, const QDate& ende, const QDate& erster, const QDate& letzter,
                                              bool leerstand)
{
    if (leerstand)
        return 0.0;
    // A missing begin is replaced by an early date, so the occupancy counts as already running.
    QDate von = beginn.isValid() ? beginn : QDate(1948, 1, 1);
    QDate bis = ende; // empty: open, as every prorating by time reads it
    // Judged on the full dates, before they are handed to the clipping as changeable variables.
    const bool ganz = von <= erster && (!bis.isValid() || bis >= letzter);
    int tage = 0;
    if (!TMain_DM::ClipToZeitraum(von, bis, erster, letzter, tage))
        return 0.0;
    // A full month returns exactly 1.0, independent of the day count the clipping delivered.
    if (ganz)
        return 1.0;
    // daysTo leaves out the starting day: 1 to 30 April gives 29, and the added 1 makes it 30. The
    // casts prevent an integer division.
    return double(tage) / double(erster.daysTo(letzter) + 1);
}

// Returns 0 when residents are to be posted, 1 for owners, 2 for both and -1 for neither. Because
// -1 also comes back for a month that could not be claimed, the caller must look at `beansprucht`
// first. Nothing is committed here: the flag belongs to the caller's unit of work and stands or
// falls with the postings.
int AutomatischeSollstellung::SollMonatSetzen(Lauf& lauf, int onr, int bsonst, bool& beansprucht)
{
    beansprucht = false;
    // 1. Claim the month. A missing year row first; a key conflict means another workstation made
    // it for its own run. Then one update that sets character m only where it is '0' (on a run
    // again: whatever it is); one row changed is the claim, and a row another workstation holds
    // uncommitted answers at once with a lock conflict.
    try {
        Query vorhanden(m_conn, QStringLiteral("select count(*) as N from SOLLGEST where ONR=:ONR and JAHR=:JAHR"));
        vorhanden.bind("ONR", onr).bind("JAHR", lauf.jahr);
        const bool da = vorhanden.execFirst() && vorhanden.asInt(QStringLiteral("N")) > 0;
        vorhanden.close();
        if (!da)
            Query(m_conn, QStringLiteral("insert into SOLLGEST (ONR, JAHR, SMONAT) values (:ONR, :JAHR, :SMONAT)"))
                .bind("ONR", onr)
                .bind("JAHR", lauf.jahr)
                .bind("SMONAT", kSollgestLeer)
                .exec();
        // Null and short rows are filled up to twelve characters before one is replaced: for month
        // 3, "100000000000" becomes "101000000000" and a null becomes "001000000000".
        QString sql = QStringLiteral("update SOLLGEST set SMONAT = overlay(rpad(coalesce(SMONAT, ''), 12, '0') placing '1' from cast(:M1 as integer) for 1) "
                                     "where ONR=:ONR and JAHR=:JAHR");
        // This condition makes test and set a single statement, so two workstations cannot both
        // find the month open and claim it.
        if (!lauf.erneut)
            sql += QStringLiteral(" and substring(rpad(coalesce(SMONAT, ''), 12, '0') from cast(:M2 as integer) for 1) = '0'");
        Query upd(m_conn, sql);
        upd.bind("M1", lauf.monat).bind("ONR", onr).bind("JAHR", lauf.jahr);
        if (!lauf.erneut)
            upd.bind("M2", lauf.monat);
        upd.exec();
        // No changed row means that the month is already flagged, so the house counts as not
        // claimed.
        if (upd.rowsAffected() != 1)
            return -1;
    } catch (const db::DbError& e) {
        if (e.isUniqueViolation() || e.isLockConflict())
            return -1;
        // Other database errors go on to RunSollstellung, which rolls the house back and reports
        // them.
        throw;
    }
    beansprucht = true;

    // 2.-4. The house's kinds, narrowed to those due in the month; the month stays flagged even
    // when nothing is due.
    LadeVZArten(m_conn, onr, bsonst, lauf.bew, lauf.eig);
    // Switches off the kinds that are not due and tells whether one is left. The loop must not
    // stop at the first hit, because the remaining kinds still have to be narrowed.
    const auto faellige = [&](VZArten_Typ& arten) {
        bool irgendeine = false;
        for (size_t k = 1; k <= 8; ++k) {
            if (arten.InUse[k])
                arten.InUse[k] = IstZahlungFaellig(arten.Soll[k], arten.Monat[k], lauf.monat);
            irgendeine = irgendeine || arten.InUse[k];
        }
        return irgendeine;
    };
    bool bewohner = false;
    // A `bsonst` of 0 means residents only, 1 owners only, and other values both sides. A side
    // that is not wanted is not narrowed.
    if (bsonst != 1) {
        bewohner = faellige(lauf.bew);
        if (bsonst == 0)
            return bewohner ? 0 : -1;
    }
    if (bsonst != 0) {
        if (faellige(lauf.eig))
            return bewohner ? 2 : 1;
    }
    // Reached when the owners have nothing due; residents found earlier still count.
    return bewohner ? 0 : -1;
}

// Posts one account within the open unit of work of its house and remembers the result row in
// `lauf`. Accounts without a share or with a zero sum are left out, neither posted nor listed.
void AutomatischeSollstellung::SollstellungKonto(Lauf& lauf, const Person& p)
{
    const double faktor = MonatsFaktor(p.beginn, p.ende, lauf.erster, lauf.letzter, p.leerstand);
    const QString kontoText = KontoNrToText(p.knr);
    lauf.fortschritt->setText(QStringLiteral("Sollstellung läuft: Haus ") + HausNrText(p.onr) + QStringLiteral(" Konto ") +
                              kontoText);
    if (faktor == 0.0)
        return;

    // The agreed amounts times the share, each rounded to the cent; only the kinds due this month.
    const VZArten_Typ& arten = p.eigentuemer ? lauf.eig : lauf.bew;
    // Index 0 is unused; the kinds sit at 1 to 8, as in the InUse array.
    std::array<Money, 9> betraege;
    (void)m_dm2.GetZahlungsarten(p.onr, p.knr, betraege, lauf.datum, faktor);
    Money summe;
    for (size_t k = 1; k <= 8; ++k) {
        // Kinds not due are set to zero in the array itself, so the sum and the single amounts
        // handed to WriteSollstellung agree.
        if (!arten.InUse[k])
            betraege[k] = Money();
        summe += betraege[k];
    }
    if (summe.isZero())
        return;

    // The period is written as two-digit month and year, so March 2025 becomes "03.25". It follows
    // the text of the side and stands before name and unit.
    const QString text = (p.eigentuemer ? lauf.eSollText : lauf.bSollText) + u' ' +
                         QStringLiteral("%1.%2").arg(lauf.monat, 2, 10, QChar(u'0')).arg(lauf.jahr % 100, 2, 10, QChar(u'0')) + u' ' +
                         p.name + u' ' + p.vorname + QStringLiteral(", ") + p.einheit;
    // Looked up for the posting date, and for owners only; residents pass 0.
    const int sevKnr = p.eigentuemer ? m_u1.GetSEVKontoAtDate(p.onr, p.knr, lauf.datum) : 0;
    const int bank = p.eigentuemer ? lauf.levBank2 : lauf.levBank;

    // The optional hook runs only for accounts that really get a posting, directly before it is
    // written. An exception from it ends the house just as a failed write does.
    if (vorKonto)
        vorKonto(p.onr, p.knr);
    (void)m_dm2.WriteSollstellung(p.onr, p.knr, lauf.datum, p.mwstAusw, p.mwstSatz, summe, p.lastschrift, text, bank, arten,
                                  betraege, false, sevKnr, 7);
    // The values must keep the column order of the result list. Only the list text is cut to 80
    // characters; the posting above receives the full one. The rows wait here because the house
    // may still be rolled back.
    lauf.zeilen.push_back({db::DbValue(int64_t(p.onr)), db::DbValue(kontoText), db::DbValue(lauf.datum), db::DbValue(text.left(80)),
                           db::DbValue(p.lastschrift), db::DbValue(summe.toDecimal())});
    ++lauf.geschrieben;
}

// Returns the number of postings written, 0 included, or -1 when the user declines a question.
// Each house is its own unit of work: if one fails, the exception ends the run, but the houses
// finished before it stay posted.
int AutomatischeSollstellung::RunSollstellung(const AutoSollAuftrag& a, ProgressReporter& fortschritt)
{
    m_anderswo.clear();
    Lauf lauf;
    lauf.monat = a.monat;
    lauf.jahr = a.jahr;
    lauf.datum = a.datum;
    lauf.erster = QDate(a.jahr, a.monat, 1);
    // daysInMonth takes care of leap years, so February 2024 ends on the 29th.
    lauf.letzter = QDate(a.jahr, a.monat, lauf.erster.daysInMonth());
    lauf.bSollText = a.bSollText;
    lauf.eSollText = a.eSollText;
    lauf.fortschritt = &fortschritt;

    // Asked before the database is touched, so declining here leaves everything as it was.
    if (a.datum.month() != a.monat &&
        MsgDlg(QStringLiteral("Das Datum der zu erzeugenden Sollbuchungen liegt nicht im Monat der Sollstellung. Fortfahren?"),
               mtConfirmation, 0, mbYesNo) != mrYes)
        return -1;

    // The houses of the run, by number.
    struct Haus
    {
        int onr = 0, bsonst = 0, levBank = -1, levBank2 = -1;
    };
    std::vector<Haus> haeuser;
    {
        // One chosen house, all houses except number 0, or the houses of one VERWNR. The binds
        // below follow the same conditions, so each statement gets just the parameter it contains.
        const QString felder = QStringLiteral("select ONR, BSONST, LEVBANKNR, LEVBANKNR2 from OBJEKTE ");
        Query q(m_conn, !a.alleHaeuser         ? felder + QStringLiteral("where ONR=:ONR")
                        : a.alleObjekteZeigen ? felder + QStringLiteral("where ONR<>0 order by ONR")
                                              : felder + QStringLiteral("where VERWNR=:VERWNR order by ONR"));
        if (!a.alleHaeuser)
            q.bind("ONR", a.onr);
        else if (!a.alleObjekteZeigen)
            q.bind("VERWNR", a.verwNr);
        for (q.exec(); q.next();)
            haeuser.push_back({int(q.asInt(QStringLiteral("ONR"))), int(q.asInt(QStringLiteral("BSONST"))),
                               int(q.asInt(QStringLiteral("LEVBANKNR"), -1)), int(q.asInt(QStringLiteral("LEVBANKNR2"), -1))});
    }

    // The month's state as stored now decides the questions.
    QList<int> onrs;
    for (const Haus& h : haeuser)
        onrs << h.onr;
    // Reads the flags afresh instead of relying on an earlier display. Year rows created by this
    // call are already committed and remain even if the user declines below.
    LoadMonatsStatus(a.jahr, onrs);
    // `nurOffene` skips flagged houses, while `lauf.erneut` posts them again; at most one of the
    // two becomes true.
    bool nurOffene = false;
    switch (m_monate[size_t(a.monat - 1)]) {
    case Verarbeitet:
        if (MsgDlg(QStringLiteral("Die Sollstellungen für diesen Monat wurden bereits durchgeführt.\n\nSollstellung erneut durchführen?"),
                   mtWarning, 0, mbYesNo) != mrYes)
            return -1;
        lauf.erneut = true;
        break;
    case TeilweiseVerarbeitet:
        if (MsgDlg(QStringLiteral("Die Sollstellungen für diesen Monat wurden bereits für einige Häuser durchgeführt (siehe Schalter \"?\")."
                                  "\n\nWollen Sie die Sollstellung für die noch nicht sollgestellten Häuser durchführen?"),
                   mtInformation, 0, mbYesNo) == mrYes)
            nurOffene = true;
        else if (MsgDlg(QStringLiteral("Sind Sie sicher, dass Sie alle Häuser erneut sollstellen möchten?"), mtWarning, 0, mbYesNo) == mrYes)
            lauf.erneut = true;
        else
            return -1;
        break;
    case NichtVerarbeitet: break;
    }

    // Cleared after the questions, so a declined run keeps the list of the previous one.
    MemoryDataset& liste = m_u1.ASollMemData;
    liste.clearRows();
    // Four houses advance the bar by 25 each; the test avoids a division by zero when no house was
    // found.
    fortschritt.setStep(haeuser.empty() ? 100.0 : 100.0 / double(haeuser.size()));

    const QString bewohnerSql = QStringLiteral(
        "select BEWOHNER.ONR, BEWOHNER.KNR, VBEGINN, VENDE, BLASTJA, BMWSTAUSW, BMWSTSATZ, BNAME, BVNAME, EBEZ, BEWSTATUS "
        "from BEWOHNER, WOHNUNG where BEWOHNER.ONR=:ONR and WOHNUNG.ONR=BEWOHNER.ONR and WOHNUNG.ENR=BEWOHNER.ENR "
        "order by BEWOHNER.ONR, BEWOHNER.KNR");
    const QString eigentuemerSql = QStringLiteral(
        "select EIGENTUEMER.ONR, EIGENTUEMER.KNR, EZBEGINN, EZENDE, ELASTJA, EMWSTAUSW, EMWSTSATZ, EIGADR.ENAME, EIGADR.EVNAME, EBEZ "
        "from EIGENTUEMER, WOHNUNG, EIGADR where EIGENTUEMER.ONR=:ONR and WOHNUNG.ONR=EIGENTUEMER.ONR and "
        "WOHNUNG.ENR=EIGENTUEMER.ENR and EIGENTUEMER.EIGNR=EIGADR.EIGNR order by EIGENTUEMER.ONR, EIGENTUEMER.KNR");
    // Reads all persons of one side into memory, so the query is finished before the first posting
    // is written.
    const auto personen = [&](int onr, bool eigentuemer) {
        std::vector<Person> gelesen;
        Query q(m_conn, eigentuemer ? eigentuemerSql : bewohnerSql);
        q.bind("ONR", onr);
        // The flag and tax columns differ only in this first letter, for example ELASTJA and
        // BLASTJA.
        const QString p = eigentuemer ? QStringLiteral("E") : QStringLiteral("B");
        for (q.exec(); q.next();) {
            Person x;
            x.onr = int(q.asInt(QStringLiteral("ONR")));
            x.knr = int(q.asInt(QStringLiteral("KNR")));
            x.eigentuemer = eigentuemer;
            x.beginn = q.asDate(eigentuemer ? QStringLiteral("EZBEGINN") : QStringLiteral("VBEGINN"));
            x.ende = q.asDate(eigentuemer ? QStringLiteral("EZENDE") : QStringLiteral("VENDE"));
            // The owners' query has no BEWSTATUS column, so it must not be read for them.
            x.leerstand = !eigentuemer && q.asInt(QStringLiteral("BEWSTATUS")) == 1;
            x.lastschrift = q.asString(p + QStringLiteral("LASTJA")).trimmed();
            x.mwstAusw = q.asString(p + QStringLiteral("MWSTAUSW")).trimmed();
            x.mwstSatz = int(q.asInt(p + QStringLiteral("MWSTSATZ")));
            x.name = q.asString(eigentuemer ? QStringLiteral("ENAME") : QStringLiteral("BNAME")).trimmed();
            x.vorname = q.asString(eigentuemer ? QStringLiteral("EVNAME") : QStringLiteral("BVNAME")).trimmed();
            x.einheit = q.asString(QStringLiteral("EBEZ")).trimmed();
            gelesen.push_back(std::move(x));
        }
        return gelesen;
    };

    for (const Haus& h : haeuser) {
        fortschritt.StepIt();
        // Uses the flags read at the start. A house flagged by another workstation since then is
        // caught by the claim in SollMonatSetzen.
        if (nurOffene && sollgestMonatGesetzt(m_flags[h.onr], a.monat))
            continue;
        lauf.onr = h.onr;
        lauf.levBank = h.levBank;
        lauf.levBank2 = h.levBank2;
        lauf.zeilen.clear();
        // The count before this house, needed again if the house fails.
        const int vorher = lauf.geschrieben;
        // Opened per house so that the month flag and the postings are committed together or not
        // at all.
        db::UnitOfWork einheit(m_conn);
        try {
            bool beansprucht = false;
            const int seiten = SollMonatSetzen(lauf, h.onr, h.bsonst, beansprucht);
            if (!beansprucht) {
                // The month was taken elsewhere: undo whatever the attempt did, note the house for
                // the closing message and go on with the next one.
                einheit.rollback();
                m_anderswo << h.onr;
                continue;
            }
            // With -1 neither loop runs, yet the commit below still happens, so a month without
            // due payments stays flagged as done.
            if (seiten == 0 || seiten == 2)
                for (const Person& p : personen(h.onr, false))
                    SollstellungKonto(lauf, p);
            if (seiten == 1 || seiten == 2)
                for (const Person& p : personen(h.onr, true))
                    SollstellungKonto(lauf, p);
            einheit.hausGeaendert(h.onr);
            einheit.commit();
        } catch (const std::exception& e) {
            // The rollback also takes back the claim, so the month of this house is open for
            // another run. The count must follow, since the postings behind it are gone.
            einheit.rollback();
            lauf.geschrieben = vorher;
            const QString haus = QString::number(h.onr);
            TaskDialog(QStringLiteral("Bei der automatischen Sollstellung für Objekt ") + haus + QStringLiteral(" ist ein Fehler aufgetreten."),
                       QStringLiteral("Bitte überprüfen Sie, ob Sie im Haus ") + haus +
                           QStringLiteral(" unter Haus-Stammdaten-Banken eine Bank zugeordnet haben und eine Bank für Lastschriften "
                                          "ausgewählt haben.\n\n") +
                           QString::fromUtf8(e.what()),
                       QString(), tkError, mbOK);
            // Passes on the original exception after the message; the remaining houses are not
            // processed.
            throw;
        }
        // Only a committed house reaches this point, so the list shows no posting that was rolled
        // back.
        for (MemoryDataset::Row& z : lauf.zeilen)
            liste.appendRow(std::move(z));
    }
    liste.first();

    QString anderswo;
    // One skipped house gives the singular sentence with "Haus 003", several give the plural with
    // "Die Häuser 003, 007". Without skipped houses the text stays empty.
    if (!m_anderswo.isEmpty())
        anderswo = (m_anderswo.size() == 1 ? QStringLiteral("\n\nHaus ") + sollgestHausListe(m_anderswo) +
                                                 QStringLiteral(" wurde inzwischen an einem anderen Arbeitsplatz sollgestellt und ist "
                                                                "hier ausgelassen.")
                                           : QStringLiteral("\n\nDie Häuser ") + sollgestHausListe(m_anderswo) +
                                                 QStringLiteral(" wurden inzwischen an einem anderen Arbeitsplatz sollgestellt und sind "
                                                                "hier ausgelassen."));
    // Three endings: postings were written, none were written but houses were skipped because of
    // another workstation, or nothing was due. The first two append the note about skipped houses.
    if (lauf.geschrieben > 0)
        MsgDlg(QStringLiteral("Automatische Sollstellung wurde durchgeführt.\nEine Liste der erstellten Sollstellungen wird angezeigt.") +
                   anderswo,
               mtInformation, 0, mbOK);
    else if (!m_anderswo.isEmpty())
        MsgDlg(QStringLiteral("Es wurden keine Sollstellungen erstellt.") + anderswo, mtInformation, 0, mbOK);
    else
        MsgDlg(QStringLiteral("Es müssen keine Zahlungen in diesem Monat geleistet werden.\n\nEs sind keine Sollstellungen für ") +
                   sollgestMonatsName(a.monat) + u' ' + QString::number(a.jahr) + QStringLiteral(" erforderlich."),
               mtInformation, 0, mbOK);
    return lauf.geschrieben;
}

} // namespace kovaro
