// The special levy on the owners of a house: working rows, distribution and posting run.
#include "payments/sonderumlage.h"

#include "bookkeeping/dm_2.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/haus_kontext.h"
#include "foundation/konto_nummer.h"
#include "foundation/main_dm_statements.h"
#include "foundation/messages.h"
#include "foundation/numbers.h"
#include "foundation/share_columns.h"
#include "foundation/ueberweisung.h"
#include "reports/u1_dm.h"

#include <vector>

namespace kovaro {

using db::Query;

// Key 52 named "Fläche" with unit "qm" reads "52 - Fläche (qm) ", including the blank at the end,
// which matters when entries are compared as text.
QString SonUmlSchluessel::eintrag() const
{
    return QString::number(nr) + QStringLiteral(" - ") + bez + QStringLiteral(" (") + einheit + QStringLiteral(") ");
}

Sonderumlage::Sonderumlage(db::Connection& conn, TDM_2& dm2, TU1_DM& u1) : m_conn(conn), m_dm2(dm2), m_u1(u1) {}

// The number of the chosen key later selects the total and share columns in BerechneSonUml().
QList<SonUmlSchluessel> Sonderumlage::Schluessel(db::Connection& conn, int onr)
{
    QList<SonUmlSchluessel> out;
    Query q(conn, QStringLiteral("select NR, BEZ, EINHEIT from EUSCHLU where ONR=:ONR and NR between 50 and 99 and ART in (1, 3) "
                                 "order by NR"));
    q.bind("ONR", onr);
    for (q.exec(); q.next();)
        out.append({int(q.asInt(QStringLiteral("NR"))), q.asString(QStringLiteral("BEZ")).trimmed(),
                    q.asString(QStringLiteral("EINHEIT")).trimmed()});
    return out;
}

// Starts a new working list: a fresh generator number goes into m_nr, and one SONUML row is
// written for each owner's main account. The other steps find their rows by m_nr, so this has to
// run before them. Rows under an earlier number are not touched here, and Loeschen() reaches only
// the current number. Returns the number of rows, 0 for a house without owners.
int Sonderumlage::FillSonUml(int onr)
{
    db::UnitOfWork einheit(m_conn);
    m_nr = int(m_conn.nextGeneratorValue(QStringLiteral("KOVA_GEN")));
    struct Eigentuemer
    {
        int enr = 0, eigNr = 0;
        QString name;
        bool lastschrift = false;
    };
    std::vector<Eigentuemer> aktuelle;
    {
        Query q(m_conn, QStringLiteral("select KNR, ELastJa, eigentuemer.EIGNR, EIGADR.ENAME || ' ' || EIGADR.EVNAME as Name from eigentuemer, "
                                       "eigadr where ONR=:IONR and EIGENTUEMER.EIGNR = EIGADR.EIGNR order by KNR"));
        q.bind("IONR", onr);
        for (q.exec(); q.next();) {
            bool unterkonto = false;
            int enr = 0;
            KontoNrToEinheit(q.asInt(QStringLiteral("KNR")), unterkonto, enr);
            // Subaccounts are left out because the later steps rebuild the account from the unit
            // as 200000 + 100 * ENR (unit 7 gives 200700), which has room for one account per
            // unit.
            if (unterkonto)
                continue;
            aktuelle.push_back({enr, int(q.asInt(QStringLiteral("EIGNR"))), q.asString(QStringLiteral("NAME")).trimmed(),
                                q.asString(QStringLiteral("ELASTJA")).trimmed() == u"J"});
        }
    }
    Query ins(m_conn, QStringLiteral("insert into SONUML (NR, ENR, NAME, STATUS, EIGNR) values (:NR, :ENR, :NAME, :STATUS, :EIGNR)"));
    // Status 60 marks an owner with direct debit, 61 one without. Both lie above 59, the limit by
    // which Sollstellen() recognises rows already posted.
    for (const Eigentuemer& e : aktuelle)
        ins.bind("NR", m_nr)
            .bind("ENR", e.enr)
            .bind("NAME", e.name.left(60))
            .bind("STATUS", e.lastschrift ? 60 : 61)
            .bind("EIGNR", e.eigNr)
            .exec();
    einheit.commit();
    return int(aktuelle.size());
}

// Writes share and amount into each row of the current list and returns the house total of the
// key. The result is also 0 when the key has no columns, in which case no row is changed. With a
// missing house row or a total of 0 the rows are still written, with amount 0.
double Sonderumlage::BerechneSonUml(int onr, Money gesamt, int schluesselNr, int runden)
{
    // Column names cannot be bound as parameters, so they are put into the SQL text; they come
    // from festeSpalte(), and a key without an entry there ends the method before any statement is
    // built.
    const QString* ga = festeSpalte("GA", schluesselNr);
    const QString* s = festeSpalte("S", schluesselNr);
    if (!ga || !s)
        return 0;
    double summe = 0;
    {
        Query q(m_conn, QStringLiteral("select %1 as GESAMT from objekte where ONR=:ONR").arg(*ga));
        q.bind("ONR", onr);
        if (q.execFirst())
            summe = q.asDouble(QStringLiteral("GESAMT"));
    }
    std::vector<int> einheiten;
    {
        Query q(m_conn, QStringLiteral("select ENR from SONUML where NR=:NR order by ENR"));
        q.bind("NR", m_nr);
        for (q.exec(); q.next();)
            einheiten.push_back(int(q.asInt(QStringLiteral("ENR"))));
    }
    db::UnitOfWork einheit(m_conn);
    Query anteil(m_conn, QStringLiteral("select %1 as ANTEIL from anteile where ONR=:ONR and KNR=:IKNR").arg(*s));
    Query upd(m_conn, QStringLiteral("update SONUML set TEILANT=:TEILANT, BETRAG=:BETRAG where NR=:NR and ENR=:ENR"));
    for (int enr : einheiten) {
        anteil.bind("ONR", onr).bind("IKNR", 200000 + 100 * enr);
        // A unit without a share row counts as share 0 and so gets amount 0.
        const double teil = anteil.execFirst() ? anteil.asDouble(QStringLiteral("ANTEIL")) : 0;
        anteil.close();
        double betrag = 0;
        // The test keeps a total of 0 from being a divisor. A levy of 10000 with share 85 of 1000
        // gives 850. Each row is rounded by itself, by cents or by the chosen step, so the rows
        // need not add up to the levy exactly.
        if (summe > 0) {
            betrag = RoundBetrag(gesamt.toDouble() * teil / summe);
            if (runden == 1 || runden == 5 || runden == 10)
                betrag = RoundUpToStep(runden, betrag);
        }
        upd.bind("TEILANT", db::Decimal::fromDouble(teil, 2))
            .bind("BETRAG", Money::fromDouble(betrag).toDecimal())
            .bind("NR", m_nr)
            .bind("ENR", enr)
            .exec();
    }
    einheit.commit();
    return summe;
}

// Posts the stored rows as target postings. Returns -1 when a check fails or the user declines,
// otherwise the number of postings, which can be 0. All checks run before the transaction begins,
// and m_fokus names the field to correct when the date or the amount is at fault.
int Sonderumlage::Sollstellen(int onr, Money gesamt, const QDate& datum, const QString& text, const QString& waehrung)
{
    m_fokus = Feld::Keines;
    struct Zeile
    {
        int enr = 0, status = 0;
        QString name;
        Money betrag;
    };
    std::vector<Zeile> zeilen;
    {
        Query q(m_conn, QStringLiteral("select ENR, NAME, BETRAG, STATUS from SONUML where NR=:NR order by ENR"));
        q.bind("NR", m_nr);
        for (q.exec(); q.next();)
            zeilen.push_back({int(q.asInt(QStringLiteral("ENR"))), int(q.asInt(QStringLiteral("STATUS"))),
                              q.asString(QStringLiteral("NAME")).trimmed(), moneyOf(q, QStringLiteral("BETRAG"))});
    }
    if (zeilen.empty()) {
        MsgDlg(QStringLiteral("Kein Eintrag in der Liste. Funktion nicht möglich."), mtInformation, 0, mbOK);
        return -1;
    }
    // A posted row carries 1 or 2, so a first row at or below 59 shows that this list was posted
    // before; a repeat needs the user's consent.
    if (zeilen.front().status <= 59 &&
        MsgDlg(QStringLiteral("Die Sonderumlage wurde bereits in die Sollstellung übernommen. Wollen Sie die Sonderumlage wirklich erneut "
                              "in die Sollstellung übernehmen?"),
               mtWarning, 0, mbYesNo) != mrYes)
        return -1;
    if (!datum.isValid()) {
        MsgDlg(QStringLiteral("Bitte geben Sie ein gültiges Datum ein."), mtInformation, 0, mbOK);
        m_fokus = Feld::Datum;
        return -1;
    }
    if (gesamt.isZero()) {
        MsgDlg(QStringLiteral("Bitte zuerst einen Betrag eingeben."), mtInformation, 0, mbOK);
        m_fokus = Feld::Betrag;
        return -1;
    }

    VZArten_Typ bew, eig;
    LadeVZArten(m_conn, onr, bew, eig);
    // The first owners' payment kind in use, from 1 to 8, takes the whole amount; 0 means none is
    // in use, and then the split passed on stays empty.
    int art = 0;
    for (int k = 1; k <= 8 && art == 0; ++k)
        if (eig.InUse[size_t(k)])
            art = k;
    // The total decides only the direction here. The amounts posted are those in the rows, so a
    // changed total needs BerechneSonUml() first.
    const bool erstattung = gesamt < Money();

    int n = 0;
    db::UnitOfWork einheit(m_conn);
    try {
        for (const Zeile& z : zeilen) {
            if (vorZeile)
                vorZeile(z.enr);
            const int knr = 200000 + 100 * z.enr;
            std::array<Money, 9> betraege;
            if (art > 0)
                betraege[size_t(art)] = z.betrag;
            const int sevKnr = m_u1.GetSEVKontoAtDate(onr, knr, datum);
            const int bnr = m_dm2.WriteSollstellung(onr, knr, datum, QString(), 0, z.betrag, QString(),
                                                    QStringLiteral("Sonderuml. ") + text + QStringLiteral(", ") + z.name, -1, eig,
                                                    betraege, false, sevKnr, 7);
            // A share of 0 (or no owners' payment kind) writes no target posting: the row stays as it is.
            if (bnr <= 0)
                continue;
            // For a levy, 60 becomes 2 and 61 becomes 1; a row posted before keeps its status. For
            // a refund, 2 means that a transfer order was created and 1 that it was not.
            int status = z.status;
            if (!erstattung) {
                if (z.status == 60)
                    status = 2;
                else if (z.status == 61)
                    status = 1;
            } else {
                status = UeberweisungsAuftraege(m_conn).Erzeugen(onr, knr, z.betrag.abs(), QStringLiteral("Sonderuml. ") + text, bnr,
                                                                 waehrung)
                             ? 2
                             : 1;
            }
            Query(m_conn, QStringLiteral("update SONUML set STATUS=:STATUS where NR=:NR and ENR=:ENR"))
                .bind("STATUS", status)
                .bind("NR", m_nr)
                .bind("ENR", z.enr)
                .exec();
            ++n;
        }
        einheit.hausGeaendert(onr);
        einheit.commit();
    } catch (...) {
        // One failing row takes back the whole run, so the list is not left partly posted; the
        // exception goes on to the caller.
        einheit.rollback();
        throw;
    }
    // The message comes after the commit, so no transaction stays open while the dialog waits.
    if (!erstattung)
        MsgDlg(QStringLiteral("Sonderumlage sollgestellt. Für die Teilnehmer am Lastschrift-Einzugsverfahren können Sie jetzt im Register "
                              "\"Buchhaltung - Lastschriften\" Lastschriften erstellen. Mit \"Buchhaltung - Sollstellungen buchen\" werden "
                              "die Sonderumlagen nach Zahlungseingang verbucht."),
               mtInformation, 0, mbOK);
    else
        MsgDlg(QStringLiteral("Sonderumlage und Überweisungen erstellt. Im Register \"Buchhaltung - Überweisungen\" können Sie die "
                              "Überweisungen erstellen. Mit \"Buchhaltung - Sollstellungen buchen\" können die Gutschriften nach "
                              "Überweisung verbucht werden."),
               mtInformation, 0, mbOK);
    return n;
}

void Sonderumlage::Loeschen()
{
    if (m_nr == 0)
        return;
    db::UnitOfWork einheit(m_conn);
    Query(m_conn, QStringLiteral("delete from sonuml where NR=:NR")).bind("NR", m_nr).exec();
    einheit.commit();
    // The number is cleared only after the commit, so a failed delete can be repeated; with 0 a
    // further call does nothing.
    m_nr = 0;
}

} // namespace kovaro
