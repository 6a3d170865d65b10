/*
 * Supplies the rules for picking an account: which accounts a selection kind allows, how the
 * account tree is divided into classes, and the SQL behind the account list. A kind is looked up
 * in one table that yields the list condition, the tree node to open and the check of a chosen
 * account. BereiteListe joins house, side, kind or tree node, and search text into one statement
 * and sets its parameters, but leaves opening the dataset to the caller. The lookups hand out
 * references and pointers to static tables that are built on first use and stay valid.
 */
#include "bookkeeping/konto_auswahl.h"

#include "foundation/datasets/query_dataset.h"
#include "foundation/db/query.h"
#include "foundation/such_bedingung.h"

#include <functional>
#include <map>

namespace kovaro::KontoAuswahl {

namespace {

// One selection kind. The rule is held twice, as SQL for the list and as a function for checking a
// single account, so a change to one has to be made in the other, or the list would offer accounts
// that the check refuses.
struct Art
{
    // Begins with "and" because it is appended to an existing where clause; alternatives joined by
    // "or" need their own brackets there.
    const char* bedingung;
    const char* knoten; ///< "" keeps the tree's node
    /// Null accepts every account.
    std::function<bool(int klasse, int knr, int rlPos)> akzeptiert;
    // Returned only when `akzeptiert` refuses, so it stays empty for kinds without a check.
    const char* meldung;
};

// Both ends belong to the range: 10 to 19 accepts 10 and 19.
bool auswahlZwischen(int k, int von, int bis)
{
    return k >= von && k <= bis;
}

const std::map<int, Art>& arten()
{
    // The numbers have gaps (28 and 29 are absent), so entries are looked up by key and not by
    // position. The functions test rl >= 0 where the SQL says RLPOS IS NOT NULL, so a caller must
    // pass a negative value for an account without RLPOS. The node names have to match the texts
    // in Baum.
    static const std::map<int, Art> tabelle = {
        {1, {"and KKLASSE=1", "Betriebsausgaben", [](int k, int, int) { return k == 1; },
             "Bitte wählen Sie ein Ausgabekonto aus."}},
        {2, {"and (KKLASSE=1 or KKLASSE = 71)", "Betriebsausgaben", [](int k, int, int) { return k == 1 || k == 71; },
             "Bitte wählen Sie ein Ausgabekonto oder Kreditorenkonto aus."}},
        {3, {"and KKLASSE=19", "Einnahmen", [](int k, int, int) { return k == 19; }, "Bitte wählen Sie ein Einnahmekonto aus."}},
        {4, {"and (KKLASSE>=10 and KKLASSE <= 19)", "Einnahmen", [](int k, int, int) { return auswahlZwischen(k, 10, 19); },
             "Bitte wählen Sie ein Einnahmekonto oder Vorauszahlungskonto aus."}},
        {5, {"and ((KKLASSE>=10 and KKLASSE <= 19) or (KKLASSE>=60 and KKLASSE<=64))", "Einnahmen",
             [](int k, int, int) { return auswahlZwischen(k, 10, 19) || auswahlZwischen(k, 60, 64); },
             "Bitte wählen Sie ein Einnahmekonto, Vorauszahlungskonto oder Debitorenkonto aus."}},
        {6, {"and (KKLASSE=19 or (KKLASSE>=60 and KKLASSE<=64))", "Bewohner",
             [](int k, int, int) { return k == 19 || auswahlZwischen(k, 60, 64); },
             "Bitte wählen Sie ein Einnahmekonto oder Debitorenkonto aus (kein Vorauszahlungskonto)."}},
        {7, {"and KKLASSE=60", "Bewohner", [](int k, int, int) { return k == 60; }, "Bitte wählen Sie ein Bewohnerkonto aus."}},
        {8, {"and KKLASSE=62", "Eigentümer", [](int k, int, int) { return k == 62; }, "Bitte wählen Sie ein Eigentümerkonto aus."}},
        {9, {"and (KKLASSE=60 or KKLASSE = 62)", "Bewohner", [](int k, int, int) { return k == 60 || k == 62; },
             "Bitte wählen Sie ein Bewohner- oder Eigentümerkonto aus."}},
        {10, {"and (KKLASSE>=10 and KKLASSE <= 12)", "Einnahmen", [](int k, int, int) { return auswahlZwischen(k, 10, 12); },
              "Bitte wählen Sie ein Bewohner-Vorauszahlungskonto (Einnahmen) aus."}},
        {11, {"and (KKLASSE>=15 and KKLASSE <= 17)", "Einnahmen", [](int k, int, int) { return auswahlZwischen(k, 15, 17); },
              "Bitte wählen Sie ein Eigentümer-Vorauszahlungskonto (Einnahmen) aus."}},
        {12, {"and KKLASSE=20", "Banken/Kassen", [](int k, int, int) { return k == 20; }, "Bitte wählen Sie ein Bankkonto aus."}},
        {13, {"", "", nullptr, ""}},
        {14, {"and KKLASSE=71", "Kreditoren (Lieferanten)", [](int k, int, int) { return k == 71; },
              "Bitte wählen Sie ein Kreditorenkonto aus."}},
        {15, {"and KKLASSE=27", "Rücklagen (P) /Sonst.", [](int k, int, int) { return k == 27; }, "Bitte wählen Sie ein Passivkonto aus."}},
        {16, {"and KKLASSE=1 and RLPOS IS NOT NULL", "Betriebsausgaben", [](int k, int, int rl) { return k == 1 && rl >= 0; },
              "Bitte wählen Sie ein Rücklagenkonto aus."}},
        {17, {"and KKLASSE=27 and RLPOS IS NOT NULL", "Rücklagen (P) /Sonst.", [](int k, int, int rl) { return k == 27 && rl >= 0; },
              "Bitte wählen Sie ein passives Rücklagenbestandskonto aus."}},
        {18, {"and (KKLASSE>=20 and KKLASSE <= 27)", "Banken/Kassen", [](int k, int, int) { return auswahlZwischen(k, 20, 27); },
              "Bitte wählen Sie ein Bestandskonto aus."}},
        {19, {"and KKLASSE=64", "Sonstige", [](int k, int, int) { return k == 64; }, "Bitte wählen Sie ein Debitor (Sonstig) aus."}},
        {20, {"and KKLASSE=13", "", nullptr, ""}},
        {21, {"and KKLASSE=18", "", nullptr, ""}},
        {22, {"and KKLASSE=22", "", nullptr, ""}},
        {23, {"and KKLASSE=24", "", nullptr, ""}},
        {24, {"and ((KKLASSE=1 or KKLASSE=71 or KKLASSE=24) or (KNR=99990))", "",
              [](int k, int knr, int) { return k == 1 || k == 24 || k == 71 || knr == 99990; },
              "Bitte wählen Sie ein Ausgabekonto, Lieferantenkonto oder Bestandskonto aus."}},
        {25, {"and ((KKLASSE=1 or KKLASSE=24) or (KNR=99990))", "",
              [](int k, int knr, int) { return k == 1 || k == 24 || knr == 99990; },
              "Bitte wählen Sie ein Ausgabekonto oder Bestandskonto aus."}},
        {26, {"and (KKLASSE=19 or KKLASSE=24)", "", nullptr, ""}},
        {27, {"and (KKLASSE=19 or KKLASSE=24 or KNR=99990 or (KKLASSE>=60 and KKLASSE<=64))", "", nullptr, ""}},
        {30, {"and (KKLASSE=24 or KKLASSE = 30)", "", nullptr, ""}},
    };
    return tabelle;
}

const Art* finde(int art)
{
    const auto it = arten().find(art);
    return it == arten().end() ? nullptr : &it->second;
}

} // namespace

// An unknown kind gives an empty condition just as kind 13 does, so the list is then not narrowed
// by class.
QString ArtBedingung(int art)
{
    const Art* a = finde(art);
    return a ? QString::fromUtf8(a->bedingung) : QString();
}

QString ArtKnoten(int art)
{
    const Art* a = finde(art);
    return a ? QString::fromUtf8(a->knoten) : QString();
}

// An empty result means accepted. Kind 16 with class 1 and rlPos 3 returns nothing, while the same
// account with rlPos -1 returns the message.
QString ArtPruefung(int art, int klasse, int knr, int rlPos)
{
    const Art* a = finde(art);
    // The order of the tests matters: an unknown kind has no entry to look into, and calling an
    // empty std::function would throw.
    if (!a || !a->akzeptiert || a->akzeptiert(klasse, knr, rlPos))
        return QString();
    return QString::fromUtf8(a->meldung);
}

// Each node names its parent by text, and parents stand before their children. The class range
// includes both ends and belongs to the node alone, not to its children: "Sachkonten" lists only
// class 1 although "Einnahmen" below it covers 10 to 19. The texts also serve as keys in
// KontenPflege::NeuKlasse and NeuSperre, so a renamed node must be renamed there as well.
const QList<Knoten>& Baum()
{
    static const QList<Knoten> knoten = {
        {QStringLiteral("Sachkonten"), QString(), 1, 1},
        {QStringLiteral("Betriebsausgaben"), QStringLiteral("Sachkonten"), 1, 1},
        {QStringLiteral("Einnahmen"), QStringLiteral("Sachkonten"), 10, 19},
        {QStringLiteral("Bestandskonten"), QString(), 20, 20},
        {QStringLiteral("Banken/Kassen"), QStringLiteral("Bestandskonten"), 20, 20},
        {QStringLiteral("Rücklagen (A)"), QStringLiteral("Bestandskonten"), 22, 22},
        {QStringLiteral("Rücklagen (P) /Sonst."), QStringLiteral("Bestandskonten"), 24, 30},
        {QStringLiteral("Debitoren"), QString(), 60, 60},
        {QStringLiteral("Bewohner"), QStringLiteral("Debitoren"), 60, 60},
        {QStringLiteral("Eigentümer"), QStringLiteral("Debitoren"), 62, 62},
        {QStringLiteral("Sonstige"), QStringLiteral("Debitoren"), 64, 64},
        {QStringLiteral("Kreditoren (Lieferanten)"), QString(), 71, 71},
    };
    return knoten;
}

// Compares the whole text exactly and returns null if no node has it, so the result must be tested
// before use.
const Knoten* FindeKnoten(const QString& text)
{
    for (const Knoten& k : Baum())
        if (k.text == text)
            return &k;
    return nullptr;
}

// An account without a KBEW belongs to both sides and appears under either; any other value of
// `seite` sets no limit.
QString SeitenBedingung(int seite)
{
    if (seite == 0)
        return QStringLiteral("and (KBew='J' or KBEW IS NULL)");
    if (seite == 1)
        return QStringLiteral("and (KBew='N' or KBEW IS NULL)");
    return QString();
}

void BereiteListe(QueryDataset& konten, const ListenFilter& filter)
{
    const QString tabelle = filter.vorlagen ? QStringLiteral("STAMMKTO") : QStringLiteral("KONTEN");
    // Accounts of ONR 0 are listed along with those of the house. SEV needs the extra NULL test
    // because in SQL a comparison with NULL is not true, and such rows would otherwise drop out.
    QString sql = QStringLiteral("select * from ") + tabelle +
                  QStringLiteral(" where (ONR=:IONR or ONR=0) and (SEV<>1 or SEV IS NULL) ") + SeitenBedingung(filter.seite);
    // The kind and the tree node exclude each other. In tree mode the caller must also supply
    // `filter.knoten`, since KLVON and KLBIS get their values only from it: house 12 with
    // "Einnahmen" lists classes 10 to 19 of houses 12 and 0.
    if (!filter.baum)
        sql += u' ' + ArtBedingung(filter.auswahlArt);
    else
        sql += QStringLiteral(" and (KKLASSE>=:KLVON and KKLASSE<=:KLBIS)");
    // The typed text is matched literally: it travels as a parameter and is no pattern.
    if (!filter.suchText.isEmpty())
        sql += QStringLiteral(" and ((%1) or (%2))")
                   .arg(TextEnthalten(QStringLiteral("SUCH"), QStringLiteral("KNRSTR")),
                        TextEnthalten(QStringLiteral("SUCH"), QStringLiteral("UPPER(KBEZ)")));
    sql += QStringLiteral(" order by onr,knr");

    konten.setSql(sql);
    // The dataset is reused for different lists, so values such as KLVON from an earlier tree list
    // are dropped before the new ones are set.
    konten.clearParams();
    konten.setParam(QStringLiteral("IONR"), int64_t(filter.haus));
    if (filter.knoten) {
        konten.setParam(QStringLiteral("KLVON"), int64_t(filter.knoten->klasseVon));
        konten.setParam(QStringLiteral("KLBIS"), int64_t(filter.knoten->klasseBis));
    }
    konten.setParam(QStringLiteral("SUCH"), filter.suchText);
}

// Turns the list dataset back into one that reads a single account. The filter goes too, since it
// could hide the very row asked for, and IONR and IKNR still have to be set before opening. The
// statement reads KONTEN even if the list before it showed templates.
void EinzelkontoZuruecksetzen(QueryDataset& konten)
{
    konten.close();
    konten.setFilter({});
    konten.setSql(QStringLiteral("select * from KONTEN where ONR=:IONR and KNR=:IKNR"));
}

QSet<int> VerknuepfteLieferanten(db::Connection& conn, int onr)
{
    // A set, so a supplier linked to the house more than once appears a single time; a house
    // without links gives an empty set.
    QSet<int> knrs;
    db::Query q(conn, QStringLiteral("select liefknr from liefonrknr where onr=:ONR"));
    q.bind("ONR", onr).exec();
    while (q.next())
        knrs.insert(int(q.asInt(QStringLiteral("LIEFKNR"))));
    return knrs;
}

QString HausUeberschrift(db::Connection& conn, int onr)
{
    QString text = QStringLiteral("Konten Haus ") + QString::number(onr);
    db::Query q(conn, QStringLiteral("SELECT OBEZ, OSTRASSE FROM OBJEKTE WHERE ONR = :ONR"));
    // If the house is not found, the heading stays at its first part, for example "Konten Haus
    // 12", without a trailing comma.
    if (q.bind("ONR", onr).execFirst())
        text += QStringLiteral(", ") + q.asString(QStringLiteral("OBEZ")).trimmed() + u' ' +
                q.asString(QStringLiteral("OSTRASSE")).trimmed();
    return text;
}

} // namespace kovaro::KontoAuswahl
