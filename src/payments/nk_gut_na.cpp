// The credits and back payments of a statement run: lists, totals, posting, settlement, deletion.
#include "payments/nk_gut_na.h"

#include "bookkeeping/dm_2.h"
#include "bookkeeping/payment_context.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/haus_kontext.h"
#include "foundation/messages.h"
#include "foundation/ueberweisung.h"
#include "reports/u1_dm.h"

#include <algorithm>
#include <cmath>

namespace kovaro {

using db::Query;

namespace {

/// The statuses a posting menu takes: back payments up to 2, credits up to 5.
std::pair<int, int> nkGutNaStatusBereich(NKGutNaSollstellung::Bereich b, bool guthaben)
{
    // Both sides share the lower bounds; just the top differs. For Alle a credit list gives {-1,
    // 5} and a back-payment list {-1, 2}, both ends inclusive in the query of `zeilen`.
    const int oben = guthaben ? 5 : 2;
    switch (b) {
    // A null STATUS is read as 0 by `zeilen`, so it lands in this range. The range holds two
    // values because -1 matters later: `buchen` settles prepayment items just for rows read with
    // -1.
    case NKGutNaSollstellung::Bereich::NichtSollgestellte: return {-1, 0};
    case NKGutNaSollstellung::Bereich::Sollgestellte: return {1, oben};
    case NKGutNaSollstellung::Bereich::Alle: break;
    }
    return {-1, oben};
}

// True on an explicit Yes alone; a dialog closed in another way counts as a refusal and ends the
// caller's action.
bool nkGutNaJa(const QString& frage, int typ)
{
    return MsgDlg(frage, typ, 0, mbYesNo) == mrYes;
}

} // namespace

// Stores references and owns none of the three objects, so they have to outlive this one.
NKGutNaSollstellung::NKGutNaSollstellung(db::Connection& conn, TDM_2& dm2, TU1_DM& u1) : m_conn(conn), m_dm2(dm2), m_u1(u1) {}

QString NKGutNaSollstellung::NachzahlungenSql()
{
    // A result of exactly 0 belongs to this list, because the split is <=0 against >0.
    // `LeseSummen`, `zeilen` and `Loeschen` cut at the same point; moving it in one place would
    // make totals, posting and deletion disagree with what is listed.
    return QStringLiteral("select *  from NKGUTNA\nwhere ONR =:IONR and\nGesErg<=0\norder by knr");
}

QString NKGutNaSollstellung::GuthabenSql()
{
    return QStringLiteral("select *  from NKGUTNA\nwhere ONr=:IONR\nand GesErg>0\norder by knr");
}

QString NKGutNaSollstellung::DruckSql()
{
    // No condition on GESERG, so credits and back payments come out mixed, ordered by account.
    return QStringLiteral("select *  from NKGUTNA where ONR =:IONR order by KNR");
}

// Adds up both lists in one pass over the house's rows. Results of 120, -80 and -30 give guthaben
// 120, nachzahlungen 110 and gesamt 10, with one credit and two back payments counted.
NKGutNaSollstellung::Summen NKGutNaSollstellung::LeseSummen(int onr)
{
    Summen s;
    Money nach, guth;
    Query q(m_conn, QStringLiteral("select GESERG, ABRVON, ABRBIS from NKGUTNA where ONR=:IONR"));
    q.bind("IONR", onr);
    for (q.exec(); q.next();) {
        const Money erg = moneyOf(q, QStringLiteral("GESERG"));
        if (erg > Money()) {
            guth += erg;
            ++s.anzahlGuthaben;
        } else {
            nach += erg;
            ++s.anzahlNachzahlungen;
        }
        const QDate von = q.asDate(QStringLiteral("ABRVON")), bis = q.asDate(QStringLiteral("ABRBIS"));
        // The test on `s.von` is needed for the first row: an unset QDate sorts before valid
        // dates, so without it no start date would ever be taken over.
        if (von.isValid() && (!s.von.isValid() || von < s.von))
            s.von = von;
        if (bis.isValid() && (!s.bis.isValid() || bis > s.bis))
            s.bis = bis;
    }
    // The absolute value is taken after the summing, because `nach` still has to enter gesamt with
    // its minus sign.
    s.nachzahlungen = nach.abs();
    s.guthaben = guth.abs();
    s.gesamt = nach + guth;
    return s;
}

QString NKGutNaSollstellung::ZeitraumText(const QDate& von, const QDate& bis)
{
    // One missing end is enough for an empty text; half a period is never shown.
    if (!von.isValid() || !bis.isValid())
        return QString();
    return QStringLiteral("Abrechnung vom ") + von.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" bis ") +
           bis.toString(QStringLiteral("dd.MM.yyyy"));
}

// Reads one side's rows with a status between the two bounds, both inclusive. The callers pass
// -32768 and 32767 when they want to know whether the list holds anything at all, whatever its
// status.
std::vector<NKGutNaZeile> NKGutNaSollstellung::zeilen(int onr, bool guthaben, int statusVon, int statusBis)
{
    std::vector<NKGutNaZeile> out;
    // The null status is turned into 0 in the result as well as in the condition, so `z.status` is
    // the same value that `buchen` compares when it claims the row.
    Query q(m_conn, QStringLiteral("select KNR, LFD, ABRVON, ABRBIS, GESERG, OPGN, KBEZ, coalesce(STATUS, 0) as STATUS from NKGUTNA "
                                   "where ONR=:IONR and ") +
                        (guthaben ? QStringLiteral("GESERG>0") : QStringLiteral("GESERG<=0")) +
                        QStringLiteral(" and coalesce(STATUS, 0) between :VON and :BIS order by KNR, LFD"));
    q.bind("IONR", onr).bind("VON", statusVon).bind("BIS", statusBis);
    for (q.exec(); q.next();) {
        NKGutNaZeile z;
        z.knr = int(q.asInt(QStringLiteral("KNR")));
        z.lfd = int(q.asInt(QStringLiteral("LFD")));
        z.abrVon = q.asDate(QStringLiteral("ABRVON"));
        z.abrBis = q.asDate(QStringLiteral("ABRBIS"));
        z.gesErg = moneyOf(q, QStringLiteral("GESERG"));
        z.opgn = moneyOf(q, QStringLiteral("OPGN"));
        z.kbez = q.asString(QStringLiteral("KBEZ")).trimmed();
        z.status = int(q.asInt(QStringLiteral("STATUS")));
        out.push_back(std::move(z));
    }
    return out;
}

// Asked by both posting actions when v.istVZVerrechnen is set, after their other questions and
// before anything is written.
bool NKGutNaSollstellung::IstVZHinweis()
{
    return nkGutNaJa(QStringLiteral("Hinweis: Sie haben \"Abrechnung IST-VZ: OP für Nebenkosten/Hausgeld verrechnen, da als "
                                    "Guthaben/Nachzahlung sollgestellt\" angeklickt.\n\nOffene BK/HK/HG werden automatisch verrechnet "
                                    "(Nullstellung)!\n\nSie sollten die Nachzahlungen/Guthaben erst in die Sollstellung übernehmen, "
                                    "wenn die Abrechnung bereits endgültig erstellt wurde. Fortfahren?"),
                     mtWarning);
}

// Cancels an older open item with a counter-posting: a copy of it carrying the negative open
// amount, while the item itself goes to 0. An item of 200 with 50 still open gets a copy of -50,
// and both end with OPBETRAG 0.
void NKGutNaSollstellung::VerrechneAlteSollstellungen(int onr, const NKGutNaZeile& z, const QDate& datum)
{
    // Accounts below 200000 and rows without an OPGN amount have nothing to cancel here.
    if (z.knr < 200000 || z.opgn.isZero())
        return;
    // The numbers are collected first and the query is closed, since the loop below inserts into
    // the same table and changes OPBETRAG, which the condition tests.
    std::vector<int> alte;
    {
        Query q(m_conn, QStringLiteral("select BNR from buchung where (ONRHABEN=:ONR and KHABEN=60190) and KSOLL=:KNR and OPNR IS NOT NULL "
                                       "and OPBETRAG<>0 and WDATUM<=:WDATUM order by BNR"));
        q.bind("ONR", onr).bind("KNR", z.knr).bind("WDATUM", z.abrBis);
        for (q.exec(); q.next();)
            alte.push_back(int(q.asInt(QStringLiteral("BNR"))));
    }
    QueryDataset posten(m_conn, QStringLiteral("select * from buchung where BNR=:BNR"));
    for (int bnr : alte) {
        posten.setParam(QStringLiteral("BNR"), int64_t(bnr));
        posten.open();
        DatensatzKopie kopie = TDM_2::DuplicateRecord(posten);
        // The record is already held in `kopie`, so the dataset can be closed before the new row
        // is posted and reopened for the next number.
        posten.close();
        // Has to be read before OPBETRAG is overwritten in the copy below.
        const Money offen = moneyOfValue(kopie.value(QStringLiteral("OPBETRAG")));
        kopie.set(QStringLiteral("DATUM"), datum);
        // The limit of 70 characters includes the prefix, which takes 21, so at most 49 characters
        // of the old text survive.
        kopie.set(QStringLiteral("TEXT"),
                  QString(QStringLiteral("Verr. mit neuer Abr. ") + db::toString(kopie.value(QStringLiteral("TEXT"))).trimmed()).left(70));
        kopie.set(QStringLiteral("BETRAG"), (-offen).toDecimal());
        kopie.set(QStringLiteral("OPBETRAG"), Money().toDecimal());
        // Until here the copy carries the number of its source; without a new one the insert would
        // repeat an existing BNR. OPNR is not touched in these steps.
        kopie.set(QStringLiteral("BNR"), m_conn.nextGeneratorValue(QStringLiteral("BUCHUNG_BNR_GEN")));
        kopie.Post(m_conn, QStringLiteral("BUCHUNG"));
        // Set to 0 outright instead of being reduced, because the copy has taken over the whole
        // open amount.
        Query(m_conn, QStringLiteral("update buchung set OPBETRAG=0 where BNR=:IBNR")).bind("IBNR", bnr).exec();
    }
}

// Clears the account's open items of the statement period by writing a payment with the negative
// open amount for each one. Ordinary items are left to `WriteBuchung`; parts of a split posting
// also need a BUCHZAHL row and an update of their own open amount.
void NKGutNaSollstellung::VerrechneIstVZ(int onr, const NKGutNaZeile& z, const NKGutNaVorgaben& v)
{
    std::vector<std::pair<int, QString>> klassen;
    // Accounts from 200000 settle class 15 whatever `bkhk` says. Below that, 1 takes classes 11
    // and 12, 2 takes 11 alone and 3 takes 12 alone; another value leaves the list empty and
    // nothing is settled.
    if (z.knr >= 200000) {
        klassen.emplace_back(15, QStringLiteral("Hausg."));
    } else {
        if (v.bkhk == 1 || v.bkhk == 2)
            klassen.emplace_back(11, QStringLiteral("BK"));
        if (v.bkhk == 1 || v.bkhk == 3)
            klassen.emplace_back(12, QStringLiteral("HK"));
    }
    // Holds the columns of an open item, so that reading buchung is finished before `WriteBuchung`
    // starts to write postings.
    struct Posten
    {
        int bnr = 0, opnr = 0, khaben = 0, artSoll = 0, artHaben = 0;
        bool split = false;
        QDate datum;
        Money offen;
        double mwst = 0;
    };
    for (const auto& [klasse, label] : klassen) {
        std::vector<Posten> offene;
        {
            // The posting must have this house on both the debit and the credit side, and a date
            // within the statement period including its first and last day.
            Query q(m_conn, QStringLiteral("select BNR, OPNR, KHABEN, ARTSOLL, ARTHABEN, SPLITNR, DATUM, OPBETRAG, MWST from buchung "
                                           "where arthaben=:KLASSE and opbetrag<>0 and opbetrag is not null and (onrsoll=:ONR1 and "
                                           "onrhaben=:ONR2) and (Datum>=:DT1 and Datum<=:DT2) and KSoll=:KNR order by BNR"));
            q.bind("KLASSE", klasse).bind("ONR1", onr).bind("ONR2", onr).bind("DT1", z.abrVon).bind("DT2", z.abrBis).bind("KNR", z.knr);
            for (q.exec(); q.next();) {
                Posten p;
                p.bnr = int(q.asInt(QStringLiteral("BNR")));
                // The posting's own number is passed as the fallback for a missing OPNR.
                p.opnr = int(q.asInt(QStringLiteral("OPNR"), p.bnr));
                p.khaben = int(q.asInt(QStringLiteral("KHABEN")));
                p.artSoll = int(q.asInt(QStringLiteral("ARTSOLL")));
                p.artHaben = int(q.asInt(QStringLiteral("ARTHABEN")));
                p.split = !q.isNull(QStringLiteral("SPLITNR"));
                p.datum = q.asDate(QStringLiteral("DATUM"));
                p.offen = moneyOf(q, QStringLiteral("OPBETRAG"));
                p.mwst = q.asDouble(QStringLiteral("MWST"));
                offene.push_back(p);
            }
        }
        for (const Posten& p : offene) {
            TBuchungDaten b;
            b.Onr = onr;
            b.KSoll = z.knr;
            b.KHaben = p.khaben;
            b.KlasseSoll = p.artSoll;
            b.KlasseHaben = p.artHaben;
            // Dated to the end of the statement period and not to v.datum, the date that the
            // target posting gets.
            b.Datum = b.WDatum = z.abrBis;
            b.Mwst = p.mwst;
            // An open 80 becomes a payment of -80, keeping the accounts and classes of the item it
            // settles.
            b.Betrag = -p.offen;
            b.Text = QStringLiteral("Verr. ") + label + u' ' + p.datum.toString(QStringLiteral("dd.MM.yy")) + QStringLiteral(" mit ") + v.text;
            b.Art = 5;
            int opNr = p.opnr;
            if (!p.split) {
                // These three fields name the class, account and VAT rate being paid. For a split
                // part they stay unset, and the BUCHZAHL row below carries the same details.
                b.ArtOP = klasse;
                b.KnrOP = p.khaben;
                b.MwstOP = p.mwst;
                (void)m_dm2.WriteBuchung(b, opNr);
                continue;
            }
            int zahlung = 0;
            {
                // The inner block ends the scope object right after the payment is written, before
                // the two statements that follow.
                SplitModusScope split(m_dm2, b.Betrag);
                zahlung = m_dm2.WriteBuchung(b, opNr);
            }
            // OPNR here is the number of the part posting, while the payment itself was written
            // with the item number `p.opnr`. That is how this row points at one part of the split.
            Query(m_conn, QStringLiteral("insert into buchzahl (BNR, KNR, BETRAG, OPNR, ARTOP,MWSTOP) values (:BNR, :KNR, :BETRAG, :OPNR,"
                                         ":ARTOP,:MWSTOP)"))
                .bind("BNR", zahlung)
                .bind("KNR", p.khaben)
                .bind("BETRAG", (-p.offen).toDecimal())
                .bind("OPNR", p.bnr)
                .bind("ARTOP", klasse)
                .bind("MWSTOP", db::Decimal::fromDouble(p.mwst, 2))
                .exec();
            // Subtracts the amount read above, so a part with 80 open ends at 0.
            Query(m_conn, QStringLiteral("update buchung set OPBETRAG=OPBETRAG - :RBETRAG where BNR=:BNR"))
                .bind("RBETRAG", p.offen.toDecimal())
                .bind("BNR", p.bnr)
                .exec();
        }
    }
}

// Writes the target posting for one row and reads back whether it is marked for direct debit.
// Called from inside the unit of work of `buchen`, so an error here undoes the whole run.
int NKGutNaSollstellung::sollstellung(int onr, const NKGutNaZeile& z, const NKGutNaVorgaben& v, bool& lastschrift)
{
    VZArten_Typ bew, eig;
    LadeVZArten(m_conn, onr, bew, eig);
    const int sevKnr = m_u1.GetSEVKontoAtDate(onr, z.knr, v.datum);

    // In Austria the statement's VAT rate of the account decides the posting's rate.
    QString gewerblich;
    int mwstNr = 0;
    if (v.land == 2) {
        Query q(m_conn, QStringLiteral("select mwstaus from nkmaster where onr=:ONR and knr=:KNR"));
        q.bind("ONR", onr).bind("KNR", z.knr);
        // Without a row in nkmaster the rate is 0, which leaves `gewerblich` empty and the rate
        // number at 0, as for the other countries.
        const double satz = q.execFirst() ? q.asDouble(QStringLiteral("MWSTAUS")) : 0;
        q.close();
        if (satz != 0) {
            gewerblich = QStringLiteral("J");
            // Finds the table position of the rate; the tolerance absorbs the inexact storage of
            // doubles. Position 0 of the array is not used. The loop runs on after a match, so of
            // two equal rates the higher position wins, and 0 remains when none matches.
            for (int n = 1; n <= 8; ++n)
                if (std::fabs(v.mwstProzent[size_t(n)] - satz) < 0.0001)
                    mwstNr = n;
        }
    }
    // The sign is turned: a back payment of -80 is posted as a claim of 80, a credit of 120 as
    // -120. The limit of 199999 is the same boundary as 200000 in the settlement methods and picks
    // the prepayment kinds `eig` or `bew`.
    const int bnr = m_dm2.WriteSollstellung(onr, z.knr, v.datum, gewerblich, mwstNr, -z.gesErg, QString(), v.text + u' ' + z.kbez, -1,
                                            z.knr > 199999 ? eig : bew, {}, true, sevKnr, 7);
    // `WriteSollstellung` hands back just the number, so the mark is looked up in the posting just
    // written; no row counts as no mark.
    Query q(m_conn, QStringLiteral("select LASTERZEUGT from BUCHUNG where BNR=:BNR"));
    q.bind("BNR", bnr);
    lastschrift = q.execFirst() && !q.isNull(QStringLiteral("LASTERZEUGT"));
    return bnr;
}

// Runs in three steps: claim the rows, cancel old items for the claimed ones, then post them one
// by one through `einzeln`. Both posting actions differ solely in that callback. Returns the
// number of rows posted, which can be 0.
int NKGutNaSollstellung::buchen(int onr, const std::vector<NKGutNaZeile>& rows, const NKGutNaVorgaben& v,
                                const std::function<int(const NKGutNaZeile&)>& einzeln)
{
    db::UnitOfWork einheit(m_conn);
    int n = 0;
    // Emptied at the start so that `anderswoText` speaks of this run and not of an earlier one.
    m_anderswo.clear();
    try {
        // Each row is claimed while it still has the status it was read with: a run of another
        // workstation that posted it meanwhile keeps it, and this run leaves it out.
        std::vector<NKGutNaZeile> eigene;
        // The update writes back the status the row already has, null becoming 0; its purpose is
        // the affected-row count. A row read with 0 that meanwhile holds 2 does not match, gives 0
        // and goes to m_anderswo.
        Query anspruch(m_conn, QStringLiteral("update NKGUTNA set STATUS=coalesce(STATUS, 0) where ONR=:ONR and KNR=:KNR and "
                                              "coalesce(STATUS, 0)=:ALT"));
        for (const NKGutNaZeile& z : rows) {
            anspruch.bind("ONR", onr).bind("KNR", z.knr).bind("ALT", z.status).exec();
            (anspruch.rowsAffected() > 0 ? eigene : m_anderswo).push_back(z);
        }
        anspruch.close();
        // Finished for the claimed rows before the first new posting is written, so the search for
        // old open items cannot pick up a target posting of this run.
        for (const NKGutNaZeile& z : eigene)
            VerrechneAlteSollstellungen(onr, z, v.datum);
        for (const NKGutNaZeile& z : eigene) {
            // An exception from this callback takes the same way as a database error and rolls
            // back the first pass too.
            if (vorKonto)
                vorKonto(z.knr);
            const int status = einzeln(z);
            // `z.status` is the value from before the posting. A row posted earlier carries
            // another status than -1, so posting it again does not settle its prepayments a second
            // time.
            if (z.status == -1 && v.istVZVerrechnen)
                VerrechneIstVZ(onr, z, v);
            // The status comes from `einzeln` and is stored in the same unit of work as the
            // posting, so neither can exist without the other. LFD limits the update to this one
            // row of the account.
            Query(m_conn, QStringLiteral("update NKGUTNA set STATUS=:STATUS where ONR=:ONR and KNR=:KNR and LFD=:LFD"))
                .bind("STATUS", status)
                .bind("ONR", onr)
                .bind("KNR", z.knr)
                .bind("LFD", z.lfd)
                .exec();
            ++n;
        }
        einheit.hausGeaendert(onr);
        einheit.commit();
    } catch (...) {
        einheit.rollback();
        throw;
    }
    return n;
}

// Starts with a blank line because the callers append it to their closing notice; with nothing
// left out it adds nothing.
QString NKGutNaSollstellung::anderswoText() const
{
    if (m_anderswo.empty())
        return QString();
    QStringList konten;
    for (const NKGutNaZeile& z : m_anderswo)
        konten << QString::number(z.knr) + (z.kbez.trimmed().isEmpty() ? QString() : u' ' + z.kbez.trimmed());
    return (m_anderswo.size() == 1 ? QStringLiteral("\n\nDer Eintrag für Konto ") + konten.front() +
                                         QStringLiteral(" wurde inzwischen an einem anderen Arbeitsplatz sollgestellt und ist hier "
                                                        "ausgelassen.")
                                   : QStringLiteral("\n\nDie Einträge für die Konten ") + konten.join(QStringLiteral(", ")) +
                                         QStringLiteral(" wurden inzwischen an einem anderen Arbeitsplatz sollgestellt und sind "
                                                        "hier ausgelassen."));
}

// Asks its questions first and opens the unit of work in `buchen` afterwards, so no dialog waits
// inside this action's transaction.
int NKGutNaSollstellung::NachzahlungenSollstellen(int onr, Bereich bereich, std::optional<int> markierterStatus,
                                                  const NKGutNaVorgaben& v)
{
    const auto [von, bis] = nkGutNaStatusBereich(bereich, false);
    // Checks the whole list, not the chosen range. If rows exist but none fits the range, the
    // action goes on, reports that nothing had to be posted and returns 0 instead of -1.
    if (zeilen(onr, false, -32768, 32767).empty()) {
        MsgDlg(QStringLiteral("Die Liste der Nachzahlungen ist leer."), mtInformation, 0, mbOK);
        return -1;
    }
    // Without a selected row the status counts as 0 and this question is left out.
    if (bereich != Bereich::NichtSollgestellte && markierterStatus.value_or(0) >= 1 &&
        !nkGutNaJa(QStringLiteral("Warnung. Die Nachzahlungen wurden bereits in die Sollstellung übernommen. Wollen Sie die "
                                  "Nachzahlungen wirklich erneut in die Sollstellung übernehmen?"),
                   mtWarning))
        return -1;
    if (!nkGutNaJa(QStringLiteral("Warnung! Sie sollten die Nachzahlungen erst dann sollstellen, wenn Sie alle Kosten des "
                                  "Wirtschaftsjahres erfaßt\nund die endgültige Abrechnung ausgedruckt haben. Nachzahlungen jetzt "
                                  "sollstellen?"),
                   mtConfirmation))
        return -1;
    if (v.istVZVerrechnen && !IstVZHinweis())
        return -1;

    // The rows are read after the last answer, so the statuses claimed in `buchen` are as fresh as
    // possible.
    const int n = buchen(onr, zeilen(onr, false, von, bis), v, [&](const NKGutNaZeile& z) {
        bool lastschrift = false;
        (void)sollstellung(onr, z, v, lastschrift);
        // 1 stands for a posting marked for direct debit, 2 for one without the mark; both lie in
        // the range of posted rows.
        return lastschrift ? 1 : 2;
    });
    if (n == 0)
        MsgDlg(QStringLiteral("Es müssen keine Nachzahlungen sollgestellt werden.") + anderswoText(), mtInformation, 0, mbOK);
    else
        MsgDlg(QStringLiteral("Es wurden ") + QString::number(n) +
                   QStringLiteral(" Nachzahlungen sollgestellt. Für die Teilnehmer am Lastschrift-Einzugsverfahren können Sie jetzt im "
                                  "Register Buchhaltung - Lastschriften Lastschriften erstellen. Mit \"Buchen - Sollstellungen buchen\" "
                                  "werden die Nachzahlungen nach Zahlungseingang verbucht.") +
                   anderswoText(),
               mtInformation, 0, mbOK);
    return n;
}

// Follows the same course as the back payments, with a transfer order added per posted row.
int NKGutNaSollstellung::GuthabenSollstellen(int onr, Bereich bereich, const NKGutNaVorgaben& v)
{
    const auto [von, bis] = nkGutNaStatusBereich(bereich, true);
    if (zeilen(onr, true, -32768, 32767).empty()) {
        MsgDlg(QStringLiteral("Die Liste der Guthaben ist leer."), mtInformation, 0, mbOK);
        return -1;
    }
    // Read before the questions because the repeat warning depends on these statuses, and the same
    // rows are posted later. If a status changes while a dialog is open, the claim in `buchen`
    // leaves that row out.
    const std::vector<NKGutNaZeile> rows = zeilen(onr, true, von, bis);
    // A credit posted again is paid out again by a second transfer order: ask first.
    const bool schonGebucht = std::any_of(rows.begin(), rows.end(), [](const NKGutNaZeile& z) { return z.status >= 1; });
    if (schonGebucht && !nkGutNaJa(QStringLiteral("Warnung. Die Guthaben wurden bereits in die Sollstellung übernommen. Wollen Sie die "
                                                  "Guthaben wirklich erneut in die Sollstellung übernehmen?"),
                                   mtWarning))
        return -1;
    if (!nkGutNaJa(QStringLiteral("Warnung! Sie sollten die Guthaben erst dann sollstellen, wenn Sie alle Kosten des Wirtschaftsjahres "
                                  "erfaßt und die endgültige Abrechnung ausgedruckt haben. Guthaben jetzt sollstellen?"),
                   mtConfirmation))
        return -1;
    if (v.istVZVerrechnen && !IstVZHinweis())
        return -1;

    const int n = buchen(onr, rows, v, [&](const NKGutNaZeile& z) {
        bool lastschrift = false;
        // Must come before the order is created, since the order is given the number of this
        // posting.
        const int bnr = sollstellung(onr, z, v, lastschrift);
        // With two-digit years the purpose text is always 27 characters long for valid dates.
        const QString zweck = QStringLiteral("Guth.Abr. ") + z.abrVon.toString(QStringLiteral("dd.MM.yy")) + u'-' +
                              z.abrBis.toString(QStringLiteral("dd.MM.yy"));
        // The order gets the positive credit amount, whereas the posting carries it negated. The
        // new status is 1 if `Erzeugen` gives a true result, otherwise 2.
        return UeberweisungsAuftraege(m_conn).Erzeugen(onr, z.knr, z.gesErg, zweck, bnr, v.waehrung) ? 1 : 2;
    });
    MsgDlg(QStringLiteral("Die Überweisungen können Sie jetzt im Register \"Buchen - Überweisungen\" ausdrucken oder auf DTA-Disk "
                          "erstellen. Die Guthaben wurden sollgestellt. Mit \"Buchen - Sollstellungen buchen\" werden die Guthaben nach "
                          "erfolgter Auszahlung verbucht.") +
               anderswoText(),
           mtInformation, 0, mbOK);
    return n;
}

// The selection supplies both the question and an extra condition; the delete then runs in a unit
// of work of its own once the user has agreed.
bool NKGutNaSollstellung::Loeschen(int onr, bool guthaben, Auswahl auswahl, std::optional<std::pair<int, QString>> markiert,
                                   std::optional<int> markierteLfd)
{
    const QString art = guthaben ? QStringLiteral("Guthaben") : QStringLiteral("Nachzahlungen");
    // Also refuses Markierte without a selected row, which is what allows `markiert` to be
    // dereferenced further down.
    if (zeilen(onr, guthaben, -32768, 32767).empty() || (auswahl == Auswahl::Markierte && !markiert)) {
        MsgDlg(QStringLiteral("Die Liste der ") + art + QStringLiteral(" ist leer."), mtInformation, 0, mbOK);
        return false;
    }
    QString frage, bedingung;
    switch (auswahl) {
    case Auswahl::Markierte:
        frage = (guthaben ? QStringLiteral("Guthaben für \"") : QStringLiteral("Nachzahlung für \"")) + markiert->second +
                QStringLiteral("\" aus dieser Liste wirklich löschen?");
        // With an LFD just that row goes; without one, the account's rows on this side of the list
        // go together.
        bedingung = markierteLfd ? QStringLiteral(" and KNR=:KNR and LFD=:LFD") : QStringLiteral(" and KNR=:KNR");
        break;
    case Auswahl::NichtSollgestellte:
        frage = QStringLiteral("Möchten Sie wirklich alle nicht sollgestellten ") + art + QStringLiteral(" aus dieser Liste löschen?");
        // Rows with a null status count as not posted here too, matching the posting range.
        bedingung = QStringLiteral(" and coalesce(STATUS, 0)<=0");
        break;
    case Auswahl::Sollgestellte:
        frage = QStringLiteral("Möchten Sie wirklich alle sollgestellten ") + art + QStringLiteral(" aus dieser Liste löschen?");
        // 1 and 2 are the values the posting callbacks return; credits with a status of 3 to 5 are
        // not matched.
        bedingung = QStringLiteral(" and STATUS in (1, 2)");
        break;
    case Auswahl::Bewohner:
        frage = QStringLiteral("Möchten Sie wirklich alle Einträge für Bewohner aus dieser Liste löschen?");
        // The sign condition on GESERG still applies, so entries of these accounts in the other
        // list stay. The same holds for the owner accounts below.
        bedingung = QStringLiteral(" and KNR<=199999");
        break;
    case Auswahl::Eigentuemer:
        frage = QStringLiteral("Möchten Sie wirklich alle Einträge für Eigentümer aus dieser Liste löschen?");
        bedingung = QStringLiteral(" and KNR>=200000");
        break;
    case Auswahl::Alle:
        frage = QStringLiteral("Möchten Sie wirklich alle ") + art + QStringLiteral(" aus dieser Liste löschen?");
        break;
    }
    if (!nkGutNaJa(frage, mtInformation))
        return false;
    db::UnitOfWork einheit(m_conn);
    // Just fixed text is joined into the statement; the house, account and row number are bound as
    // parameters.
    Query q(m_conn, QStringLiteral("delete from NKGUTNA where ONR=:ONR and ") +
                        (guthaben ? QStringLiteral("GESERG>0") : QStringLiteral("GESERG<=0")) + bedingung);
    q.bind("ONR", onr);
    // KNR and LFD appear in the statement in this case alone, so these binds have to mirror the
    // conditions chosen in the switch.
    if (auswahl == Auswahl::Markierte) {
        q.bind("KNR", markiert->first);
        if (markierteLfd)
            q.bind("LFD", *markierteLfd);
    }
    q.exec();
    einheit.commit();
    return true;
}

} // namespace kovaro
