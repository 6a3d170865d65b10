/*
 * Collects the users, costs and fuel data of one house into HK_WOHN, HK_KOSTEN and SET_B, and
 * keeps the house's choice of area keys in UMLAGE. The house, the period and the keys arrive
 * together in an ExportPruefung. SammleNutzer writes the users and then has NummeriereNutzer
 * number them; SammleKosten reads the postings and hands them to a KostenSchreiber. Both rebuild
 * by deleting the house's rows and inserting new ones inside sammlungSchreiben, so a failure
 * during the rebuild brings the former rows back. Foreseeable obstacles come back as return
 * values, database failures as exceptions.
 */
#include "heatingcosts/export_sammlung.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/format_mask.h"
#include "foundation/progress.h"
#include "foundation/share_columns.h"

#include <stdexcept>
#include <vector>

namespace kovaro::heating {

namespace {

// Pads with zeros to three digits, so 7 becomes 007; a longer number such as 1234 is not cut and
// makes the composed user number longer.
QString nr3(int n) { return QStringLiteral("%1").arg(n, 3, 10, QChar(u'0')); }

/// The share column of a key, from the fixed list only.
QString anteilSpalte(int schluessel)
{
    const QString* spalte = festeSpalte("S", schluessel);
    // A column name cannot be bound as a parameter and has to go into the SQL text, so a key
    // without an entry in the list is refused before any statement is built from it.
    if (!spalte)
        throw std::invalid_argument("Umlageschlüssel " + std::to_string(schluessel) + " ist kein Anteil.");
    return *spalte;
}

// Runs f and commits what it wrote; when f throws, the work is rolled back and the same exception
// goes on to the caller. Only an exception undoes anything: a return value that reports a problem,
// such as the unit number in NummeriereNutzer, is still committed. Calls must not be nested,
// because the inner commit would make the outer work permanent halfway.
template <typename F>
auto sammlungSchreiben(db::Connection& conn, F&& f) -> decltype(f())
{
    try {
        // A void result cannot be held in a variable, so it needs a branch of its own; in the
        // other branch the result is returned only after the commit has succeeded.
        if constexpr (std::is_void_v<decltype(f())>) {
            f();
            conn.commitRetaining();
        } else {
            auto r = f();
            conn.commitRetaining();
            return r;
        }
    } catch (...) {
        conn.rollbackRetaining();
        throw;
    }
}

// Keeps a missing value apart from zero: nullopt is stored as NULL, 0.0 as a number.
void bindOptional(db::Query& q, const char* name, const std::optional<double>& v)
{
    if (v)
        q.bind(name, *v);
    else
        q.bindNull(name);
}

} // namespace

// --- Area keys ------------------------------------------------------------------------------------

QStringList QmSchluesselListe(db::Connection& conn, const ExportObjekt& haus)
{
    QStringList liste;
    db::Query q(conn, haus.istWeg() ? QStringLiteral("SELECT DISTINCT NR, BEZ FROM EUSCHLU WHERE ONR = :ONR ORDER BY NR")
                                    : QStringLiteral("SELECT DISTINCT NR, BEZ FROM BUSCHLU WHERE ONR = :ONR ORDER BY NR"));
    q.bind("ONR", haus.onr);
    // schluesselAusText takes this text apart again, so the number in front and the separator with
    // its two blanks have to stay the same in both places.
    for (q.exec(); q.next();)
        liste << QString::number(q.asInt(QStringLiteral("NR"))) + QStringLiteral(" - ") + q.asString(QStringLiteral("BEZ"));
    return liste;
}

std::optional<QmSchluessel> LadeQmSchluessel(db::Connection& conn, int onr)
{
    db::Query q(conn, QStringLiteral("SELECT QMHEIZSCHLUESSEL, QMHEIZBEZ, QMWARMWSCHLUESSEL, QMWARMWBEZ FROM UMLAGE "
                                     "WHERE ONR = :ONR"));
    q.bind("ONR", onr);
    if (!q.execFirst())
        return std::nullopt;
    QmSchluessel s;
    s.heiz = int(q.asInt(QStringLiteral("QMHEIZSCHLUESSEL")));
    s.heizBez = q.asString(QStringLiteral("QMHEIZBEZ"));
    s.warmw = int(q.asInt(QStringLiteral("QMWARMWSCHLUESSEL")));
    s.warmwBez = q.asString(QStringLiteral("QMWARMWBEZ"));
    q.close();
    return s;
}

void SpeichereQmSchluessel(db::Connection& conn, int onr, const QmSchluessel& s)
{
    // Both updates share one commit, so the heating key and the warm-water key change together or
    // not at all.
    sammlungSchreiben(conn, [&] {
        db::Query h(conn, QStringLiteral("UPDATE UMLAGE SET QMHEIZSCHLUESSEL = :SCHL, QMHEIZBEZ = :BEZ WHERE ONR = :ONR"));
        // The name is cut to 25 characters, so a longer one reads back shortened from
        // LadeQmSchluessel.
        h.bind("SCHL", s.heiz).bind("BEZ", s.heizBez.left(25)).bind("ONR", onr).exec();
        db::Query w(conn, QStringLiteral("UPDATE UMLAGE SET QMWARMWSCHLUESSEL = :SCHL, QMWARMWBEZ = :BEZ WHERE ONR = :ONR"));
        w.bind("SCHL", s.warmw).bind("BEZ", s.warmwBez.left(25)).bind("ONR", onr).exec();
    });
}

std::pair<int, QString> schluesselAusText(const QString& text)
{
    // In "3 - Wohnfläche" the separator is found at 1 and the name starts at 4, giving 3 and
    // "Wohnfläche". The first separator counts, so a name may itself contain " - ". Without a
    // separator the name is empty, and a text that does not start with a number gives key 0.
    const int trenner = int(text.indexOf(QStringLiteral(" - ")));
    return {text.section(u' ', 0, 0).toInt(), trenner < 0 ? QString() : text.mid(trenner + 3)};
}

// --- Users ----------------------------------------------------------------------------------------

QString NutzerErgebnis::meldung(int onr) const
{
    switch (art) {
    case Art::Ok:
        return QString();
    case Art::KeineEinheit:
        return QStringLiteral("Es können keine Abrechnungsdaten erstellt werden, da keine Wohneinheit für Objekt %1 "
                              "gefunden werden konnte.")
            .arg(nr3(onr));
    case Art::Luecke:
        return QStringLiteral("Es können keine Abrechnungsdaten erstellt werden, da Leerstände in der Wohneinheit %1 "
                              "vorhanden sind.")
            .arg(enr);
    }
    // Reached only by a value outside the enumeration, since each case above returns.
    return QString();
}

// Works in two committed steps: first the rows of HK_WOHN are replaced, then NummeriereNutzer
// numbers them and looks for gaps. A result of Luecke therefore leaves the new rows in the table,
// not the former ones.
NutzerErgebnis SammleNutzer(db::Connection& conn, const ExportPruefung& p, ProgressReporter* progress)
{
    const int onr = p.haus.onr;
    // Both keys are resolved before anything is deleted, so an unusable key throws while the
    // former rows are still untouched.
    const QString heiz = anteilSpalte(p.schluessel.heiz);
    const QString warmw = anteilSpalte(p.schluessel.warmw);
    // Column names come from the fixed list; every value is bound.
    const QString sql =
        p.haus.istWeg()
            ? QStringLiteral("SELECT W.EBEZ, W.ENR, E.EZBEGINN AS VON, E.EZENDE AS BIS, A.ENAME AS NAME, A.EVNAME AS VNAME, "
                             "E.EMWSTAUSW AS MWSTAUSW, AN.%1 AS QM, AN.%2 AS QMWARMW, AN.ID FROM WOHNUNG W "
                             "JOIN EIGENTUEMER E ON E.ONR = W.ONR AND E.ENR = W.ENR "
                             "JOIN ANTEILE AN ON AN.ONR = W.ONR AND AN.KNR = E.KNR "
                             "JOIN EIGADR A ON A.EIGNR = E.EIGNR "
                             "WHERE W.ONR = :ONR AND W.ENR IN (SELECT ENR FROM SET_A WHERE ONR = :ONR) "
                             "AND (E.EZBEGINN < :BIS OR E.EZBEGINN IS NULL) AND (E.EZENDE > :VON OR E.EZENDE IS NULL) "
                             "ORDER BY W.ENR, E.EZBEGINN, E.KNR")
            : QStringLiteral("SELECT W.EBEZ, W.ENR, B.VBEGINN AS VON, B.VENDE AS BIS, B.BNAME AS NAME, B.BVNAME AS VNAME, "
                             "B.BMWSTAUSW AS MWSTAUSW, AN.%1 AS QM, AN.%2 AS QMWARMW, AN.ID FROM WOHNUNG W "
                             "JOIN BEWOHNER B ON B.ONR = W.ONR AND B.ENR = W.ENR "
                             "JOIN ANTEILE AN ON AN.ONR = W.ONR AND AN.KNR = B.KNR "
                             "WHERE W.ONR = :ONR AND W.ENR IN (SELECT ENR FROM SET_A WHERE ONR = :ONR) "
                             "AND (B.VBEGINN < :BIS OR B.VBEGINN IS NULL) AND (B.VENDE > :VON OR B.VENDE IS NULL) "
                             "ORDER BY W.ENR, B.VBEGINN, B.KNR");
    const int anzahl = sammlungSchreiben(conn, [&] {
        db::Query weg(conn, QStringLiteral("DELETE FROM HK_WOHN WHERE ONR = :ONR"));
        weg.bind("ONR", onr).exec();
        // Only the two column names are put into the text; house and period are bound, and :ONR is
        // bound once although the statement uses it twice.
        db::Query q(conn, sql.arg(heiz, warmw));
        q.bind("ONR", onr).bind("VON", p.von).bind("BIS", p.bis);
        db::Query ins(conn, QStringLiteral("INSERT INTO HK_WOHN (ONR, ENR, WOHNVON, WOHNBIS, KOVARO_ID, NUTZERNR, EBEZ, NAME, "
                                           "VNAME, QM, QMWARMW, MWSTAUSW) VALUES (:ONR, :ENR, :VON, :BIS, :ID, :NR, :EBEZ, "
                                           ":NAME, :VNAME, :QM, :QMW, :MWST)"));
        int n = 0;
        for (q.exec(); q.next();) {
            const int enr = int(q.asInt(QStringLiteral("ENR")));
            const QDate ein = q.asDate(QStringLiteral("VON"));
            const QDate aus = q.asDate(QStringLiteral("BIS"));
            // The stay is cut to the period, because NummeriereNutzer compares the dates with its
            // bounds exactly. For 01.01.2023 to 31.12.2023, a move-in on 15.03.2022 is stored as
            // 01.01.2023 and an open move-out as 31.12.2023. House 7 and unit 12 give the number
            // 007012, which is the same for all users of the unit; the distinguishing suffix
            // follows in ABRFIRMA_ID.
            ins.bind("ONR", onr)
                .bind("ENR", enr)
                .bind("VON", ein.isValid() && ein > p.von ? ein : p.von)
                .bind("BIS", aus.isValid() && aus < p.bis ? aus : p.bis)
                .bind("ID", QString::number(q.asInt(QStringLiteral("ID"))))
                .bind("NR", QString(nr3(onr) + nr3(enr)))
                .bind("EBEZ", q.asString(QStringLiteral("EBEZ")).left(20))
                .bind("NAME", q.asString(QStringLiteral("NAME")).left(35))
                .bind("VNAME", q.asString(QStringLiteral("VNAME")).left(35))
                .bind("MWST", q.asString(QStringLiteral("MWSTAUSW")).left(1));
            // The insert is reused for the next user, so in each pass both areas get either a
            // value or an explicit NULL. A missing share stays NULL and does not become an area of
            // 0.
            for (const auto& [feld, param] : {std::pair{QStringLiteral("QM"), "QM"}, std::pair{QStringLiteral("QMWARMW"), "QMW"}}) {
                if (q.isNull(feld))
                    ins.bindNull(param);
                else
                    ins.bind(param, q.asDouble(feld));
            }
            ins.exec();
            ++n;
            if (progress)
                progress->StepIt();
        }
        return n;
    });
    // The deletion is committed at this point, so a house without a matching user ends with no
    // rows in HK_WOHN.
    if (anzahl == 0)
        return {NutzerErgebnis::Art::KeineEinheit, 0};
    // The rows are read back from the table, so the numbering sees the cut dates and not those of
    // the residents or owners.
    if (const std::optional<int> enr = NummeriereNutzer(conn, onr, p.von, p.bis))
        return {NutzerErgebnis::Art::Luecke, *enr};
    return {};
}

// Walks through the rows grouped by unit and numbers each one as long as the stays join up. It
// ends at the first unit with a gap or overlap; the numbers given up to then are committed, and
// the rows after it keep the ABRFIRMA_ID they had.
std::optional<int> NummeriereNutzer(db::Connection& conn, int onr, const QDate& von, const QDate& bis)
{
    // What the update needs to find the row again, since unit, ID and both dates together serve as
    // its key.
    struct Zeile
    {
        int enr;
        QDate von, bis;
        QString id;
    };
    std::vector<Zeile> zeilen;
    {
        // The check below relies on this order: rows of a unit must stand together and run by
        // start date. All rows are read and the query's scope ends before the first update changes
        // the same table.
        db::Query q(conn, QStringLiteral("SELECT ENR, WOHNVON, WOHNBIS, KOVARO_ID FROM HK_WOHN WHERE ONR = :ONR "
                                         "ORDER BY ENR, WOHNVON"));
        q.bind("ONR", onr);
        for (q.exec(); q.next();)
            zeilen.push_back({int(q.asInt(QStringLiteral("ENR"))), q.asDate(QStringLiteral("WOHNVON")),
                              q.asDate(QStringLiteral("WOHNBIS")), q.asString(QStringLiteral("KOVARO_ID"))});
    }
    return sammlungSchreiben(conn, [&]() -> std::optional<int> {
        db::Query upd(conn, QStringLiteral("UPDATE HK_WOHN SET ABRFIRMA_ID = :NR WHERE ONR = :ONR AND ENR = :ENR "
                                           "AND KOVARO_ID = :ID AND WOHNVON = :VON AND WOHNBIS = :BIS"));
        auto nummer = [&](const Zeile& z, int n) {
            // House 7, unit 12 and n = 1 give 007012.01.
            upd.bind("NR", QString(nr3(onr) + nr3(z.enr) + u'.' + QStringLiteral("%1").arg(n, 2, 10, QChar(u'0'))))
                .bind("ONR", onr)
                .bind("ENR", z.enr)
                .bind("ID", z.id)
                .bind("VON", z.von)
                .bind("BIS", z.bis)
                .exec();
        };
        // Each pass handles one whole unit: i is its first row and ende is one past its last. The
        // loop head has no increment because i jumps to ende at the bottom.
        for (size_t i = 0; i < zeilen.size();) {
            const int enr = zeilen[i].enr;
            size_t ende = i;
            while (ende < zeilen.size() && zeilen[ende].enr == enr)
                ++ende;
            // A first row that fills the period leaves no room for others, since SammleNutzer cuts
            // stays to the period; any further row of the unit must overlap it.
            if (zeilen[i].von == von && zeilen[i].bis == bis) {
                nummer(zeilen[i], 0);
                if (ende - i > 1)
                    return enr; // a second user of a unit already occupied the whole period
            } else {
                for (size_t k = i; k < ende; ++k) {
                    // The first stay must begin with the period and each later one on the day
                    // after its predecessor ended. After a stay up to 31.03. the next must start
                    // on 01.04.; 15.04. would be a gap and 31.03. an overlap, and both end the
                    // check.
                    const QDate erwartet = k == i ? von : zeilen[k - 1].bis.addDays(1);
                    if (zeilen[k].von != erwartet)
                        return enr;
                    // Counting starts at 0 here too, so the first of several users gets .00, the
                    // second .01.
                    nummer(zeilen[k], int(k - i));
                }
                // The loop has checked only the starts, so a unit that falls vacant before the end
                // of the period shows up here.
                if (zeilen[ende - 1].bis != bis)
                    return enr;
            }
            i = ende;
        }
        // An empty row list also ends up here; SammleNutzer has already dealt with that case
        // before it calls.
        return std::nullopt;
    });
}

// --- Costs ----------------------------------------------------------------------------------------

QString fehlendesKontoMeldung()
{
    return QStringLiteral("Dem Objekt wurde kein Konto für die externe Heizkostenabrechnung zugeordnet.\nBitte weisen "
                          "Sie dem Objekt unter Haus-Kontenrahmen-Konten ein Konto für die externe "
                          "Heizkostenabrechnung zu.");
}

namespace {

// One posting with the data of its debit account. The amount includes VAT, and mwstSatz is a
// percentage, not a sum; menge stays empty for a NULL quantity, so that it differs from a posted
// 0.
struct ExportBuchung
{
    int bnr = 0;
    QDate wdatum;
    double betrag = 0;
    double mwstSatz = 0;
    std::optional<double> menge;
    QString knrStr;
    QString kbez;
    int iheizext = 0;
};

// Reads the postings whose debit side is an account of the house, with both ends of the period
// included. The order by date matters to the caller: the last element is the latest posting, from
// which version 2.1 takes date and account for its sum. BNR as last criterion fixes the order of
// postings with the same date and account name.
std::vector<ExportBuchung> exportBuchungen(db::Connection& conn, const ExportPruefung& p, const QString& bedingung)
{
    std::vector<ExportBuchung> liste;
    // `bedingung` is one of this file's constants.
    db::Query q(conn, QStringLiteral("SELECT DISTINCT B.BNR, B.WDATUM, B.BETRAG, B.MWST, B.BRENNSTMENGE, K.KNRSTR, K.KBEZ, "
                                     "K.IHEIZEXT FROM BUCHUNG B JOIN KONTEN K ON K.ONR = B.ONRSOLL AND K.KNR = B.KSOLL "
                                     "WHERE B.ONRSOLL = :ONR AND B.WDATUM BETWEEN :VON AND :BIS AND %1 "
                                     "ORDER BY B.WDATUM, K.KBEZ, B.BNR")
                          .arg(bedingung));
    q.bind("ONR", p.haus.onr).bind("VON", p.von).bind("BIS", p.bis);
    for (q.exec(); q.next();) {
        ExportBuchung b;
        b.bnr = int(q.asInt(QStringLiteral("BNR")));
        b.wdatum = q.asDate(QStringLiteral("WDATUM"));
        b.betrag = q.asDecimal(QStringLiteral("BETRAG")).toDouble();
        b.mwstSatz = q.asDecimal(QStringLiteral("MWST")).toDouble();
        if (!q.isNull(QStringLiteral("BRENNSTMENGE")))
            b.menge = q.asDouble(QStringLiteral("BRENNSTMENGE"));
        b.knrStr = q.asString(QStringLiteral("KNRSTR"));
        b.kbez = q.asString(QStringLiteral("KBEZ"));
        b.iheizext = int(q.asInt(QStringLiteral("IHEIZEXT")));
        liste.push_back(b);
    }
    return liste;
}

/// A posting without a number text for its account stops the collection.
struct OhneKonto
{
};

// Writes the rows of HK_KOSTEN with two statements that are set up once and bound anew for each
// posting. It neither commits nor rolls back, so it has to be used inside sammlungSchreiben, where
// a thrown OhneKonto also undoes the rows already written. It keeps a reference to the connection,
// which must outlive it.
class KostenSchreiber
{
public:
    KostenSchreiber(db::Connection& conn, int onr, QString waehrung)
        : m_conn(conn), m_onr(onr), m_waehrung(std::move(waehrung)),
          m_ins(conn, QStringLiteral("INSERT INTO HK_KOSTEN (ONR, IHEIZEXT, KOSTENSCHLUESSEL, KOSTENART, KENNZEICHEN, "
                                     "KONTOSTR, RECHNUNGSDATUM, BETRAG, MWST, MENGE, WAEHRUNG, HDART, HDBETRAG) VALUES "
                                     "(:ONR, :IHEIZEXT, :SCHL, :ART, :KENNZ, :KONTO, :DATUM, :BETRAG, :MWST, :MENGE, "
                                     ":WAEHRUNG, :HDART, :HDBETRAG)")),
          m_hd(conn, QStringLiteral("SELECT NR, BNR, BETRAG, ART FROM HDBUCH WHERE BNR = :BNR ORDER BY ART, NR"))
    {
    }

    /// One row (`SchreibeKostenzeile`).
    void zeile(const ExportBuchung& b, int hdArt, const db::Decimal& hdBetrag)
    {
        // The exception passes through sammlungSchreiben, which restores the former rows, and is
        // turned into false by SammleKosten.
        if (b.knrStr.trimmed().isEmpty())
            throw OhneKonto{};
        // The two conditions used in SammleKosten let through only accounts with the codes 10, 20,
        // 30, 40 and 50, and each of these needs a cost kind here.
        const CostKind art = costKindOf(b.iheizext).value();
        // Takes the VAT out of the gross amount: 119.00 at 19 percent gives 119 - 11900 / 119 =
        // 19.00, and a rate of 0 gives 0.
        const double mwst = b.betrag - b.betrag * 100.0 / (100.0 + b.mwstSatz);
        m_ins.bind("ONR", m_onr)
            .bind("IHEIZEXT", art.iheizext)
            .bind("SCHL", art.kostenschluessel)
            .bind("ART", b.kbez.left(25))
            .bind("KONTO", b.knrStr.left(8))
            .bind("DATUM", b.wdatum)
            .bind("BETRAG", b.betrag)
            .bind("MWST", mwst)
            .bind("WAEHRUNG", m_waehrung.left(4))
            .bind("HDART", hdArt)
            .bind("HDBETRAG", hdBetrag);
        if (art.kennzeichen == u' ')
            m_ins.bind("KENNZ", QStringLiteral(" "));
        else
            m_ins.bind("KENNZ", QString(art.kennzeichen));
        // Only fuel rows carry a quantity; one posted on another cost account is not passed on.
        if (art.iheizext == 10 && b.menge)
            m_ins.bind("MENGE", *b.menge);
        else
            m_ins.bindNull("MENGE");
        m_ins.exec();
    }

    /// The posting's household-services parts, one row each (version 3.0).
    void mitTeilen(const ExportBuchung& b)
    {
        m_hd.bind("BNR", b.bnr);
        struct Teil
        {
            int art;
            db::Decimal betrag;
        };
        std::vector<Teil> teile;
        // The parts are read completely before zeile runs its inserts. Each part then makes a row
        // with the posting's whole amount and VAT, and only HDART and HDBETRAG differ: a posting
        // of 500 with parts of 80 and 20 gives two rows of 500. Adding up BETRAG would count it
        // twice.
        for (m_hd.exec(); m_hd.next();)
            teile.push_back({int(m_hd.asInt(QStringLiteral("ART"))), m_hd.asDecimal(QStringLiteral("BETRAG"))});
        // A posting without parts still needs its row, with kind 0 and a zero part, just as
        // version 2.1 writes it; the loop below then has nothing to do.
        if (teile.empty())
            zeile(b, 0, db::Decimal());
        for (const Teil& t : teile)
            zeile(b, t.art, t.betrag);
    }

private:
    db::Connection& m_conn;
    int m_onr;
    QString m_waehrung;
    db::Query m_ins;
    db::Query m_hd;
};

} // namespace

bool SammleKosten(db::Connection& conn, const ExportPruefung& p, ExchangeVersion version, const QString& waehrung,
                  ProgressReporter* progress)
{
    const bool neu = version == ExchangeVersion::V30;
    const bool ohneBestand = BrennstoffOhneBestand(p.haus.extHeizArt.value_or(0));
    {
        // The account number text is always filled here, so the message's case is a house without
        // any account for the billing firm.
        db::Query konten(conn, QStringLiteral("SELECT FIRST 1 KNR FROM KONTEN WHERE ONR = :ONR AND IHEIZEXT IN (10, 20, 30, 40, 50)"));
        konten.bind("ONR", p.haus.onr);
        // This check comes before the deletion, so a house without a suitable account keeps its
        // former rows.
        const bool vorhanden = konten.execFirst();
        konten.close();
        if (!vorhanden)
            return false;
    }
    try {
        sammlungSchreiben(conn, [&] {
            db::Query weg(conn, QStringLiteral("DELETE FROM HK_KOSTEN WHERE ONR = :ONR"));
            weg.bind("ONR", p.haus.onr).exec();
            KostenSchreiber s(conn, p.haus.onr, waehrung);
            // For a fuel kept in stock the condition also drops postings with a NULL quantity, as
            // NULL > 0 is not true in SQL. Those are the ones BrennstoffHinweis lists, so the two
            // conditions have to be changed together.
            const std::vector<ExportBuchung> brennstoff =
                exportBuchungen(conn, p, ohneBestand ? QStringLiteral("K.IHEIZEXT = 10")
                                               : QStringLiteral("K.IHEIZEXT = 10 AND B.BRENNSTMENGE > 0"));
            // Version 3.0 sends each posting with its parts, version 2.1 each delivery of a
            // stocked fuel, but only one sum for a fuel without stock.
            if (neu) {
                for (const ExportBuchung& b : brennstoff)
                    s.mitTeilen(b);
            } else if (!ohneBestand) {
                for (const ExportBuchung& b : brennstoff)
                    s.zeile(b, 0, db::Decimal());
            } else if (!brennstoff.empty()) {
                // Version 2.1 sends a pipe-delivered fuel as one sum, dated and named as its last posting.
                ExportBuchung summe = brennstoff.back();
                // The copy already holds the last posting's amount, which the loop adds again, so
                // it has to start at 0: postings of 100, 120 and 110 give 330. The VAT rate stays
                // that of the last posting.
                summe.betrag = 0;
                double menge = 0;
                for (const ExportBuchung& b : brennstoff) {
                    summe.betrag += b.betrag;
                    menge += b.menge.value_or(0);
                }
                // Postings without a quantity count as 0, so the summed row carries a number and
                // not NULL even if none had one.
                summe.menge = menge;
                s.zeile(summe, 0, db::Decimal());
            }
            if (progress)
                progress->StepIt();
            // The other cost kinds go out one by one in both versions and without any condition on
            // the quantity.
            for (const ExportBuchung& b : exportBuchungen(conn, p, QStringLiteral("K.IHEIZEXT IN (20, 30, 40, 50)"))) {
                if (neu)
                    s.mitTeilen(b);
                else
                    s.zeile(b, 0, db::Decimal());
            }
            if (progress)
                progress->StepIt();
        });
    } catch (const OhneKonto&) {
        // The rollback has already happened when this is reached; other exceptions, such as
        // database failures, pass on to the caller.
        return false;
    }
    return true;
}

// Only reads, and returns the text of the first case that applies: fuel invoices without quantity,
// then no hint if fuel is posted, then no fuel account, then accounts without postings.
QString BrennstoffHinweis(db::Connection& conn, const ExportPruefung& p, const QString& waehrung)
{
    const int code = p.haus.extHeizArt.value_or(0);
    // A fuel kept in stock sends its deliveries with their quantity only (the firm reckons the
    // consumption from stock and deliveries); an invoice posted without one stays here, and says so.
    if (!BrennstoffOhneBestand(code)) {
        // The exact counterpart of the fuel condition in SammleKosten, with NULL named separately
        // because a comparison alone would not find it.
        const std::vector<ExportBuchung> ohneMenge =
            exportBuchungen(conn, p, QStringLiteral("K.IHEIZEXT = 10 AND (B.BRENNSTMENGE IS NULL OR B.BRENNSTMENGE <= 0)"));
        if (!ohneMenge.empty()) {
            QString text = QStringLiteral("Nicht an die Abrechnungsfirma übergeben, weil ohne Brennstoffmenge gebucht:");
            for (const ExportBuchung& b : ohneMenge)
                text += u'\n' + b.wdatum.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("   ") + b.knrStr.trimmed() +
                        u' ' + b.kbez.trimmed() + QStringLiteral("   ") + FormatFloat(QStringLiteral("#,##0.00"), b.betrag) +
                        u' ' + waehrung;
            return text + QStringLiteral("\nBei %1 zählt jede Lieferung mit ihrer Menge. Tragen Sie die Menge in der "
                                         "Buchung nach und prüfen Sie die Kostenpunkte erneut.")
                              .arg(BrennstoffText(code));
        }
    }
    // For a stocked fuel this point is reached only if no posting lacks its quantity, so whatever
    // is found here goes out whole.
    if (!exportBuchungen(conn, p, QStringLiteral("K.IHEIZEXT = 10")).empty())
        return {};
    QStringList konten;
    db::Query q(conn, QStringLiteral("SELECT KNRSTR, KBEZ FROM KONTEN WHERE ONR = :ONR AND IHEIZEXT = 10 ORDER BY KNR"));
    q.bind("ONR", p.haus.onr);
    for (q.exec(); q.next();)
        konten << q.asString(QStringLiteral("KNRSTR")).trimmed() + u' ' + q.asString(QStringLiteral("KBEZ")).trimmed();
    if (konten.isEmpty())
        return QStringLiteral("Das Haus hat kein Konto für Brennstoffkosten der externen Heizkostenabrechnung: "
                              "es werden keine Brennstoffkosten übergeben.");
    // Both texts are inserted in one arg call, so a percent sign followed by a digit in an account
    // name is not taken for a placeholder.
    return QStringLiteral("Auf %1 %2 ist im Abrechnungszeitraum nichts gebucht: es werden keine Brennstoffkosten übergeben.")
        .arg(konten.size() == 1 ? QStringLiteral("dem Brennstoffkonto") : QStringLiteral("den Brennstoffkonten"),
             konten.join(QStringLiteral(", ")));
}

// --- Fuel data ------------------------------------------------------------------------------------

QString endbestandMeldung()
{
    return QStringLiteral("Bitte geben Sie mindestens einen Endbestand Datum an.");
}

QString Ordnungsbegriff(db::Connection& conn, int onr)
{
    // Sorting by the key makes the choice independent of how the rows are stored. A house without
    // a row in SET_A gives an empty text.
    db::Query q(conn, QStringLiteral("SELECT DISTINCT ORDNUNGSBEGRIFF FROM SET_A WHERE ONR = :ONR ORDER BY 1"));
    q.bind("ONR", onr);
    QString obr;
    if (q.execFirst())
        obr = q.asString(QStringLiteral("ORDNUNGSBEGRIFF")).left(9);
    q.close();
    return obr;
}

std::optional<BSatzEingabe> LadeBSatz(db::Connection& conn, int onr)
{
    // If a house has several rows, the one with the lowest ID is taken.
    db::Query q(conn, QStringLiteral("SELECT * FROM SET_B WHERE ONR = :ONR ORDER BY ID"));
    q.bind("ONR", onr);
    if (!q.execFirst())
        return std::nullopt;
    // Keeps NULL apart from 0, because SpeichereBSatz refuses a missing end stock but accepts one
    // of 0.
    auto opt = [&](const QString& c) -> std::optional<double> {
        return q.isNull(c) ? std::nullopt : std::optional(q.asDouble(c));
    };
    BSatzEingabe e;
    e.anfangsbestand = opt(QStringLiteral("ANFANGSBESTAND"));
    e.anfangsbetrag = opt(QStringLiteral("ANFANGSBETRAG"));
    e.endbestand = opt(QStringLiteral("ENDBESTAND"));
    e.endbetrag = opt(QStringLiteral("ENDBETRAG"));
    e.anfangsdatum = q.asDate(QStringLiteral("ANFANGSDATUM"));
    e.enddatum = q.asDate(QStringLiteral("ENDDATUM"));
    q.close();
    return e;
}

bool SpeichereBSatz(db::Connection& conn, const ExportPruefung& p, const QString& ordnungsbegriff, const QString& waehrung,
                    const BSatzEingabe& e)
{
    const int code = p.haus.extHeizArt.value_or(0);
    const bool mitBestand = !BrennstoffOhneBestand(code);
    // Refused before the transaction begins, so the saved row stays as it was. Only a missing
    // value counts: an empty tank entered as 0 is stored.
    if (mitBestand && !e.endbestand)
        return false;
    sammlungSchreiben(conn, [&] {
        db::Query weg(conn, QStringLiteral("DELETE FROM SET_B WHERE ORDNUNGSBEGRIFF = :OBR AND ONR = :ONR"));
        weg.bind("OBR", ordnungsbegriff).bind("ONR", p.haus.onr).exec();
        db::Query ins(conn, QStringLiteral("INSERT INTO SET_B (ORDNUNGSBEGRIFF, ONR, ABRVON, ABRBIS, RUECKGABEWAEHRUNG, "
                                           "BRENNSTOFFART, ANFANGSBESTAND, ANFANGSDATUM, ENDBESTAND, ENDDATUM, "
                                           "ANFANGSBETRAG, ENDBETRAG) VALUES (:OBR, :ONR, :VON, :BIS, :WAEHRUNG, :ART, "
                                           ":ANFB, :ANFD, :ENDB, :ENDD, :ANFBETRAG, :ENDBETRAG)"));
        // Only the first character of the currency goes into this table, so EUR becomes E, while
        // HK_KOSTEN takes up to four.
        ins.bind("OBR", ordnungsbegriff)
            .bind("ONR", p.haus.onr)
            .bind("VON", p.von)
            .bind("BIS", p.bis)
            .bind("WAEHRUNG", waehrung.left(1))
            .bind("ART", code);
        // The two dates are stored for every kind of fuel; an invalid date becomes NULL.
        for (const auto& [param, datum] : {std::pair{"ANFD", e.anfangsdatum}, std::pair{"ENDD", e.enddatum}}) {
            if (datum.isValid())
                ins.bind(param, datum);
            else
                ins.bindNull(param);
        }
        // For a fuel without stock the four stock values are replaced by NULL even if the caller
        // has filled them in.
        const std::optional<double> leer;
        bindOptional(ins, "ANFB", mitBestand ? e.anfangsbestand : leer);
        bindOptional(ins, "ENDB", mitBestand ? e.endbestand : leer);
        bindOptional(ins, "ANFBETRAG", mitBestand ? e.anfangsbetrag : leer);
        bindOptional(ins, "ENDBETRAG", mitBestand ? e.endbetrag : leer);
        ins.exec();
    });
    return true;
}

} // namespace kovaro::heating
