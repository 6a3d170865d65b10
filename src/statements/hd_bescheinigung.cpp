/*
 * Splits the §35a parts of a house's postings over the persons of its last statement run and keeps
 * the results for printing. Postings are grouped into positions, each position is read back
 * posting by posting and weighed with the person's share row, and the sum ends as one HDDETAIL
 * row. HDRahmen passes unchanged through these steps, so its key totals must belong to the same
 * run as the ABRANTEILE rows. Second keys have to be aligned before positions are read, since they
 * are part of the grouping.
 */
#include "statements/hd_bescheinigung.h"

#include "foundation/db/unit_of_work.h"
#include "foundation/konto_nummer.h"
#include "foundation/main_dm.h"
#include "foundation/numbers.h"
#include "foundation/progress.h"

namespace kovaro {

using db::Query;

namespace {

// The joins every list of this file shares: a part's posting, its debit account as the cost account,
// the posting booked on the house (debit or credit side).
const char* const kHdJoin = "from HDBUCH h join BUCHUNG b on b.BNR = h.BNR "
                            "join KONTEN k on k.ONR = b.ONRSOLL and k.KNR = b.KSOLL "
                            "where (b.ONRSOLL = :ONR or b.ONRHABEN = :ONR2) ";

// Key 49 is looked up in BUSCHLU, key 50 in EUSCHLU. An unset key (0 or -1) needs no query; it
// gives an empty name, as does a key without a row, and the callers react to that.
QString hdSchluesselName(db::Connection& conn, int onr, int nr)
{
    if (nr <= 0)
        return QString();
    Query q(conn, nr < 50 ? QStringLiteral("select BEZ from BUSCHLU where ONR = :ONR and NR = :NR")
                          : QStringLiteral("select BEZ from EUSCHLU where ONR = :ONR and NR = :NR"));
    q.bind("ONR", onr).bind("NR", nr);
    return q.execFirst() ? q.asString(QStringLiteral("BEZ")).trimmed() : QString();
}

int intOder(const db::DbValue& v, int leer)
{
    return db::isNull(v) ? leer : int(db::toInt(v));
}

// The names must match the placeholders in HDBuchungenQuery, which afterwards overwrites null
// texts with a real NULL, so its bindNull calls have to follow this one.
void hdBindeSchluessel(Query& q, const HDPosition& p)
{
    q.bind("ART", p.art).bind("TEXT", p.text).bind("KVERT", p.kverteilung).bind("SCHL1", p.schl1).bind("SCHL2", p.schl2);
}

/// The share of one key of a posting for the person: A × S / T, with the day factor for share keys
/// and the key's part; 0 for a key outside 1..99, no part, no total or no value.
double hdSchluesselAnteil(const HDRahmen& r, double a, int schl, int proz, const HDAnteilZeile& zeile, const HDPerson& person)
{
    const double p = proz / 100.0; // the column holds hundredths of a percent
    // This check has to come before the array access below: zeile.s has slots 0 to 99, and an
    // unset key of -1 would index outside it.
    if (schl < 1 || schl > 99 || p <= 0 || !zeile.gefunden)
        return 0;
    const AllocationKeySlot& slot = r.schluessel[size_t(schl)];
    const std::optional<double>& s = zeile.s[size_t(schl)];
    if (slot.Summe == 0 || !s)
        return 0;
    // Worked example: a part of 1200.00 with 50 of 1000 units gives 60.00. For a key with Art 1
    // and 73 of 365 days this drops to 12.00, and a key part of 5000 (50 percent) halves it to
    // 6.00.
    double anteil = a * *s / slot.Summe;
    if (slot.Art == 1 && person.abrTage > 0 && person.ihrAbrTage != person.abrTage)
        anteil = anteil * person.ihrAbrTage / person.abrTage;
    if (p != 100)
        anteil = anteil * p / 100;
    return anteil;
}

/// In mode 3 of a mixed house: the residents' share row of the person's unit (the account of the
/// owner minus 100000, else the unit's first, else its second resident account).
HDAnteilZeile hdBewohnerZeileDerEinheit(db::Connection& conn, int onr, int ownerKnr)
{
    bool sub = false;
    int enr = -1;
    KontoNrToEinheit(ownerKnr, sub, enr);
    // The first account with an ABRANTEILE row wins. For unit 5 the two fallbacks are 100501 and
    // 100502; if none has a row, the empty result leads to a share of 0.
    for (const int knr : {ownerKnr - 100000, 100000 + enr * 100 + 1, 100000 + enr * 100 + 2}) {
        HDAnteilZeile z = LeseHDAnteilZeile(conn, onr, knr);
        if (z.gefunden)
            return z;
    }
    return {};
}

// The account number range selects the persons: owners alone in mode 3 and in mode 2 of house kind
// 1, residents alone in mode 1, otherwise both.
std::vector<HDPerson> hdPersonen(db::Connection& conn, const HDRahmen& r)
{
    QString sql = QStringLiteral("select KNR, IHRABRTAGE, ABRTAGE, IHRABRVON, IHRABRBIS, NAME from NKMASTER where ONR = :ONR");
    if (r.basisModus == 3 || (r.basisModus == 2 && r.hausArt == 1))
        sql += QStringLiteral(" and KNR > 200000");
    else if (r.basisModus == 1)
        sql += QStringLiteral(" and KNR < 200000");
    sql += QStringLiteral(" order by KNR");
    Query q(conn, sql);
    q.bind("ONR", r.onr);
    std::vector<HDPerson> personen;
    for (q.exec(); q.next();)
        personen.push_back({int(q.asInt(QStringLiteral("KNR"))), q.asString(QStringLiteral("NAME")).trimmed(),
                            int(q.asInt(QStringLiteral("IHRABRTAGE"))), int(q.asInt(QStringLiteral("ABRTAGE"))),
                            q.asDate(QStringLiteral("IHRABRVON")), q.asDate(QStringLiteral("IHRABRBIS"))});
    return personen;
}

/// The resident of a self-using owner's unit whose occupancy overlaps the owner's statement period
/// (the last one met); nullopt without one.
std::optional<int> hdBewohnerDesSelbstnutzers(db::Connection& conn, int onr, const HDPerson& owner)
{
    bool sub = false;
    int enr = -1;
    KontoNrToEinheit(owner.knr, sub, enr);
    Query q(conn, QStringLiteral("select KNR, VBEGINN, VENDE from BEWOHNER where ONR = :ONR and ENR = :ENR order by KNR"));
    q.bind("ONR", onr).bind("ENR", enr);
    std::optional<int> gefunden;
    for (q.exec(); q.next();) {
        QDate von = q.asDate(QStringLiteral("VBEGINN"));
        QDate bis = q.asDate(QStringLiteral("VENDE"));
        int tage = 0;
        if (TMain_DM::ClipToZeitraum(von, bis, owner.ihrAbrVon, owner.ihrAbrBis, tage))
            gefunden = int(q.asInt(QStringLiteral("KNR")));
    }
    return gefunden;
}

bool hdSelbstnutzer(db::Connection& conn, int onr, int knr)
{
    Query q(conn, QStringLiteral("select EIGENNUTZER from EIGENTUEMER where ONR = :ONR and KNR = :KNR"));
    q.bind("ONR", onr).bind("KNR", knr);
    return q.execFirst() && q.asString(QStringLiteral("EIGENNUTZER")).trimmed() == u'J';
}

} // namespace

QString HDArtKuerzel(int art)
{
    switch (art) {
    case 1: return QStringLiteral("GB");
    case 2: return QStringLiteral("SB");
    case 3: return QStringLiteral("HD");
    case 4: return QStringLiteral("HL");
    default: return QString();
    }
}

QStringList HDArtLegende()
{
    return {QStringLiteral("GB = Geringfügige Beschäftigung (Minijob)"), QStringLiteral("SB = Sozialvers.pflichtige Beschäftigung"),
            QStringLiteral("HD = Haushaltsnahe Dienstleistung"), QStringLiteral("HL = Handwerkerleistung")};
}

// Parts of 80.00 and -80.00 in one group cancel, so HAVING drops the line and its postings are not
// shared out through it. The numbers in the order clause mean kind, text, key 1, key 2, then
// KVERTEILUNG.
QString HDPositionenSql()
{
    return QStringLiteral("select h.ART, h.TEXT, k.KVERTEILUNG, k.KUSCHLNR1, k.KUSCHLNR2, min(h.BNR) as BNR, "
                          "sum(h.BETRAG) as BETRAG ") +
           QLatin1String(kHdJoin) +
           QStringLiteral("and b.WDATUM between :VON and :BIS and k.KBEW = :KBEW "
                          "group by h.ART, h.TEXT, k.KVERTEILUNG, k.KUSCHLNR1, k.KUSCHLNR2 "
                          "having sum(h.BETRAG) <> 0 order by 1, 2, 4, 5, 3");
}

db::Query HDPositionenQuery(db::Connection& conn, const HDRahmen& r, bool bewohner)
{
    Query q(conn, HDPositionenSql());
    q.bind("ONR", r.onr).bind("ONR2", r.onr).bind("VON", r.von).bind("BIS", r.bis).bind("KBEW", bewohner ? "J" : "N");
    return q;
}

// Null texts stay null QStrings rather than empty ones, since HDBuchungenQuery tests isNull() to
// decide whether to bind NULL. The posting number and amount are left to LeseHDPositionen.
HDPosition HDPositionAus(const db::DbValue& art, const db::DbValue& text, const db::DbValue& kverteilung, const db::DbValue& schl1,
                         const db::DbValue& schl2)
{
    HDPosition p;
    p.art = intOder(art, 0);
    p.text = db::isNull(text) ? QString() : db::toString(text);
    p.kverteilung = db::isNull(kverteilung) ? QString() : db::toString(kverteilung);
    p.schl1 = intOder(schl1, -1);
    p.schl2 = intOder(schl2, -1);
    return p;
}

std::vector<HDPosition> LeseHDPositionen(db::Connection& conn, const HDRahmen& r, bool bewohner)
{
    Query q = HDPositionenQuery(conn, r, bewohner);
    std::vector<HDPosition> liste;
    for (q.exec(); q.next();) {
        HDPosition p = HDPositionAus(q.value(QStringLiteral("ART")), q.value(QStringLiteral("TEXT")),
                                     q.value(QStringLiteral("KVERTEILUNG")), q.value(QStringLiteral("KUSCHLNR1")),
                                     q.value(QStringLiteral("KUSCHLNR2")));
        p.bnr = int(q.asInt(QStringLiteral("BNR")));
        p.betrag = moneyOf(q, QStringLiteral("BETRAG"));
        liste.push_back(std::move(p));
    }
    return liste;
}

db::Query HDBuchungenQuery(db::Connection& conn, const HDRahmen& r, const HDPosition& p, bool bewohner)
{
    // A position is its group: every grouping column is matched (NULL matching NULL), so no posting
    // is shared out twice through two positions.
    QString sql = QStringLiteral("select h.NR, h.BNR, h.BETRAG, h.ART, b.WDATUM, b.KSOLL, b.KHABEN, b.BELEGNR, "
                                 "b.BETRAG as BUCHBETRAG, b.TEXT as BUCHTEXT, k.KBEW, k.KVERTEILUNG, k.KBEZ, k.KUSCHLNR1, "
                                 "k.KUSCHLNR2, k.KUSCHLPROZ1, k.KUSCHLPROZ2, b.ONRSOLL, k.BHEIZ, k.IHEIZK, k.KKSTNR, "
                                 "h.BETRAG_GES, h.BETRAG_MATERIAL ") +
                  QLatin1String(kHdJoin) +
                  QStringLiteral("and h.ART is not distinct from :ART and h.TEXT is not distinct from :TEXT "
                                 "and k.KUSCHLNR1 is not distinct from :SCHL1 and k.KUSCHLNR2 is not distinct from :SCHL2 "
                                 "and k.KVERTEILUNG is not distinct from :KVERT and b.WDATUM between :VON and :BIS ");
    // The KBEW placeholder exists only in the else branch, so the bind further down repeats this
    // condition; changing one without the other makes text and parameters disagree.
    if (r.hausArt == 2 && r.basisModus == 2)
        sql += QStringLiteral("and k.KBEW in ('J', 'N') ");
    else
        sql += QStringLiteral("and k.KBEW = :KBEW ");
    sql += QStringLiteral("order by h.ART, b.WDATUM, h.NR");
    Query q(conn, sql);
    q.bind("ONR", r.onr).bind("ONR2", r.onr).bind("VON", r.von).bind("BIS", r.bis);
    hdBindeSchluessel(q, p);
    // IS NOT DISTINCT FROM finds NULL columns only when the parameter is NULL itself; an empty
    // string would match no NULL row.
    if (p.text.isNull())
        q.bindNull("TEXT");
    if (p.kverteilung.isNull())
        q.bindNull("KVERT");
    if (!(r.hausArt == 2 && r.basisModus == 2))
        q.bind("KBEW", bewohner ? "J" : "N");
    return q;
}

QString HDSchluesselSpalte(db::Connection& conn, int onr, int schl1, int schl2)
{
    QString text = hdSchluesselName(conn, onr, schl1);
    if (schl2 > 0) {
        const QString zwei = hdSchluesselName(conn, onr, schl2);
        // The separator is added only when key 2 has a name, unlike in HDSchluesselBez: if key 1
        // is "Fläche" and key 2 has no name, this gives "Fläche" and the stored text is "Fläche/".
        if (!zwei.isEmpty())
            text += QStringLiteral(" / ") + zwei;
    }
    return text.isEmpty() ? QStringLiteral("Heizkostenabr.") : text;
}

QString HDSchluesselBez(db::Connection& conn, int onr, int schl1, int schl2)
{
    QString text = hdSchluesselName(conn, onr, schl1);
    if (schl2 > 0) {
        text += u'/';
        text += hdSchluesselName(conn, onr, schl2);
    }
    return text.isEmpty() ? QStringLiteral("Heizkostenabr.") : text.left(50);
}

// A NULL column stays nullopt and does not become 0, and slot 0 remains unused so that a key
// number is its own index. Without a row, gefunden stays false and heizk 0.
HDAnteilZeile LeseHDAnteilZeile(db::Connection& conn, int onr, int knr)
{
    HDAnteilZeile z;
    Query q(conn, QStringLiteral("select * from ABRANTEILE where ONR = :ONR and KNR = :KNR"));
    q.bind("ONR", onr).bind("KNR", knr);
    if (!q.execFirst())
        return z;
    z.gefunden = true;
    for (int n = 1; n <= 99; ++n) {
        const QString spalte = QStringLiteral("S%1").arg(n);
        if (!q.isNull(spalte))
            z.s[size_t(n)] = q.asDouble(spalte);
    }
    z.heizk = q.asDouble(QStringLiteral("HEIZK"));
    return z;
}

HDPositionsAnteil BerechnePosition(db::Connection& conn, const HDRahmen& r, const HDPosition& p, bool bewohner,
                                   const HDPerson& person, const HDAnteilZeile& eigene)
{
    const bool einheitsZeilen = r.hausArt == 2 && r.basisModus == 3;
    std::optional<HDAnteilZeile> einheit;
    // Reads the unit's row on first use and keeps it for the rest of this call. A search that
    // finds nothing is kept too, as an empty row, so it isn't repeated.
    const auto bewohnerZeile = [&]() -> const HDAnteilZeile& {
        if (!einheit)
            einheit = hdBewohnerZeileDerEinheit(conn, r.onr, person.knr);
        return *einheit;
    };

    HDPositionsAnteil e;
    Query q = HDBuchungenQuery(conn, r, p, bewohner);
    for (q.exec(); q.next();) {
        const double a = q.asDouble(QStringLiteral("BETRAG"));
        // Heating accounts are split by the heating cost ratio and skip keys, percentages and day
        // factor: a part of 600.00 with own heating costs of 800 out of 10000 gives 48.00. With a
        // total of 0 the share gets nothing, but the sums below still grow.
        const bool heizung = q.asString(QStringLiteral("BHEIZ")).trimmed() == u'J' ||
                             (q.asInt(QStringLiteral("IHEIZK")) >= 1 && q.asInt(QStringLiteral("KKSTNR")) == 3);
        if (heizung) {
            const HDAnteilZeile& z = einheitsZeilen ? bewohnerZeile() : eigene;
            if (r.heizKGesamt != 0)
                e.anteil += a * z.heizk / r.heizKGesamt;
        } else {
            // An account can split its amount over two keys, for example 6000 and 4000 for 60 and
            // 40 percent, and the two results are added. An unset key read as -1 contributes 0.
            for (const auto& [sSpalte, pSpalte] : {std::pair{"KUSCHLNR1", "KUSCHLPROZ1"}, std::pair{"KUSCHLNR2", "KUSCHLPROZ2"}}) {
                const int schl = int(q.asInt(QLatin1String(sSpalte), -1));
                // Persons in this mode are owners, so keys below 50 look to the resident row of
                // the unit while keys from 50 up stay with the row passed in.
                const HDAnteilZeile& z = (einheitsZeilen && schl < 50) ? bewohnerZeile() : eigene;
                e.anteil += hdSchluesselAnteil(r, a, schl, int(q.asInt(QLatin1String(pSpalte))), z, person);
            }
        }
        e.betragHD += moneyOf(q, QStringLiteral("BETRAG"));
        e.betragGes += moneyOf(q, QStringLiteral("BETRAG_GES"));
        e.betragMaterial += moneyOf(q, QStringLiteral("BETRAG_MATERIAL"));
        // Despite its name, the flag comes from KVERTEILUNG and not from the account's KBEW.
        // Overwriting it per posting loses nothing, because the query matches KVERTEILUNG and it
        // is the same throughout a position.
        e.kbew = q.asString(QStringLiteral("KVERTEILUNG")).trimmed() == u'J' ? QStringLiteral("J") : QStringLiteral("N");
        ++e.anzahl;
    }
    return e;
}

// The share row is read once for all positions. Keeping anteilKnr apart from person.knr lets a
// self-using owner take the resident's share values while the days and the stored account remain
// the owner's.
int BerechnePerson(db::Connection& conn, const HDRahmen& r, const std::vector<HDPosition>& positionen, bool bewohner,
                   const HDPerson& person, int anteilKnr)
{
    const HDAnteilZeile eigene = LeseHDAnteilZeile(conn, r.onr, anteilKnr);
    int zeilen = 0;
    for (const HDPosition& p : positionen) {
        const HDPositionsAnteil e = BerechnePosition(conn, r, p, bewohner, person, eigene);
        // The share is turned into Money once, after adding up all postings, so small parts don't
        // lose their fractions one by one. A share that becomes zero this way gets no row.
        const Money betrag = Money::fromDouble(e.anteil);
        if (betrag.isZero())
            continue;
        Query ins(conn, QStringLiteral("insert into HDDETAIL (NR, ONR, KNR, ART, TEXT, BETRAG, BETRAGHD_GES, BETRAG_GES, "
                                       "BETRAG_MATERIAL, USCHL_BEZ, KBEW) values (GEN_ID(HDDETAIL_NR_GEN, 1), :ONR, :KNR, "
                                       ":ART, :TEXT, :BETRAG, :BETRAGHD, :BETRAGGES, :MATERIAL, :BEZ, :KBEW)"));
        ins.bind("ONR", r.onr).bind("KNR", person.knr).bind("ART", p.art).bind("TEXT", p.text.left(50));
        ins.bind("BETRAG", betrag.toDecimal()).bind("BETRAGHD", e.betragHD.toDecimal()).bind("BETRAGGES", e.betragGes.toDecimal());
        ins.bind("MATERIAL", e.betragMaterial.toDecimal()).bind("BEZ", HDSchluesselBez(conn, r.onr, p.schl1, p.schl2));
        ins.bind("KBEW", e.kbew).exec();
        ++zeilen;
    }
    return zeilen;
}

QString HDKeineAufwendungenText()
{
    return QStringLiteral("Bescheinigung kann nicht erstellt werden. Keine Aufwendungen lt. §35a EStG. gebucht.");
}

HDBerechnungErgebnis BerechneHDBescheinigungen(db::Connection& conn, const HDRahmen& r, ProgressReporter* fortschritt)
{
    // Both lists are read before the unit of work starts and before the delete, so the early
    // return leaves the stored rows untouched.
    const std::vector<HDPosition> bewohnerPos = LeseHDPositionen(conn, r, true);
    const std::vector<HDPosition> eigentuemerPos = LeseHDPositionen(conn, r, false);
    if (bewohnerPos.empty() && eigentuemerPos.empty())
        return HDBerechnungErgebnis::KeineAufwendungen;

    db::UnitOfWork einheit(conn);
    // BerechnePerson only inserts, so without this delete a second run would double the house's
    // rows.
    Query(conn, QStringLiteral("delete from HDDETAIL where ONR = :ONR")).bind("ONR", r.onr).exec();
    const std::vector<HDPerson> personen = hdPersonen(conn, r);
    if (fortschritt && !personen.empty())
        fortschritt->setStep(100.0 / double(personen.size()));
    for (const HDPerson& person : personen) {
        if (fortschritt)
            fortschritt->setText(QStringLiteral("Berechne Bescheinigung für ") + KontoNrToText(person.knr) + u' ' + person.name);
        if (person.knr < 200000) {
            BerechnePerson(conn, r, bewohnerPos, true, person, person.knr);
        } else {
            BerechnePerson(conn, r, eigentuemerPos, false, person, person.knr);
            // A self-using owner in a mixed house gets a second pass with the residents' positions
            // and the resident's share row, stored under the owner's account. It is left out when
            // no resident's occupancy overlaps.
            if (r.hausArt == 2 && hdSelbstnutzer(conn, r.onr, person.knr)) {
                if (const std::optional<int> bewohner = hdBewohnerDesSelbstnutzers(conn, r.onr, person))
                    BerechnePerson(conn, r, bewohnerPos, true, person, *bewohner);
            }
        }
        if (fortschritt)
            fortschritt->StepIt();
    }
    einheit.hausGeaendert(r.onr);
    einheit.commit();
    return HDBerechnungErgebnis::Erstellt;
}

// NULL, 0 and -1 would each form a group of their own, so otherwise equal accounts would show as
// separate lines. Clearing a key whose part is 0 changes no share, since hdSchluesselAnteil
// returns 0 for it either way.
void HDSchluessel2Angleichen(db::Connection& conn, int onr)
{
    db::UnitOfWork einheit(conn);
    Query(conn, QStringLiteral("update KONTEN set KUSCHLNR2 = -1 where (KUSCHLNR2 is null or KUSCHLNR2 = 0 or KUSCHLPROZ2 = 0) "
                               "and ONR = :ONR"))
        .bind("ONR", onr)
        .exec();
    einheit.commit();
}

// Unlike the position list this one has no grouping or HAVING, so postings that cancel each other
// out are still listed. The KBEW filter drops accounts holding neither J nor N, including NULL.
QString HDJournalSql()
{
    return QStringLiteral("select h.NR, h.BNR, h.BETRAG, h.VON, h.BIS, h.LIEFKNR, h.ART, b.WDATUM, b.KSOLL, b.KHABEN, "
                          "b.BELEGNR, b.BETRAG as BUCHBETRAG, b.TEXT as BUCHTEXT, k.KBEW, k.KBEZ, k.KUSCHLNR1, b.ONRSOLL, "
                          "h.TEXT ") +
           QLatin1String(kHdJoin) +
           QStringLiteral("and b.WDATUM between :DVON and :DBIS and k.KBEW in ('J', 'N') "
                          "order by h.ART, h.TEXT, k.KUSCHLNR1, b.WDATUM");
}

db::Query HDJournalQuery(db::Connection& conn, int onr, const QDate& von, const QDate& bis)
{
    Query q(conn, HDJournalSql());
    q.bind("ONR", onr).bind("ONR2", onr).bind("DVON", von).bind("DBIS", bis);
    return q;
}

bool HDJournalHatZeilen(db::Connection& conn, int onr, const QDate& von, const QDate& bis)
{
    Query q = HDJournalQuery(conn, onr, von, bis);
    return q.execFirst();
}

HDTexte LeseHDTexte(db::Connection& conn)
{
    Query q(conn, QStringLiteral("select HD_EINLTEXT, HD_ABSCHLTEXT from STATUS where NR = 1"));
    if (!q.execFirst())
        return {};
    return {q.asString(QStringLiteral("HD_EINLTEXT")), q.asString(QStringLiteral("HD_ABSCHLTEXT"))};
}

void SchreibeHDTexte(db::Connection& conn, const HDTexte& t)
{
    db::UnitOfWork einheit(conn);
    Query(conn, QStringLiteral("update STATUS set HD_EINLTEXT = :E, HD_ABSCHLTEXT = :A where NR = 1"))
        .bind("E", t.einleitung)
        .bind("A", t.abschluss)
        .exec();
    einheit.commit();
}

void HDDruckAblauf(int basisModus, int hausArt, bool zielLeer, const std::function<bool()>& bewohnerFragen,
                   const std::function<void(const HDDruckSchritt&)>& drucken)
{
    if (basisModus == 3 && hausArt == 1) {
        drucken({QStringLiteral("HDBescheinigungEig"), NkMasterAuswahl::Alle, false, zielLeer});
        // An empty bewohnerFragen counts as a no. The second printout covers a different set of
        // rows, so it rebuilds the recipients whatever zielLeer says.
        if (bewohnerFragen && bewohnerFragen())
            drucken({QStringLiteral("HDBescheinigungBew"), NkMasterAuswahl::VermietendeEigentuemer, true, true});
        return;
    }
    const NkMasterAuswahl auswahl = basisModus == 1   ? NkMasterAuswahl::Bewohner
                                    : basisModus == 3 ? NkMasterAuswahl::Eigentuemer
                                                      : NkMasterAuswahl::Alle;
    // Mode 2 of a mixed house rebuilds the recipients even when the list is filled. The tenants'
    // flag follows mode 1, whose selection is residents alone.
    drucken({QStringLiteral("HDBescheinigung"), auswahl, basisModus == 1, zielLeer || (basisModus == 2 && hausArt == 2)});
}

// The own part is the N rows of an owner with EIGENNUTZER 'N' plus the N and J rows of one with
// 'J'. The tenants' part is its negation, so a letting owner's J rows land there. KBEW here is the
// flag BerechnePosition took from KVERTEILUNG.
QString HDDetailSql(int hausArt, int hdBasisModus, bool hdBewohner)
{
    const QString basis = QStringLiteral("select HDDETAIL.* from HDDETAIL, EIGENTUEMER where EIGENTUEMER.ONR = HDDETAIL.ONR "
                                         "and EIGENTUEMER.KNR = HDDETAIL.KNR and HDDETAIL.ONR = :ONR and HDDETAIL.KNR = :KNR");
    // The outer brackets are required: NOT and AND bind tighter than OR, so without them the
    // second half would stand alone and let in rows of other accounts.
    const QString eigenanteil = QStringLiteral("((HDDETAIL.KBEW = 'N' and EIGENTUEMER.EIGENNUTZER = 'N') or "
                                               "(EIGENTUEMER.EIGENNUTZER = 'J' and (HDDETAIL.KBEW = 'N' or HDDETAIL.KBEW = 'J')))");
    const QString ordnung = QStringLiteral(" order by HDDETAIL.ART, HDDETAIL.USCHL_BEZ");
    const bool gemeinsam = hausArt == 2 && hdBasisModus == 3;
    if (hausArt == 1 || (gemeinsam && hdBewohner))
        return basis + (hdBewohner ? QStringLiteral(" and not ") : QStringLiteral(" and ")) + eigenanteil + ordnung;
    if (gemeinsam)
        return basis + ordnung;
    // There is no join here, so accounts without an EIGENTUEMER row keep their lines.
    return QStringLiteral("select * from HDDETAIL where ONR = :ONR and KNR = :KNR order by ART, USCHL_BEZ");
}

} // namespace kovaro
