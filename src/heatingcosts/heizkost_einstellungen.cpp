// The settings of a house's heating-cost dialog: its fixed lists, presets, the close that stores
// them and the recipients of the heating statement run.
#include "heatingcosts/heizkost_einstellungen.h"

#include "bookkeeping/dm_2.h"
#include "foundation/db/query.h"
#include "foundation/db/unit_of_work.h"
#include "foundation/haus_kontext.h"
#include "foundation/share_columns.h"
#include "heatingcosts/heizkosten_verteilung.h"
#include "statements/abr_schluessel.h"

namespace kovaro::heating {

using db::Query;

namespace {

// The order matters: the first ten fuels stand at the same positions as in kHeizwertTexte and
// kHeizwertVorgaben. Erdwärme comes last because it has no heating value, so a new fuel with one
// must go before it, in all three lists.
const QStringList kHeizBrennstoffe = {
    QStringLiteral("Heizöl"),     QStringLiteral("Stadtgas"),      QStringLiteral("Erdgas L"), QStringLiteral("Erdgas H"),
    QStringLiteral("Brechkoks"),  QStringLiteral("Pellets"),       QStringLiteral("Strom"),    QStringLiteral("Propangas"),
    QStringLiteral("Flüssiggas"), QStringLiteral("Hackschnitzel"), QStringLiteral("Erdwärme")};

// Runs parallel to kHeizwertVorgaben: the figure in the text at an index is the number stored
// there, for example index 3, "Erdgas H 10,5 kWh/m³", and 10.5. Strom shows no figure; its value
// is 1.0.
const QStringList kHeizwertTexte = {
    QStringLiteral("Heizöl 10 kWh/l"),        QStringLiteral("Stadtgas 4,5 kWh/m³"),
    QStringLiteral("Erdgas L 9 kWh/m³"),      QStringLiteral("Erdgas H 10,5 kWh/m³"),
    QStringLiteral("Brechkoks 8 kWh/kg"),     QStringLiteral("Pellets 4,9 kWh/kg"),
    QStringLiteral("Strom"),                  QStringLiteral("Propangas 12,9 kWh/kg"),
    QStringLiteral("Flüssiggas 12,9 kWh/kg"), QStringLiteral("Hackschnitzel 4 kWh/kg")};

constexpr double kHeizwertVorgaben[] = {10.0, 4.5, 9.0, 10.5, 8.0, 4.9, 1.0, 12.9, 12.9, 4.0};

// The codes are not in ascending order, so they have to be searched and can't be used as
// positions. The wording counts too: ExtBrennstoffEinheit cuts the unit out of the text after "in
// ".
const std::vector<ExtBrennstoff> kExtBrennstoffe = {
    {11, "Öl in Liter"},
    {12, "Öl in KG"},
    {19, "Öl laut Uhr"},
    {22, "Koks in KG"},
    {33, "Leichtes Erdgas in m³"},
    {34, "Leichtes Erdgas in kWh"},
    {35, "Leichtes Erdgas in MWh"},
    {36, "Leichtes Erdgas in GJ"},
    {44, "Fernwärme in kWh"},
    {45, "Fernwärme in MWh"},
    {46, "Fernwärme in GJ"},
    {47, "Fernwärme in Tonnen"},
    {51, "Flüssiggas in Liter"},
    {52, "Flüssiggas in KG"},
    {53, "Flüssiggas in m³"},
    {64, "Strom in kWh"},
    {65, "Strom in MWh"},
    {73, "Kokereigas in m³"},
    {74, "Kokereigas in kWh"},
    {75, "Kokereigas in MWh"},
    {76, "Kokereigas in GJ"},
    {83, "Stadtgas in m³"},
    {84, "Stadtgas in kWh"},
    {85, "Stadtgas in MWh"},
    {86, "Stadtgas in GJ"},
    {93, "Schweres Erdgas in m³"},
    {94, "Schweres Erdgas in kWh"},
    {95, "Schweres Erdgas in MWh"},
    {96, "Schweres Erdgas in GJ"},
    {23, "Pellets in kg"},
    {24, "Pellets in Tonnen"},
    {97, "Holz in Ster"},
    {100, "Erdwärme"},
};

/// The select list of the recipients query between the person columns and the key columns.
const QString kHeizEmpfaengerMitte =
    QStringLiteral("wohnung.enr, anteile.HEIZK, H1, H2, H3, H4, H5, ZF1, ZF2, ZF3, ZF4, ZF5, HeizkWhg, ");

} // namespace

// Builds the key-share columns for HeizEmpfaengerSql from slots 1 to 5 of the house's keys. A slot
// for which festeSpalte finds no column is left out, so the list can be shorter than five.
QString HeizEmpfaengerSpalten(const HeizHaus& h)
{
    const HeizSlots plaetze = HeizSchluessel(h);
    QStringList spalten;
    for (size_t n = 1; n <= 5; ++n)
        if (const QString* s = festeSpalte("S", plaetze[n]))
            spalten << QStringLiteral("abranteile.") + *s;
    // Several slots may hold the same key, which would select its column more than once; the first
    // occurrence stays and keeps its place.
    spalten.removeDuplicates();
    return spalten.join(QStringLiteral(", "));
}

const QStringList& Brennstoffe()
{
    return kHeizBrennstoffe;
}

const QStringList& HeizwertTexte()
{
    return kHeizwertTexte;
}

// Gives no value for an index outside the table. That covers -1 for no selection as well as 10,
// Erdwärme, which is in the fuel list but has no heating value.
std::optional<double> HeizwertVorgabe(int index)
{
    if (index < 0 || index >= int(std::size(kHeizwertVorgaben)))
        return std::nullopt;
    return kHeizwertVorgaben[index];
}

const std::vector<ExtBrennstoff>& ExtBrennstoffe()
{
    return kExtBrennstoffe;
}

// Turns a stored code into its position in kExtBrennstoffe, for example 23 into 29. An unknown
// code gives -1, which must not be used as a position.
int ExtBrennstoffIndex(std::optional<int> code)
{
    // Null and 0 both count as not chosen yet and become 11, "Öl in Liter". Because null takes
    // that branch, the code is dereferenced only when it holds a value.
    const int c = code.value_or(0) == 0 ? 11 : *code;
    for (size_t i = 0; i < kExtBrennstoffe.size(); ++i)
        if (kExtBrennstoffe[i].code == c)
            return int(i);
    return -1;
}

// Takes what follows the first "in ": "Fernwärme in MWh" gives "MWh". Texts without it, such as
// "Öl laut Uhr" or "Erdwärme", give "Liter".
QString ExtBrennstoffEinheit(const QString& text)
{
    const qsizetype pos = text.indexOf(QStringLiteral("in "));
    return pos < 0 ? QStringLiteral("Liter") : text.mid(pos + 3);
}

// With a tank the list is Liter, cbm, kg, MWh; for other supplies kWh stands before MWh. The first
// entry doubles as the fallback of EinheitNachUpdate, so moving it changes that default.
QStringList EinheitenListe(Versorgung v)
{
    QStringList l = {QStringLiteral("Liter"), QStringLiteral("cbm"), QStringLiteral("kg")};
    if (v != Versorgung::MitTank)
        l << QStringLiteral("kWh");
    l << QStringLiteral("MWh");
    return l;
}

bool IstKwh(const QString& einheit)
{
    return einheit.trimmed().compare(QStringLiteral("KWH"), Qt::CaseInsensitive) == 0;
}

// Refuses kWh and MWh for a house with a tank, unless the fuel is exactly "Erdwärme". Case and
// outer blanks in the unit don't matter, so " mwh" is refused as well.
bool EinheitAbgelehnt(const QString& einheit, Versorgung v, const QString& brennstoff)
{
    const bool energie = IstKwh(einheit) || einheit.trimmed().compare(QStringLiteral("MWH"), Qt::CaseInsensitive) == 0;
    return energie && v == Versorgung::MitTank && brennstoff != QStringLiteral("Erdwärme");
}

// Replaces a unit that doesn't fit the supply by the first list entry, Liter: with a tank, "kWh"
// becomes "Liter" and "kg" stays.
QString EinheitNachUpdate(const QString& einheit, Versorgung v)
{
    const QStringList liste = EinheitenListe(v);
    // MWh needs a test of its own, since EinheitenListe offers it with a tank too and the
    // contains() check below would let it through.
    const bool mwhMitTank =
        v == Versorgung::MitTank && einheit.trimmed().compare(QStringLiteral("MWH"), Qt::CaseInsensitive) == 0;
    // contains() compares exactly, so a unit in other spelling or with blanks also falls back to
    // the first entry.
    if (!liste.contains(einheit) || mwhMitTank)
        return liste.first();
    return einheit;
}

// Occupants' keys count from 1 and owners' keys from 50, so key 55 is index 5 for owners and key 6
// is index 5 for occupants. SchluesselAusIndex is the inverse and must use the same bases; neither
// checks the range.
int SchluesselIndex(int nr, bool bewohner)
{
    return nr - (bewohner ? 1 : 50);
}

int SchluesselAusIndex(int index, bool bewohner)
{
    return index + (bewohner ? 1 : 50);
}

// Records which settings of the house are still null, so that SetzeHeizVorgaben fills only those
// and leaves stored values alone. A house that isn't found returns the defaults of HeizVorgaben.
HeizVorgaben LadeHeizVorgaben(db::Connection& conn, int onr)
{
    HeizVorgaben v;
    Query q(conn, QStringLiteral("select HEIZEXTERN, EXTHEIZART, BRENNSTOFFART, BUSCHL1, KWUSCHL, WWFEST, HEIZBRENNKPROZ "
                                 "from OBJEKTE where ONR=:IONR"));
    if (!q.bind("IONR", onr).execFirst())
        return v;
    v.extern_ = q.asString(QStringLiteral("HEIZEXTERN")).trimmed() == u"J";
    if (!q.isNull(QStringLiteral("EXTHEIZART")))
        v.extHeizArt = int(q.asInt(QStringLiteral("EXTHEIZART")));
    v.brennstoffArt = int(q.asInt(QStringLiteral("BRENNSTOFFART")));
    v.schluesselLeer = q.isNull(QStringLiteral("BUSCHL1"));
    v.kaltWasserLeer = q.isNull(QStringLiteral("KWUSCHL"));
    // The two percentages are preset as a pair, so one null is enough to replace both.
    v.prozentLeer = q.isNull(QStringLiteral("WWFEST")) || q.isNull(QStringLiteral("HEIZBRENNKPROZ"));
    q.close();
    // The accounts are searched only when the first key is null, because the own keys serve no
    // other preset. Reserve accounts (RLPOS of 0 or more) and keys outside 50 to 99 don't count.
    if (v.schluesselLeer) {
        Query k(conn, QStringLiteral("select IHEIZEXT, KUSCHLNR1 from KONTEN where ONR=:IONR and KKLASSE=1 and KKSTNR=2 "
                                     "and KUSCHLNR1 between 50 and 99 and coalesce(RLPOS, -1) < 0 order by KNR"));
        for (k.bind("IONR", onr).exec(); k.next();) {
            const int nr = int(k.asInt(QStringLiteral("KUSCHLNR1")));
            // IHEIZEXT 30 marks the warm-water account, and any other value, null included, counts
            // as heating. The lowest account number wins in each group: keys 51, 58 (with 30) and
            // 52 in account order give heating 51 and warm water 58.
            if (k.asInt(QStringLiteral("IHEIZEXT"), -1) == 30) {
                if (v.eigWwSchluessel < 0)
                    v.eigWwSchluessel = nr;
            } else if (v.eigHeizSchluessel < 0) {
                v.eigHeizSchluessel = nr;
            }
        }
    }
    return v;
}

// Changes the house in memory only; SpeichereHeizAbschluss does the storing. The three flags work
// independently, so a house lacking only its cold-water key gets just that one.
void SetzeHeizVorgaben(HeizHaus& h, const HeizVorgaben& v)
{
    const bool bew = h.bewohnerSeite();
    if (v.schluesselLeer && bew) {
        h.buschl1 = 1;
        h.buschl2 = 7;
        h.wuschl1 = 1;
        h.wuschl2 = 5;
    } else if (v.schluesselLeer) {
        // The owners' keys 56 and 57 of old charts are parking spaces or nothing: the house's own
        // heating and warm-water keys say what its heating is shared by.
        const int heiz = v.eigHeizSchluessel > 0 ? v.eigHeizSchluessel : 50;
        h.buschl1 = heiz;
        h.buschl2 = heiz;
        h.wuschl1 = heiz;
        // Without a warm-water key of its own the house uses its heating key here as well: heating
        // 52 and no warm water sets all four keys to 52, and neither sets all four to 50.
        h.wuschl2 = v.eigWwSchluessel > 0 ? v.eigWwSchluessel : heiz;
    }
    if (v.kaltWasserLeer)
        h.kwuschl = bew ? 6 : 55;
    // The two shares add up to 100 percent.
    if (v.prozentLeer) {
        h.heizBrennKProz = 82;
        h.wwFest = 18;
    }
}

// Ranks the accounts: one already marked BHEIZ, then IHEIZEXT 10, then KKSTNR 2, then any other;
// the lowest number wins within a rank. A null RLPOS counts as no reserve. Gives no value if the
// house has no such account.
std::optional<int> VorschlagBrennstoffKonto(db::Connection& conn, int onr)
{
    // Reserve accounts are expense accounts too and come first by number; they never hold fuel.
    Query q(conn, QStringLiteral("select first 1 KNR from KONTEN where ONR=:IONR and KKLASSE=1 and coalesce(RLPOS, -1) < 0 "
                                 "order by iif(BHEIZ='J', 0, iif(IHEIZEXT=10, 1, iif(KKSTNR=2, 2, 3))), KNR"));
    if (q.bind("IONR", onr).execFirst())
        return int(q.asInt(QStringLiteral("KNR")));
    return std::nullopt;
}

// Preselects the stored fuel account, or the suggested one if the list lacks it.
BrennstoffKonten LadeBrennstoffKonten(db::Connection& conn, TDM_2& dm2, int onr, int brennKostKto)
{
    BrennstoffKonten k;
    dm2.FillKontenListByFilter(3, brennKostKto, onr, k.texte, &k.knrs);
    int index = int(k.knrs.indexOf(brennKostKto));
    if (index < 0)
        if (const std::optional<int> vorschlag = VorschlagBrennstoffKonto(conn, onr))
            index = int(k.knrs.indexOf(*vorschlag));
    // If the suggestion isn't listed either, the first entry is selected. An empty list also gives
    // 0, so check that there are entries before using the index.
    k.index = std::max(0, index);
    return k;
}

// Stores the dialog's state. It works on a copy, so the caller's house keeps its own unit and fuel
// account even where other values are written.
void SpeichereHeizAbschluss(db::Connection& conn, const HeizHaus& h, const HeizAbschluss& a)
{
    HeizHaus zeile = h;
    if (a.extern_) {
        // The firm's unit; the fuel account of the internal statement stays as stored.
        if (a.extHeizArt)
            zeile.heizEinh = a.extEinheit;
        // The house is saved with its fuel account, so the stored one is read back first;
        // otherwise the account held in the dialog's data would replace it.
        Query alt(conn, QStringLiteral("select BRENNKOSTKTO from OBJEKTE where ONR=:IONR"));
        if (alt.bind("IONR", h.onr).execFirst())
            zeile.brennKostKto = int(alt.asInt(QStringLiteral("BRENNKOSTKTO")));
    } else if (a.brennKostKto) {
        zeile.brennKostKto = *a.brennKostKto;
    }
    SpeichereHeizHaus(conn, zeile);

    Query(conn, QStringLiteral("update OBJEKTE set HEIZEXTERN=:EXTERN where ONR=:IONR"))
        .bind("EXTERN", a.extern_ ? "J" : "N")
        .bind("IONR", h.onr)
        .exec();
    if (h.versorgung != Versorgung::Fernwaerme) // district heating shows no fuel list
        Query(conn, QStringLiteral("update OBJEKTE set BRENNSTOFFART=:ART where ONR=:IONR"))
            .bind("ART", a.brennstoffArt)
            .bind("IONR", h.onr)
            .exec();
    // Written for internal statements too if a code is given; without one the stored code stays.
    if (a.extHeizArt)
        Query(conn, QStringLiteral("update OBJEKTE set EXTHEIZART=:CODE where ONR=:IONR"))
            .bind("CODE", *a.extHeizArt)
            .bind("IONR", h.onr)
            .exec();

    // Only an internal statement with a chosen account moves the fuel mark in KONTEN.
    if (a.extern_ || !a.brennKostKto)
        return;
    BrennstoffKontoSetzen(conn, h.onr, *a.brennKostKto);
}

// Moves the fuel mark BHEIZ to the given account. The previous account loses only the mark and
// keeps its other columns.
void BrennstoffKontoSetzen(db::Connection& conn, int onr, int knr)
{
    int alterKnr = -1;
    {
        Query alt(conn, QStringLiteral("select first 1 KNR from KONTEN where ONR=:IONR and BHEIZ='J' order by KNR"));
        if (alt.bind("IONR", onr).execFirst())
            alterKnr = int(alt.asInt(QStringLiteral("KNR")));
    }
    // -1 means that no account was marked. If the mark is already on the right account, clearing
    // is skipped, but the update below still runs and resets its columns.
    if (alterKnr >= 0 && alterKnr != knr)
        Query(conn, QStringLiteral("update KONTEN set BHEIZ='N' where ONR=:IONR and KNR=:IKNR"))
            .bind("IONR", onr)
            .bind("IKNR", alterKnr)
            .exec();
    // The fuel account gives up its own allocation keys. With KKSTNR 3 and key -1 it also drops
    // out of the search for own keys in LadeHeizVorgaben.
    Query(conn, QStringLiteral("update KONTEN set BHEIZ='J', KKSTNR=3, IHEIZK=0, KUSCHLNR1=-1, KUSCHLNR2=-1 "
                               "where ONR=:IONR and KNR=:IKNR"))
        .bind("IONR", onr)
        .bind("IKNR", knr)
        .exec();
}

// Both variants rename their person columns to the same names and take the same parameters, so
// readers needn't know the side; a column added to one belongs in the other. The fixed middle part
// ends in a comma, so schluesselSpalten must name at least one column. The inner joins drop
// accounts without a row in abranteile for the run :PID.
QString HeizEmpfaengerSql(bool bewohner, const QString& schluesselSpalten)
{
    if (bewohner)
        return QStringLiteral("select konten.ONR,konten.KNR,KBEZ,KNRSTR,IHRABRVON,IHRABRBIS,"
                              "BMWSTAUSW as MWSTAUSW, BMWSTSATZ as MWSTSATZ,"
                              "BName as Name, BName2 as Name2, BAnrede as Anrede, BAnrede2 as Anrede2,"
                              "BVName as VName, BVName2 as VName2, BStr as Str, BPlzOrt as PLZOrt, BBriefAn as BriefAn,"
                              "BBriefAn2 as BriefAn2, BTitel as Titel, BTitel2 as Titel2, EBez, Art,") +
               kHeizEmpfaengerMitte + schluesselSpalten +
               QStringLiteral(" from konten,bewohner,wohnung,anteile,abranteile"
                              " where konten.ONR=:IONR and KABRECHNEN=2"
                              " and konten.KNR>=:KNRVON and konten.KNR<=:KNRBIS"
                              " and abranteile.id=:PID"
                              " and konten.ONR=bewohner.onr and konten.knr=bewohner.knr"
                              " and konten.ONR=wohnung.onr and konten.enr=wohnung.enr"
                              " and konten.ONR=abranteile.onr and konten.knr=abranteile.knr"
                              " and konten.ONR=anteile.onr and konten.knr=anteile.knr"
                              " order by konten.ONR,konten.KNR");
    // Owners need one more join, through EIGNR to eigadr; an owner without a row there doesn't
    // appear.
    return QStringLiteral("select konten.ONR,konten.KNR,KBEZ,KNRSTR,IHRABRVON,IHRABRBIS,"
                          "EMWSTAUSW as MWSTAUSW, EMWSTSATZ as MWSTSATZ,"
                          "EName as Name, EName2 as Name2, EAnrede as Anrede, EAnrede2 as Anrede2,"
                          "EVName as VName, EVName2 as VName2, EStr as Str, EPlzOrt as PLZOrt, EBriefAn as BriefAn,"
                          "EBriefAn2 as BriefAn2, ETitel as Titel, ETitel2 as Titel2, EBez, Art,") +
           kHeizEmpfaengerMitte + schluesselSpalten +
           QStringLiteral(" from konten,eigentuemer,wohnung,anteile,abranteile,eigadr"
                          " where konten.ONR=:IONR and KABRECHNEN=2"
                          " and konten.KNR>=:KNRVON and konten.KNR<=:KNRBIS"
                          " and abranteile.id=:PID"
                          " and konten.ONR=eigentuemer.onr and konten.knr=eigentuemer.knr"
                          " and konten.ONR=wohnung.onr and konten.enr=wohnung.enr"
                          " and konten.ONR=abranteile.onr and konten.knr=abranteile.knr"
                          " and konten.ONR=anteile.onr and konten.knr=anteile.knr"
                          " and eigentuemer.EIGNR=eigadr.EIGNR"
                          " order by konten.ONR,konten.KNR");
}

// Reads the recipients once, in account order, so later lookups by empfaenger() need no query. The
// run's rows in abranteile must exist by then, or the list stays empty.
HeizEmpfaengerListe::HeizEmpfaengerListe(db::Connection& conn, const HeizHaus& h, int runId)
{
    const bool bew = h.bewohnerSeite();
    Query q(conn, HeizEmpfaengerSql(bew, HeizEmpfaengerSpalten(h)));
    // The account number tells the side: occupants lie between 100100 and 199900, owners between
    // 200100 and 299900.
    q.bind("IONR", h.onr).bind("KNRVON", bew ? 100100 : 200100).bind("KNRBIS", bew ? 199900 : 299900);
    q.bind("PID", runId).exec();
    while (q.next()) {
        AbrAusgabeZeile z;
        z.knr = int(q.asInt(QStringLiteral("KNR")));
        z.knrStr = q.asString(QStringLiteral("KNRSTR")).trimmed();
        z.kbez = q.asString(QStringLiteral("KBEZ")).trimmed();
        z.name = q.asString(QStringLiteral("NAME")).trimmed();
        z.vname = q.asString(QStringLiteral("VNAME")).trimmed();
        z.ihrAbrVon = q.asDate(QStringLiteral("IHRABRVON"));
        z.ihrAbrBis = q.asDate(QStringLiteral("IHRABRBIS"));
        m_zeilen.push_back(z);
    }
}

std::optional<AbrAusgabeZeile> HeizEmpfaengerListe::empfaenger(int knr)
{
    for (const AbrAusgabeZeile& z : m_zeilen)
        if (z.knr == knr)
            return z;
    return std::nullopt;
}

// Computes the key totals with the run's recipients temporarily set from KABRECHNEN 2 to 1, then
// sets them back. Both changes lie in one unit of work, committed only after the reset.
AbrSchluessel HeizLaufSchluessel(db::Connection& conn, const AbrUmgebung& u, const QDate& hkBis)
{
    const int onr = u.onr();
    AbrSchluessel s = LadeUmlageschluessel(conn, onr, false);
    MarkiereBenutzteUmlageschluessel(conn, onr, s);
    db::UnitOfWork einheit(conn);
    // The numbers are collected before the first update. Once set to 1, the recipients could no
    // longer be told from accounts that had 1 before, and the reset would catch those too.
    std::vector<int> empfaenger;
    {
        Query q(conn, QStringLiteral("select KNR from konten where ONR=:IONR and KABRECHNEN=2"));
        q.bind("IONR", onr);
        for (q.exec(); q.next();)
            empfaenger.push_back(int(q.asInt(QStringLiteral("KNR"))));
    }
    Query setze(conn, QStringLiteral("update konten set KABRECHNEN=:K where ONR=:IONR and KNR=:IKNR"));
    for (int knr : empfaenger)
        setze.bind("K", 1).bind("IONR", onr).bind("IKNR", knr).exec();
    // Has to run between the two loops, while the recipients carry 1.
    CalcSchluesselTotals(conn, u, s, hkBis);
    for (int knr : empfaenger)
        setze.bind("K", 2).bind("IONR", onr).bind("IKNR", knr).exec();
    einheit.commit();
    return s;
}

// Lists the house's accounts of one IHEIZK kind with their gross cost, in account order; the
// result is empty if there are none.
std::vector<HeizKontoZeile> HeizKontenZeilen(db::Connection& conn, int onr, int iheizk)
{
    std::vector<HeizKontoZeile> zeilen;
    Query q(conn, QStringLiteral("select ONR, KNRSTR, KBEZ, KWERTBRUTTO from konten where ONR=:IONR and IHeizK=:IART "
                                 "order by KNR"));
    q.bind("IONR", onr).bind("IART", iheizk);
    for (q.exec(); q.next();)
        zeilen.push_back({int(q.asInt(QStringLiteral("ONR"))), q.asString(QStringLiteral("KNRSTR")).trimmed(),
                          q.asString(QStringLiteral("KBEZ")).trimmed(), q.asDouble(QStringLiteral("KWERTBRUTTO"))});
    return zeilen;
}

// Removes the run's shares. HeizEmpfaengerSql joins on them, so afterwards the run has no
// recipients; print or export before calling this.
void LoescheHeizLauf(db::Connection& conn, int runId)
{
    db::UnitOfWork einheit(conn);
    Query(conn, QStringLiteral("delete from abranteile where ID=:PID")).bind("PID", runId).exec();
    einheit.commit();
}

// Each sentence on one line: the message box wraps it to its own width.
QString keineKaltwasserkostenMeldung()
{
    return QStringLiteral("Keine Kaltwasserkosten gebucht. Ausdruck nicht möglich. Im Register Verwaltung - Konten können "
                          "Konten für Kaltwasser in der Auswahl \"Interne Heizkostenabrechnung\" definiert werden.");
}

QString keinWaehrungssymbolMeldung()
{
    return QStringLiteral("Bevor Sie das Heizkostenmodul verwenden können, geben Sie bitte unter: Stammdaten - "
                          "Voreinstellungen - Währung, ein Währungssymbol ein.");
}

} // namespace kovaro::heating
