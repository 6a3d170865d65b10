/*
 * Maintains the accounts of a house or of a template: decides by tree node and class what may be
 * created, changed or deleted, and carries out the writes. The refusal functions return the
 * message to show, and an empty string means the action is allowed. The writes of a single account
 * pick KONTEN or STAMMKTO by the vorlage flag and leave the commit to the caller.
 * ImportiereVorlage and SpeichereAlsVorlage copy whole charts between the two tables, end their
 * own units of work and borrow the shared key table in Vars meanwhile.
 */
#include "bookkeeping/konten_pflege.h"

#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/db/zeilensperre.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"

namespace kovaro::KontenPflege {

using db::DbValue;
using db::Query;

namespace {

QString kontenTabelle(bool vorlage)
{
    return vorlage ? QStringLiteral("STAMMKTO") : QStringLiteral("KONTEN");
}

// The balance columns that a copied account must not bring along; both chart copies set them to
// zero before writing the row.
const QStringList kSalden = {QStringLiteral("KBRUTTO"), QStringLiteral("OPBETRAG"), QStringLiteral("KWBRUTTO"),
                             QStringLiteral("KWBRUTTOALT"), QStringLiteral("KBRUTTOWJ")};

/// Every column of the current row of `q` (a `select *` over an account table).
DatensatzKopie kopieAus(const Query& q)
{
    DatensatzKopie k;
    for (int i = 0; i < q.columnCount(); ++i)
        k.set(q.columnName(i), q.value(i));
    return k;
}

/// The shared key table belongs to the current house; routines that work on another house load that
/// house's keys and put the current house's back when they end, whatever way they end.
class SchluesselDesHauses
{
public:
    explicit SchluesselDesHauses(int onr) { Vars->LoadUmlageschluessel(onr, false); }
    ~SchluesselDesHauses()
    {
        // Destructors are noexcept by default, so an exception leaving this one would end the
        // program even when no other error is under way.
        try {
            Vars->LoadUmlageschluessel(Vars->AktObjekt, false);
        } catch (...) {
            // The error that ended the routine is the one the user must see.
        }
    }
    SchluesselDesHauses(const SchluesselDesHauses&) = delete;
    SchluesselDesHauses& operator=(const SchluesselDesHauses&) = delete;
};

/// Takes over key `nr` of the template into the house: into the shared key table and the house's row.
void schreibeVorlagenSchluessel(db::Connection& conn, int mkrnr, int onr, int nr)
{
    // Keys up to 49 are kept in BUSCHLU and higher ones in EUSCHLU. The number also indexes
    // Vars->Schluessel without a check here, so the caller has to keep it within 1 to 99.
    const QString tab = nr <= 49 ? QStringLiteral("BUSCHLU") : QStringLiteral("EUSCHLU");
    Query vorlage(conn, QStringLiteral("select BEZ, EINHEIT, WEG, ART, ZAEHLER, ZSUMME from %1 where MKRNR=:MKRNR and NR=:NR").arg(tab));
    vorlage.bind("MKRNR", mkrnr).bind("NR", nr);
    // Without a template row the slot stays "Frei", and the next imported account with the same
    // key tries again.
    if (!vorlage.execFirst())
        return;
    AllocationKeySlot& s = Vars->Schluessel[size_t(nr)];
    s.Nr = nr;
    s.Bez = vorlage.asString(QStringLiteral("BEZ")).left(15);
    s.Einheit = vorlage.asString(QStringLiteral("EINHEIT")).left(5);
    s.Weg = vorlage.asString(QStringLiteral("WEG")).trimmed() == u"J";
    s.Art = int(vorlage.asInt(QStringLiteral("ART")));
    s.Zaehler = vorlage.asString(QStringLiteral("ZAEHLER")).trimmed() == u"J";
    s.ZSumme = int(vorlage.asInt(QStringLiteral("ZSUMME")));
    // The house row gets these two values as the template stores them, because the bool in the
    // slot only tells "J" from everything else. They are taken before the query is closed.
    const DbValue weg = vorlage.value(QStringLiteral("WEG"));
    const DbValue zaehler = vorlage.value(QStringLiteral("ZAEHLER"));
    vorlage.close();
    Query haus(conn, QStringLiteral("update %1 set BEZ=:BEZ, EINHEIT=:EINHEIT, WEG=:WEG, ART=:ART, ZAEHLER=:ZAEHLER, ZSUMME=:ZSUMME "
                                    "where ONR=:ONR and NR=:NR")
                         .arg(tab));
    haus.bind("BEZ", s.Bez).bind("EINHEIT", s.Einheit).bind("WEG", weg).bind("ART", s.Art).bind("ZAEHLER", zaehler);
    haus.bind("ZSUMME", s.ZSumme).bind("ONR", onr).bind("NR", nr).exec();
}

} // namespace

const QList<int>& ReservierteNummern()
{
    // Built once on the first call and then handed out by reference. The loop steps by 10, so
    // 60000, 60010 and so on up to 60190 are reserved while a number in between, such as 60005, is
    // not.
    static const QList<int> nummern = [] {
        QList<int> n;
        for (int k = 60000; k <= 60190; k += 10)
            n << k;
        n << 98000 << 99990;
        return n;
    }();
    return nummern;
}

QString ReserviertMeldung()
{
    QString liste;
    for (int n : ReservierteNummern())
        liste += QString::number(n) + u'\n';
    return QStringLiteral("Die Kontonummern: \n") + liste +
           QStringLiteral("sind für die Vorauszahlungspositionen der Bewohner/Eigentümer bzw. für Saldenvortrag und Verrechnen "
                          "reserviert.\nBitte eine andere Kontonummer eingeben.");
}

bool NummerVorhanden(db::Connection& conn, bool vorlage, int onr, int knr)
{
    // Accounts of ONR 0 count for every house, so a number used there is reported as taken even if
    // the house itself has no such account.
    Query q(conn, QStringLiteral("select count(KNR) as anz from %1 where (ONr=:ONR or ONR=0) and KNr=:KNR").arg(kontenTabelle(vorlage)));
    q.bind("ONR", onr).bind("KNR", knr);
    return q.execFirst() && q.asInt(QStringLiteral("ANZ")) > 0;
}

int AnzahlBuchungen(db::Connection& conn, int onr, int knr)
{
    // House and number must match on the same side of the posting. A posting with the account on
    // both sides is one row and counts once.
    Query q(conn, QStringLiteral("select Count(BNR) as ANZ from buchung where (ONRSOLL=:ONR and KSOLL=:KNR) or "
                                 "(ONRHABEN=:ONR and KHABEN=:KNR)"));
    q.bind("ONR", onr).bind("KNR", knr);
    return q.execFirst() ? int(q.asInt(QStringLiteral("ANZ"))) : 0;
}

// The node is recognised by its exact text, which must stay the same as in KontoAuswahl::Baum. The
// class is a single value even where the node lists a range: "Rücklagen (P) /Sonst." shows classes
// 24 to 30, but a new account there gets 24.
int NeuKlasse(const QString& knoten)
{
    if (knoten == u"Sachkonten" || knoten == u"Betriebsausgaben")
        return 1;
    if (knoten == u"Einnahmen")
        return 19;
    if (knoten == u"Bestandskonten")
        return 20;
    if (knoten == u"Rücklagen (P) /Sonst.")
        return 24;
    if (knoten == u"Debitoren")
        return 60;
    if (knoten == u"Sonstige")
        return 64;
    return 0;
}

QString NeuSperre(const QString& knoten)
{
    if (knoten == u"Banken/Kassen")
        return QStringLiteral("Banken/Kassen können hier nicht neu angelegt werden. Unter Haus-Daten-Bankkonten können Sie dem Haus "
                              "neue Bankkonten zuordnen. Diese Bankkonten werden hier aufgelistet.");
    if (knoten == u"Rücklagen (A)")
        return QStringLiteral("Rücklagen-Bestandskonten können hier nicht neu angelegt werden. Im Register Verwaltung - Konten "
                              "-Rücklagekonten können Sie neue Rücklagekonten für ein WEG-Haus anlegen.");
    if (knoten == u"Bewohner" || knoten == u"Eigentümer")
        return QStringLiteral("Bewohner/Eigentümer können hier nicht neu angelegt werden. Sie werden automatisch bei Neuanlage "
                              "einer Wohnung angelegt.");
    return QString();
}

// Works in two stages: the class picks the reason, then the common ending with the DATEV question
// is added. The early return in between keeps the ending off a permitted class, so 19 or 24 yields
// an empty string, which callers read as permission.
QString AendernSperre(int klasse)
{
    QString grund;
    if (klasse >= 10 && klasse <= 18)
        grund = QStringLiteral("VZ-Positionen für Bewohner/Eigentümer werden unter Haus-Daten-Zahlungen automatisch angelegt");
    else if (klasse == 20)
        grund = QStringLiteral("Banken werden unter Haus-Daten-Bankkonten zugeordnet");
    else if (klasse == 22)
        grund = QStringLiteral("Rücklagekonten (Festgelder/Sparbuch) werden im Register Verwaltung - Konten -Rücklagekonten bearbeitet");
    else if (klasse == 30)
        grund = QStringLiteral("Saldovortrag und Verrechnungskonten wurden automatisch angelegt");
    else if (klasse == 60 || klasse == 62)
        grund = QStringLiteral("Bewohner/Eigentümer Konten werden aut. bei der Neuanlage einer Wohnung angelegt");
    else if (klasse == 71)
        grund = QStringLiteral("Lieferanten werden unter Stammdaten-Lieferanten bearbeitet");
    if (grund.isEmpty())
        return grund;
    return grund + QStringLiteral("\nund können hier nicht geändert werden.\n\nMöchten Sie anschliessend dem Konto ein DATEV-Konto zuordnen?");
}

QString LoeschenSperre(int klasse)
{
    if (klasse >= 10 && klasse <= 18)
        return QStringLiteral("Bewohner/Eigentümer VZ können hier nicht gelöscht werden. Sie können die Zahlungsart in "
                              "Haus-Daten-Zahlungen löschen.");
    if (klasse == 20)
        return QStringLiteral("Banken/Kassen können hier nicht gelöscht werden. Unter Haus-Daten-Bankkonten können Sie die Zuordnung "
                              "aufheben.");
    if (klasse == 60 || klasse == 62)
        return QStringLiteral("Bewohner/Eigentümer können hier nicht gelöscht werden. Sie werden automatisch gelöscht, wenn Sie eine "
                              "Wohnung löschen.");
    if (klasse == 71)
        return QStringLiteral("Kreditoren können hier nicht gelöscht werden. Löschen Sie bitte Kreditoren unter Register Verwaltung -> "
                              "Gruppe Adressen -> Schalter Lieferanten.");
    if (klasse == 30)
        return QStringLiteral("Das Saldovortragskonto/Verrechnungskonto kann nicht gelöscht werden!");
    return QString();
}

void KontoSchreiben(db::Connection& conn, bool vorlage, const DatensatzKopie& zeile, std::optional<std::pair<int, int>> alterSchluessel)
{
    // Without an old key the row is new and goes in with all its fields, so the balances in
    // `zeile` are written too.
    if (!alterSchluessel) {
        zeile.Post(conn, kontenTabelle(vorlage));
        return;
    }
    // Only what the editor changes: the balances in the row were read with the list, and postings
    // written since then keep theirs.
    static const QStringList editiert = {
        QStringLiteral("KNR"),         QStringLiteral("KBEZ"),        QStringLiteral("KKLASSE"),     QStringLiteral("KBEW"),
        QStringLiteral("EA"),          QStringLiteral("KKSTNR"),      QStringLiteral("KUSCHLNR1"),   QStringLiteral("KUSCHLNR2"),
        QStringLiteral("KUSCHLPROZ1"), QStringLiteral("KUSCHLPROZ2"), QStringLiteral("KVERTEILUNG"), QStringLiteral("IFREI1"),
        QStringLiteral("USTVOR"),      QStringLiteral("BFREI1"),      QStringLiteral("IHEIZK"),      QStringLiteral("IHEIZEXT"),
        QStringLiteral("DATEVKNR"),    QStringLiteral("BKART"),       QStringLiteral("BKBEMERKUNG"), QStringLiteral("BUTEXT1"),
        QStringLiteral("BUTEXT2"),     QStringLiteral("BUTEXT3"),     QStringLiteral("BUTEXT4"),     QStringLiteral("BUTEXT5")};
    // Parameters are named after the field's position in `zeile`, and `index` remembers the
    // positions used so that the bind loop meets the same names. With the fields ONR, KNR, KBEZ
    // the statement sets KNR from P1 and KBEZ from P2; ONR is not an editable column and is passed
    // over, so an update cannot move an account to another house.
    QStringList setzen;
    QList<int> index;
    for (qsizetype i = 0; i < zeile.fields().size(); ++i) {
        if (!editiert.contains(zeile.fields()[i]))
            continue;
        setzen << db::quoteIdentifier(zeile.fields()[i]) + QStringLiteral("=:P%1").arg(i);
        index << int(i);
    }
    // The row is found by its old key because KNR is itself among the editable columns: changing
    // 4100 to 4200 sets KNR to 4200 where KNR is still 4100.
    Query q(conn, QStringLiteral("update %1 set %2 where ONR=:ALTONR and KNR=:ALTKNR").arg(kontenTabelle(vorlage), setzen.join(u',')));
    for (int i : index)
        q.bind(QStringLiteral("P%1").arg(i), zeile.value(zeile.fields()[i]));
    q.bind("ALTONR", alterSchluessel->first).bind("ALTKNR", alterSchluessel->second).exec();
}

std::unique_ptr<db::Zeilensperre> KontoSperren(db::Connection& conn, bool vorlage, int onr, int knr)
{
    // The lock is identified by table and the text "house/number", for example "12/4100". Anyone
    // locking the same account must build the key the same way, or the two locks will not meet.
    return db::Zeilensperre::nehmen(conn, kontenTabelle(vorlage), QStringLiteral("%1/%2").arg(onr).arg(knr));
}

bool KontoAuffrischen(db::Connection& conn, bool vorlage, int onr, int knr, DatensatzKopie& zeile)
{
    Query q(conn, QStringLiteral("select * from %1 where ONR=:ONR and KNR=:KNR").arg(kontenTabelle(vorlage)));
    q.bind("ONR", onr).bind("KNR", knr);
    if (!q.execFirst())
        return false;
    // Only fields that `zeile` already has are refreshed, and further columns of the table are not
    // added. The name is raised to upper case for the comparison, so the field list is expected in
    // upper case. If the row is gone, `zeile` has been left untouched by the return above.
    for (int i = 0; i < q.columnCount(); ++i)
        if (zeile.fields().contains(q.columnName(i).toUpper()))
            zeile.set(q.columnName(i), q.value(i));
    return true;
}

// Deletes by key alone. Whether the class permits it and whether postings exist has to be asked
// beforehand through LoeschenSperre and AnzahlBuchungen.
void KontoLoeschen(db::Connection& conn, bool vorlage, int onr, int knr)
{
    Query q(conn, QStringLiteral("delete from %1 where ONR=:ONR and KNR=:KNR").arg(kontenTabelle(vorlage)));
    q.bind("ONR", onr).bind("KNR", knr).exec();
}

bool HeizkostenExtern(db::Connection& conn, int onr)
{
    db::Query q(conn, QStringLiteral("Select HEIZEXTERN from OBJEKTE where ONR = :ONR"));
    q.bind("ONR", onr);
    // A house that is not found counts as not billed externally, as does any content other than
    // "J" once blanks are trimmed.
    return q.execFirst() && q.asString(QStringLiteral("HEIZEXTERN")).trimmed() == u"J";
}

int HeizExtWert(int eintrag)
{
    // The position in the list is the entry number and the values are not in ascending order:
    // entry 3 gives 50 and entry 4 gives 30. Entry 0 and anything outside 0 to 5 give -1.
    // HeizExtEintrag searches this same table, so both bounds must follow if an entry is added.
    static const int werte[] = {-1, 10, 20, 50, 30, 40};
    return eintrag >= 0 && eintrag < 6 ? werte[eintrag] : -1;
}

int HeizExtEintrag(int iheizext)
{
    // The search starts at 1 because entry 0 is the answer for no match: 30 returns 4, while -1 or
    // an unlisted value returns 0.
    for (int e = 1; e < 6; ++e)
        if (HeizExtWert(e) == iheizext)
            return e;
    return 0;
}

int ImportiereVorlage(TMain_DM& mainDM, int mkrnr, int onr, int seite)
{
    db::Connection& conn = mainDM.IBDatabase1;
    // Whatever was pending is committed first, so that the rollback below can only take back work
    // done in this function.
    conn.commitRetaining();
    // Declared before the try block, so it is destroyed after the commit or rollback, and the
    // current house's keys are read back only once the database has settled.
    SchluesselDesHauses schluessel(onr);
    // In STAMMKTO the ONR column holds the template number, hence IONR is bound to `mkrnr` and INR
    // to the house. Accounts without a KBEW pass the filter of either side.
    QString sql = QStringLiteral("select * from stammkto where ONR=:IONR and NOT (KNR IN (select KNR from konten where ONR=:INR)) ");
    if (seite == 0)
        sql += QStringLiteral("and ((KBEW='J') or (KBEW IS NULL)) ");
    else if (seite == 1)
        sql += QStringLiteral("and ((KBEW='N') or (KBEW IS NULL)) ");
    sql += QStringLiteral("and KNR<100000");
    int anzahl = 0;
    try {
        // All rows are collected before the first insert, because the query excludes numbers found
        // in KONTEN, the very table the loop below writes to.
        std::vector<DatensatzKopie> zeilen;
        {
            Query q(conn, sql);
            q.bind("IONR", mkrnr).bind("INR", onr);
            for (q.exec(); q.next();)
                zeilen.push_back(kopieAus(q));
        }
        for (DatensatzKopie& k : zeilen) {
            k.set(QStringLiteral("ONR"), DbValue(int64_t(onr)));
            for (const QString& s : kSalden)
                k.set(s, DbValue(db::Decimal{0, 2}));
            k.Post(conn, QStringLiteral("KONTEN"));
            ++anzahl;
            const DbValue s1 = k.value(QStringLiteral("KUSCHLNR1"));
            // A missing key becomes -1 and fails the range test, which also protects the array
            // access. The first account with key 5 fills the slot if it is "Frei"; the next one
            // with key 5 normally finds it named and leaves it alone.
            const int nr = db::isNull(s1) ? -1 : int(db::toInt(s1));
            if (nr >= 1 && nr <= 99 && Vars->Schluessel[size_t(nr)].Bez == u"Frei")
                schreibeVorlagenSchluessel(conn, mkrnr, onr, nr);
        }
        conn.commitRetaining();
        if (anzahl > 0) {
            Query p(conn, QStringLiteral("execute procedure KONTOSTAENDE_AKTUALISIERENOBJ(:IONR)"));
            p.bind("IONR", onr).exec();
            conn.commitRetaining();
        }
    } catch (...) {
        conn.rollbackRetaining();
        throw;
    }
    return anzahl;
}

int SpeichereAlsVorlage(TMain_DM& mainDM, TDM_2& dm2, int onr, const QString& name, int land)
{
    db::Connection& conn = mainDM.IBDatabase1;
    conn.commitRetaining();
    SchluesselDesHauses schluessel(onr);
    try {
        const int mkrnr = int(mainDM.NextGeneratorId(QStringLiteral("MUSTERKR_MKRNR_GEN")));
        Query kopf(conn, QStringLiteral("insert into MUSTERKR (MKRNR, NAME, INTNR2, LAND) values (:MKRNR, :NAME, NULL, :LAND)"));
        kopf.bind("MKRNR", mkrnr).bind("NAME", name).bind("LAND", land).exec();
        std::vector<DatensatzKopie> zeilen;
        {
            Query q(conn, QStringLiteral("select * from konten where ONR=:IONR and (KKLASSE=1 or KKLASSE=19 or KKLASSE=24 or KKLASSE=27)"));
            q.bind("IONR", onr);
            for (q.exec(); q.next();)
                zeilen.push_back(kopieAus(q));
        }
        for (DatensatzKopie& k : zeilen) {
            // The copy changes its owner here: the house number in ONR is replaced by the new
            // template number, which is how ImportiereVorlage finds the rows again.
            k.set(QStringLiteral("ONR"), DbValue(int64_t(mkrnr)));
            for (const QString& s : kSalden)
                k.set(s, DbValue(db::Decimal{0, 2}));
            k.Post(conn, QStringLiteral("STAMMKTO"));
        }
        // Copied before the commit, so that the template's head row, accounts and keys are kept or
        // dropped together.
        dm2.CopyMusterSchluessel(mkrnr, true);
        conn.commitRetaining();
        return mkrnr;
    } catch (...) {
        conn.rollbackRetaining();
        throw;
    }
}

QString ImportMeldung(int anzahl)
{
    // Only 1 takes the singular; an import that brought nothing reports 0 with the plural text.
    if (anzahl == 1)
        return QStringLiteral("Es wurde 1 Konto importiert.");
    return QStringLiteral("Es wurden %1 Konten importiert.").arg(anzahl);
}

} // namespace kovaro::KontenPflege
