// Creating a house from a chart template and copying a house.
#include "masterdata/haus_anlage.h"

#include "bookkeeping/datev_konten.h"
#include "bookkeeping/dm_2.h"
#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "masterdata/haus_banken.h"

#include <initializer_list>

namespace kovaro {

using db::DbValue;
using db::Query;

namespace {

/// One row read by column name; the names are those the database reported for the result.
struct AnlageZeile
{
    QStringList spalten;
    std::vector<DbValue> werte;

    [[nodiscard]] DbValue get(const QString& spalte) const
    {
        const qsizetype i = spalten.indexOf(spalte.toUpper());
        return i < 0 ? DbValue() : werte[size_t(i)];
    }
    void set(const QString& spalte, const DbValue& wert)
    {
        const qsizetype i = spalten.indexOf(spalte.toUpper());
        if (i >= 0)
            werte[size_t(i)] = wert;
        else {
            spalten << spalte.toUpper();
            werte.push_back(wert);
        }
    }
    /// Only these columns (in this order); those the row lacks are left out.
    [[nodiscard]] AnlageZeile nur(std::initializer_list<const char*> namen) const
    {
        AnlageZeile z;
        for (const char* n : namen) {
            const QString s = QString::fromLatin1(n);
            if (spalten.contains(s))
                z.set(s, get(s));
        }
        return z;
    }
};

std::vector<AnlageZeile> zeilenLesen(Query& q)
{
    std::vector<AnlageZeile> zeilen;
    for (q.exec(); q.next();) {
        AnlageZeile z;
        for (int i = 0; i < q.columnCount(); ++i) {
            z.spalten << q.columnName(i).trimmed().toUpper();
            z.werte.push_back(q.value(i));
        }
        zeilen.push_back(std::move(z));
    }
    return zeilen;
}

std::vector<AnlageZeile> zeilenLesen(db::Connection& conn, const QString& sql, int onr)
{
    Query q(conn, sql);
    q.bind("IONR", onr);
    return zeilenLesen(q);
}

/// Inserts the row into one of the program's own tables, every value bound.
void einfuegen(db::Connection& conn, const QString& tabelle, const AnlageZeile& z)
{
    QStringList spalten, platz;
    for (qsizetype i = 0; i < z.spalten.size(); ++i) {
        spalten << db::quoteIdentifier(z.spalten[i]);
        platz << QStringLiteral(":P%1").arg(i);
    }
    Query q(conn, QStringLiteral("insert into %1 (%2) values (%3)").arg(db::quoteIdentifier(tabelle), spalten.join(u','), platz.join(u',')));
    for (qsizetype i = 0; i < z.spalten.size(); ++i)
        q.bind(QStringLiteral("P%1").arg(i), z.werte[size_t(i)]);
    q.exec();
}

void setzeSchalter(db::Connection& conn, const char* name, bool an)
{
    Query q(conn, QStringLiteral("select rdb$set_context('USER_TRANSACTION', :NAME, :WERT) from rdb$database"));
    q.bind("NAME", QString::fromLatin1(name));
    if (an)
        q.bind("WERT", QStringLiteral("1"));
    else
        q.bindNull("WERT");
    q.execFirst();
    q.close();
}

/// The copy brings its own default rows and reserve ledger accounts: the data layer's insert work
/// is off for the transaction while the guard lives, and on again however the copy ends.
class KopierSchalter
{
public:
    explicit KopierSchalter(db::Connection& conn) : m_conn(conn)
    {
        setzeSchalter(m_conn, "KOVARO_NO_OBJEKTE_AI", true);
        setzeSchalter(m_conn, "KOVARO_NO_RUECKBKT_BI", true);
    }
    ~KopierSchalter()
    {
        try {
            setzeSchalter(m_conn, "KOVARO_NO_OBJEKTE_AI", false);
            setzeSchalter(m_conn, "KOVARO_NO_RUECKBKT_BI", false);
        } catch (...) {
            // A lost connection takes its transaction and with it the switches.
        }
    }
    KopierSchalter(const KopierSchalter&) = delete;
    KopierSchalter& operator=(const KopierSchalter&) = delete;

private:
    db::Connection& m_conn;
};

const DbValue kNullBetrag = db::Decimal{0, 2};

/// The fee accounts the shipped chart templates keep, each with the house's column it is the
/// special account of: the fees of a returned direct debit and the dunning fees, for residents
/// and for owners.
struct VorlageGebuehrenKonto
{
    const char* spalte;
    int knr;
};
constexpr VorlageGebuehrenKonto kVorlageGebuehrenKonten[] = {
    {"BKTORUECKLAS", 42250}, {"EKTORUECKLAS", 52250}, {"BKTOMAHN", 42260}, {"EKTOMAHN", 52260}};

/// A house that took a template's fee accounts over has them as its special accounts, unless one is
/// set already; only an expense account is taken, as the special accounts' picker offers no other.
void gebuehrenKontenZuordnen(db::Connection& conn, int onr)
{
    for (const VorlageGebuehrenKonto& k : kVorlageGebuehrenKonten) {
        // The column comes from the list above, never from input.
        Query q(conn, QStringLiteral("update objekte set %1 = :IKNR where ONR = :IONR and %1 is null "
                                     "and exists (select 1 from konten where ONR = :IONR and KNR = :IKNR and KKLASSE = 1)")
                          .arg(QLatin1String(k.spalte)));
        q.bind("IKNR", k.knr).bind("IONR", onr).exec();
    }
}

} // namespace

// --- New house --------------------------------------------------------------------------------------

int UebernimmMusterkonten(db::Connection& conn, int onr, int mkrnr, int hausArt)
{
    QString sql = QStringLiteral("select * from stammkto where ONR=:IONR ");
    if (hausArt == 0)
        sql += QStringLiteral("and ((KBEW='J') or (KBEW IS NULL)) ");
    else if (hausArt == 1)
        sql += QStringLiteral("and ((KBEW='N') or (KBEW IS NULL)) ");
    sql += QStringLiteral("and KNR<100000");
    int kopiert = 0;
    for (AnlageZeile z : zeilenLesen(conn, sql, mkrnr)) {
        z.set(QStringLiteral("ONR"), int64_t(onr));
        for (const char* betrag : {"KBRUTTO", "OPBETRAG", "KWBRUTTO", "KWBRUTTOALT", "KBRUTTOWJ"})
            z.set(QString::fromLatin1(betrag), kNullBetrag);
        try {
            db::SavepointScope scope(conn, QStringLiteral("KOVARO_STAMMKONTO"));
            einfuegen(conn, QStringLiteral("KONTEN"), z);
            scope.release();
            ++kopiert;
        } catch (const db::DbError&) {
            // The house has this account already (a payment kind's): the template row is skipped.
        }
    }
    if (hausArt == 2) {
        Query q(conn, QStringLiteral("update konten set IFREI1 = 0 where ONR=:IONR"));
        q.bind("IONR", onr).exec();
    }
    gebuehrenKontenZuordnen(conn, onr);
    return kopiert;
}

bool NeuesHausAbschliessen(db::Connection& conn, int onr, int hausArt, const QString& obez)
{
    conn.commitRetaining();
    CreateRuecklagenKonten(conn, onr, hausArt, obez);
    DatevKonten::StandardZuordnen(conn, onr);
    DM_2->CopyMusterSchluessel(onr, false);
    conn.commitRetaining();
    Vars->LoadUmlageschluessel(onr, false);
    return hausArt == 1 || hausArt == 2;
}

// --- Copy --------------------------------------------------------------------------------------------

QString KopieName(const QString& obez)
{
    return QString(QStringLiteral("Kopie ") + obez).left(27);
}

void KopiereHaus(db::Connection& conn, int quelle, int ziel)
{
    KopierSchalter schalter(conn);
    db::SavepointScope einheit(conn, QStringLiteral("KOVARO_HAUSKOPIE"));

    // The house row with every column.
    {
        std::vector<AnlageZeile> haus = zeilenLesen(conn, QStringLiteral("select * from objekte where ONR=:IONR"), quelle);
        if (haus.empty())
            throw std::runtime_error("house to copy not found");
        AnlageZeile z = haus.front();
        z.set(QStringLiteral("ONR"), int64_t(ziel));
        z.set(QStringLiteral("OBEZ"), KopieName(db::toString(z.get(QStringLiteral("OBEZ")))));
        einfuegen(conn, QStringLiteral("OBJEKTE"), z);
    }

    // Payment kinds in the source's order; the data layer numbers them and makes their accounts.
    for (const AnlageZeile& z : zeilenLesen(conn, QStringLiteral("select * from vorausz where ONR=:iONR order by NR"), quelle)) {
        AnlageZeile neu = z.nur({"BEZ", "KKLASSE", "SOLL", "MONAT", "PRIOR", "MWSTSATZ", "KNR"});
        neu.set(QStringLiteral("ONR"), int64_t(ziel));
        einfuegen(conn, QStringLiteral("VORAUSZ"), neu);
    }

    // Allocation keys of both sides.
    for (const auto& [tabelle, generator] : {std::pair{"BUSCHLU", "BUSCHLU_LFDNR_GEN"}, std::pair{"EUSCHLU", "EUSCHLU_LFDNR_GEN"}}) {
        const QString sql = QStringLiteral("select * from %1 where ONR = :IONR order by NR").arg(QString::fromLatin1(tabelle));
        for (const AnlageZeile& z : zeilenLesen(conn, sql, quelle)) {
            AnlageZeile neu = z.nur({"NR", "BEZ", "EINHEIT", "WEG", "ART", "ZAEHLER", "ZSUMME"});
            neu.set(QStringLiteral("ONR"), int64_t(ziel));
            neu.set(QStringLiteral("LFDNR"), Main_DM->NextGeneratorId(QString::fromLatin1(generator)));
            einfuegen(conn, QString::fromLatin1(tabelle), neu);
        }
    }

    // Accounts without balances; the payment kinds' accounts came with the kinds.
    for (const AnlageZeile& z : zeilenLesen(conn,
                                            QStringLiteral("select * from konten where ONR=:IONR and KNR<=99999 and (KKLASSE is null or "
                                                           "KKLASSE not in (10, 11, 12, 15, 16, 17)) order by KNR"),
                                            quelle)) {
        AnlageZeile neu = z.nur({"KNR", "KVERTEILUNG", "KBEZ", "KKSTNR", "KUSCHLNR1", "KUSCHLNR2", "KUSCHLPROZ1", "KUSCHLPROZ2",
                                 "KMAHNSTUFE", "KBEW", "KNRSTR", "BUTEXT1", "BUTEXT2", "BUTEXT3", "BUTEXT4", "BUTEXT5", "KKLASSE",
                                 "EA", "BANKNR", "MAWAGNIS", "DATEVKNR", "RLPOS"});
        neu.set(QStringLiteral("ONR"), int64_t(ziel));
        for (const char* betrag : {"KBRUTTO", "OPBETRAG", "KWBRUTTO", "KWBRUTTOALT", "RFREI1", "KBRUTTOWJ", "KUST"})
            neu.set(QString::fromLatin1(betrag), kNullBetrag);
        einfuegen(conn, QStringLiteral("KONTEN"), neu);
    }

    // Reserve positions keep their figures; their bank accounts start from zero.
    for (const AnlageZeile& pos : zeilenLesen(conn, QStringLiteral("select * from rueckpos where ONR=:IONR order by NR"), quelle)) {
        const DbValue alt = pos.get(QStringLiteral("NR"));
        const int64_t nr = Main_DM->NextGeneratorId(QStringLiteral("RUECKPOS_NR_GEN"));
        AnlageZeile neu = pos;
        neu.set(QStringLiteral("NR"), nr);
        neu.set(QStringLiteral("ONR"), int64_t(ziel));
        einfuegen(conn, QStringLiteral("RUECKPOS"), neu);
        Query rl(conn, QStringLiteral("update konten set RLPOS=:IP1 where RLPOS=:IP2 and ONR=:IONR"));
        rl.bind("IP1", nr).bind("IP2", alt).bind("IONR", ziel).exec();

        Query bkt(conn, QStringLiteral("select * from RUECKBKT where ONR=:PONR and RUECKPOS=:PRUECK order by NR"));
        bkt.bind("PONR", quelle).bind("PRUECK", alt);
        for (const AnlageZeile& b : zeilenLesen(bkt)) {
            AnlageZeile k = b;
            k.set(QStringLiteral("NR"), Main_DM->NextGeneratorId(QStringLiteral("RUECKBKT_NR_GEN")));
            k.set(QStringLiteral("ONR"), int64_t(ziel));
            k.set(QStringLiteral("RUECKPOS"), nr);
            for (const char* betrag : {"ANFSTAND", "ENDSTAND", "ZUF", "ENTN", "POS1", "POS2", "POS3", "POS4", "POS5", "POS6"})
                k.set(QString::fromLatin1(betrag), kNullBetrag);
            einfuegen(conn, QStringLiteral("RUECKBKT"), k);
        }
    }

    // Bank links.
    {
        Query links(conn, QStringLiteral("select BANKNR, KNR from objbanken where ONR=:IONR"));
        links.bind("IONR", quelle);
        std::vector<std::pair<DbValue, DbValue>> liste;
        for (links.exec(); links.next();)
            liste.emplace_back(links.value(QStringLiteral("BANKNR")), links.value(QStringLiteral("KNR")));
        Query ins(conn, QStringLiteral("insert into objbanken (ONR,BANKNR,KNR) values(:IONR,:IBNR,:IKNR)"));
        for (const auto& [bank, knr] : liste)
            ins.bind("IONR", ziel).bind("IBNR", bank).bind("IKNR", knr).exec();
    }

    einheit.release();
    conn.commitRetaining();
}

} // namespace kovaro
