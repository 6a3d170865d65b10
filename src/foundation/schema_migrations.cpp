#include "foundation/schema_migrations.h"

#include "foundation/db/connection.h"
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"

#include <cstdlib>
#include <optional>
#include <utility>

namespace kovaro {

namespace {

/// One column's catalogue entry: its type code, blob sub-type, length in characters, default and domain.
struct ColumnInfo
{
    int64_t type = 0;
    int64_t subType = 0;
    int64_t length = 0;
    QString defaultSource;
    QString domain;
};

std::optional<ColumnInfo> column(db::Connection& c, const QString& table, const QString& field)
{
    db::Query q(c, QStringLiteral("select fs.rdb$field_type, fs.rdb$field_sub_type, fs.rdb$character_length, "
                                  "fs.rdb$field_length, r.rdb$default_source, r.rdb$field_source from "
                                  "rdb$relation_fields r join rdb$fields fs on fs.rdb$field_name = r.rdb$field_source "
                                  "where r.rdb$relation_name = :TBLNAME and r.rdb$field_name = :FLDNAME"));
    q.bind("TBLNAME", table).bind("FLDNAME", field);
    if (!q.execFirst())
        return std::nullopt;
    ColumnInfo info;
    info.type = q.asInt("RDB$FIELD_TYPE");
    info.subType = q.asInt("RDB$FIELD_SUB_TYPE");
    info.length = std::abs(q.isNull("RDB$CHARACTER_LENGTH") ? q.asInt("RDB$FIELD_LENGTH") : q.asInt("RDB$CHARACTER_LENGTH"));
    info.defaultSource = q.asString("RDB$DEFAULT_SOURCE").trimmed();
    info.domain = q.asString("RDB$FIELD_SOURCE").trimmed();
    q.close();
    return info;
}

bool hasColumn(db::Connection& c, const QString& table, const QString& field)
{
    return column(c, table, field).has_value();
}

/// DDL on tables a cached statement may still use, committed at once.
void ddl(db::Connection& c, const QString& sql)
{
    c.clearStatementCache();
    c.executeImmediate(sql);
    c.commitRetaining();
}

void dml(db::Connection& c, const QString& sql)
{
    c.executeImmediate(sql);
    c.commitRetaining();
}

/// Rows written before a column existed get the value a new row gets.
SchemaMigration initialValue(const QString& name, const QString& table, const QStringList& columns, const QString& value)
{
    return {name, [=](db::Connection& c) { return !hasColumn(c, table, columns.first()); },
            [=](db::Connection& c) {
                for (const QString& col : columns)
                    dml(c, QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NULL").arg(table, col, value));
            }};
}

} // namespace

bool schemaHasColumn(db::Connection& c, const QString& table, const QString& field)
{
    return hasColumn(c, table, field);
}

bool schemaHasTable(db::Connection& c, const QString& table)
{
    db::Query q(c, QStringLiteral("SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :NAME"));
    q.bind("NAME", table);
    const bool da = q.execFirst();
    q.close();
    return da;
}

/// Stored documents are binary. A text blob of an earlier build is transliterated between the
/// connection's character set and the column's, so its bytes move into a binary column inside the
/// database (the cast copies them unchanged). The type of a blob cannot be altered: a new column
/// takes the old one's place. Each statement is committed, and a run broken off in between finishes
/// the next time. It runs before the structure is brought up to date, which would otherwise add an
/// empty column in place of one renamed half-way.
SchemaMigration binaryBlobMigration(const QString& name, const QString& table, const QString& col, int position)
{
    const QString temp = col + QStringLiteral("_BIN");
    return {name,
            [=](db::Connection& c) {
                const auto old = column(c, table, col);
                return (old && old->subType != 0) || hasColumn(c, table, temp);
            },
            [=](db::Connection& c) {
                const auto old = column(c, table, col);
                if (old && old->subType == 0 && !hasColumn(c, table, temp))
                    return;
                if (old) {
                    if (!hasColumn(c, table, temp))
                        ddl(c, QStringLiteral("ALTER TABLE %1 ADD %2 BLOB SUB_TYPE 0 SEGMENT SIZE 1").arg(table, temp));
                    dml(c, QStringLiteral("UPDATE %1 SET %2 = CAST(%3 AS BLOB SUB_TYPE 0)").arg(table, temp, col));
                    ddl(c, QStringLiteral("ALTER TABLE %1 DROP %2").arg(table, col));
                }
                ddl(c, QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TO %3").arg(table, temp, col));
                ddl(c, QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 POSITION %3").arg(table, col).arg(position));
            },
            true};
}

namespace {

/// The start of a copy of template accounts: the columns each copy below fills, in its order.
const QString kTemplateAccountCopy = QStringLiteral(
    "insert into STAMMKTO (ONR, KNR, KBEZ, KKLASSE, KBEW, EA, KKSTNR, KUSCHLNR1, KUSCHLNR2, IFREI1, USTVOR, "
    "IHEIZK, IHEIZEXT, DATEVKNR, KBRUTTO, KBRUTTOWJ, OPBETRAG, KWBRUTTO, KWBRUTTOALT, RFREI1, MAWAGNIS, KUST) ");
/// The end of a copied account's name by its side and the template's country (S the account
/// copied, M its template): none for residents, " WEG", " WE" (Austria) or " StWE" (Switzerland).
const QString kTemplateSideSuffix = QStringLiteral(
    "trim(trailing from case when S.KBEW = 'J' then '' when M.LAND = 2 then ' WE' when M.LAND = 3 then ' StWE' else ' WEG' end)");

/// Adds to each shipped chart template (1..11) its returned-debit fee account, copied from the
/// template's bank-fee account of the same side (42200 residents, 52200 owners) with the number
/// 50 above it, not allocable (the fee is charged to whoever caused it), no allocation key and the
/// name of the template's country.
void addTemplateReturnedDebitAccounts(db::Connection& c)
{
    db::Query q(c, kTemplateAccountCopy +
                       QStringLiteral("select S.ONR, S.KNR + 50, trim(case M.LAND when 2 then :SPESEN else :GEBUEHREN end) || ") +
                       kTemplateSideSuffix + QStringLiteral(", "
                       "S.KKLASSE, S.KBEW, S.EA, 3, -1, -1, S.IFREI1, S.USTVOR, S.IHEIZK, S.IHEIZEXT, S.DATEVKNR, "
                       "0, 0, 0, 0, 0, 0, S.MAWAGNIS, 0 from STAMMKTO S join MUSTERKR M on M.MKRNR = S.ONR "
                       "where S.ONR between 1 and 11 and ((S.KNR = 42200 and S.KBEW = 'J') or (S.KNR = 52200 and S.KBEW = 'N')) "
                       "and not exists (select 1 from STAMMKTO T where T.ONR = S.ONR and T.KNR = S.KNR + 50)"));
    q.bind("SPESEN", QStringLiteral("Rücklastschriftspesen")).bind("GEBUEHREN", QStringLiteral("Rücklastschriftgebühren")).exec();
    c.commitRetaining();
}

/// The owners' returned-debit fee accounts of the templates that an earlier step made allocable
/// without a key, which the special accounts of a house refuse under either switch.
const QString kTemplateOwnersFeeAllocable = QStringLiteral(
    "where ONR between 1 and 11 and KNR = 52250 and KBEW = 'N' and KKSTNR = 1 and KUSCHLNR1 = -1");

/// The template rows whose dunning-fee account is missing: the returned-debit fee accounts (42250
/// residents, 52250 owners) without their neighbour 10 above.
const QString kTemplateDunningMissing = QStringLiteral(
    "from STAMMKTO S join MUSTERKR M on M.MKRNR = S.ONR where S.ONR between 1 and 11 and "
    "((S.KNR = 42250 and S.KBEW = 'J') or (S.KNR = 52250 and S.KBEW = 'N')) and "
    "not exists (select 1 from STAMMKTO T where T.ONR = S.ONR and T.KNR = S.KNR + 10)");
/// The same asked on an older shape, before the returned-debit fee accounts exist: a template with
/// a bank-fee or returned-debit fee account of a side and no dunning-fee account of that side.
const QString kTemplateDunningDue = QStringLiteral(
    "from STAMMKTO S where S.ONR between 1 and 11 and "
    "((S.KBEW = 'J' and S.KNR in (42200, 42250) and not exists (select 1 from STAMMKTO T where T.ONR = S.ONR and T.KNR = 42260)) or "
    "(S.KBEW = 'N' and S.KNR in (52200, 52250) and not exists (select 1 from STAMMKTO T where T.ONR = S.ONR and T.KNR = 52260)))");

/// Adds to each shipped chart template (1..11) the expense account its new houses take as their
/// dunning-fee account, beside the returned-debit fee account of the same side: not allocable, no
/// allocation key, the German templates' DATEV account for other property costs.
void addTemplateDunningFeeAccounts(db::Connection& c)
{
    db::Query q(c, kTemplateAccountCopy + QStringLiteral("select S.ONR, S.KNR + 10, cast(:NAME as varchar(40)) || ") +
                       kTemplateSideSuffix + QStringLiteral(", "
                       "S.KKLASSE, S.KBEW, S.EA, 3, -1, -1, S.IFREI1, S.USTVOR, S.IHEIZK, S.IHEIZEXT, "
                       "case when M.LAND = 1 then 6350 else S.DATEVKNR end, 0, 0, 0, 0, 0, 0, S.MAWAGNIS, 0 ") +
                       kTemplateDunningMissing);
    q.bind("NAME", QStringLiteral("Mahnkosten")).exec();
    c.commitRetaining();
}

/// Moves the generator of the transfer batches' collective numbers past the highest stored one.
void setTransferBatchGeneratorPastStored(db::Connection& c)
{
    db::Query q(c, QStringLiteral("select coalesce(max(LBNR), 0) as HOECHSTE from UEBDTA"));
    q.execFirst();
    const int64_t hoechste = q.asInt("HOECHSTE");
    q.close();
    const int64_t schritt = hoechste - c.nextGeneratorValue(QStringLiteral("UEBDTA_LBNR_GEN"), 0);
    if (schritt > 0)
        (void)c.nextGeneratorValue(QStringLiteral("UEBDTA_LBNR_GEN"), schritt);
    c.commitRetaining();
}

/// A column of the heating-cost exchange and the width it needs: `characters` for a text column,
/// 0 for a customer number that needs BIGINT.
struct ExchangeColumnWidth
{
    const char* table;
    const char* column;
    int characters;
};

const std::vector<ExchangeColumnWidth>& exchangeColumnWidths()
{
    static const std::vector<ExchangeColumnWidth> widths = [] {
        std::vector<ExchangeColumnWidth> w{{"ABRFIRM", "KUNDENNR", 10}, {"HK_KOSTEN", "KOSTENART", 25},
                                           {"HK_WOHN", "NAME", 35},     {"HK_WOHN", "VNAME", 35},
                                           {"A_EXP", "OSTRASSE", 35},   {"A_EXP", "OPLZORT", 41}};
        for (const char* table : {"SET_A", "TMP_A", "SET_D", "SET_W"}) {
            w.push_back({table, "KUNDENNR", 0});
            w.push_back({table, "OSTRASSE", 35});
            w.push_back({table, "OPLZORT", 41});
        }
        for (const char* table : {"SET_D", "SET_W"}) {
            w.push_back({table, "NAME", 35});
            w.push_back({table, "VNAME", 35});
        }
        return w;
    }();
    return widths;
}

/// Whether the column exists with less room than it needs (a SMALLINT or INTEGER customer number has).
bool exchangeColumnNarrower(db::Connection& c, const ExchangeColumnWidth& w)
{
    const auto col = column(c, QString::fromLatin1(w.table), QString::fromLatin1(w.column));
    if (!col)
        return false;
    return w.characters > 0 ? col->length < w.characters : (col->type == 7 || col->type == 8);
}

std::vector<SchemaMigration> mainMigrations()
{
    std::vector<SchemaMigration> steps;
    // A new person starts with portal state 0, in an upgraded database as in a new one.
    steps.push_back(initialValue(QStringLiteral("BEWOHNER.WBZSTATUS"), QStringLiteral("BEWOHNER"), {QStringLiteral("WBZSTATUS")},
                                 QStringLiteral("0")));
    steps.push_back(initialValue(QStringLiteral("EIGENTUEMER.WBZSTATUS"), QStringLiteral("EIGENTUEMER"),
                                 {QStringLiteral("WBZSTATUS")}, QStringLiteral("0")));
    // The portal's single flag gave way to its state columns; an old column that cannot go does no harm.
    for (const QString& table : {QStringLiteral("NACHWEIS"), QStringLiteral("TERMINE")}) {
        steps.push_back({table + QStringLiteral(".PORTAL entfernt"),
                         [=](db::Connection& c) { return hasColumn(c, table, QStringLiteral("PORTAL")); },
                         [=](db::Connection& c) {
                             try {
                                 ddl(c, QStringLiteral("ALTER TABLE %1 DROP PORTAL").arg(table));
                             } catch (const db::DbError&) {
                                 c.rollbackRetaining();
                             }
                         }});
    }
    // Houses made before the energy columns existed get 0 as well.
    steps.push_back(initialValue(QStringLiteral("OBJEKTE.ENERGWW"), QStringLiteral("OBJEKTE"),
                                 {QStringLiteral("ENERGWW"), QStringLiteral("ENERGHEIZ")}, QStringLiteral("0")));
    steps.push_back({QStringLiteral("NKMASTER.HGNEUVZ NUMERIC"),
                     [](db::Connection& c) {
                         const auto col = column(c, QStringLiteral("NKMASTER"), QStringLiteral("HGNEUVZ"));
                         return col && col->type == 8;
                     },
                     [](db::Connection& c) { ddl(c, QStringLiteral("ALTER TABLE NKMASTER ALTER COLUMN HGNEUVZ TYPE NUMERIC (15, 2)")); }});
    // A manager's start password is stored as a salted hash, far longer than the old column.
    steps.push_back({QStringLiteral("VERWALTER.WBZPW 128"),
                     [](db::Connection& c) {
                         const auto col = column(c, QStringLiteral("VERWALTER"), QStringLiteral("WBZPW"));
                         return col && col->length < 128;
                     },
                     [](db::Connection& c) {
                         ddl(c, QStringLiteral("ALTER TABLE VERWALTER ALTER COLUMN WBZPW TYPE VARCHAR (128) CHARACTER SET WIN1252"));
                     }});
    steps.push_back(binaryBlobMigration(QStringLiteral("DOKUMENTVORLAGEN.DATEI binaer"), QStringLiteral("DOKUMENTVORLAGEN"),
                               QStringLiteral("DATEI"), 7));
    steps.push_back(binaryBlobMigration(QStringLiteral("EMAILVORLAGEN.TEXT binaer"), QStringLiteral("EMAILVORLAGEN"),
                               QStringLiteral("TEXT"), 3));
    // Meter conversion factors were once created with default 0; every 0 or missing factor becomes 1.
    steps.push_back({QStringLiteral("WZAEHLER.ZUMRECH 1"),
                     [](db::Connection& c) {
                         const auto col = column(c, QStringLiteral("WZAEHLER"), QStringLiteral("ZUMRECH1"));
                         return col && col->defaultSource == QStringLiteral("DEFAULT 0");
                     },
                     [](db::Connection& c) {
                         for (int n = 1; n <= 16; ++n) {
                             c.clearStatementCache();
                             c.executeImmediate(QStringLiteral("alter table wzaehler alter zumrech%1 set DEFAULT 1").arg(n));
                             c.executeImmediate(
                                 QStringLiteral("update WZAEHLER set ZUMRECH%1=1 where ZUMRECH%1 is null or ZUMRECH%1=0").arg(n));
                         }
                         c.commitRetaining();
                     }});
    steps.push_back({QStringLiteral("OBJEKTE.HEIZPARA9 CHAR"),
                     [](db::Connection& c) {
                         const auto col = column(c, QStringLiteral("OBJEKTE"), QStringLiteral("HEIZPARA9"));
                         return col && col->domain == QStringLiteral("T_YESNO");
                     },
                     [](db::Connection& c) {
                         ddl(c, QStringLiteral("ALTER TABLE OBJEKTE ALTER COLUMN HEIZPARA9 TYPE CHAR (1) CHARACTER SET WIN1252"));
                     }});
    // The reserve position marks of the accounts follow the positions from now on.
    steps.push_back({QStringLiteral("KONTEN.RLPOS"),
                     [](db::Connection& c) { return !hasColumn(c, QStringLiteral("EIGENTUEMER"), QStringLiteral("SOLL_RL_POS")); },
                     [](db::Connection& c) { rebuildReservePositionMarks(c); }});
    // The shipped chart templates bring an account for the fees of a returned direct debit, beside
    // their bank-fee account of the same side.
    steps.push_back({QStringLiteral("STAMMKTO Rücklastschriftgebühren"),
                     [](db::Connection& c) {
                         db::Query q(c, QStringLiteral("select count(*) as N from STAMMKTO S where S.ONR between 1 and 11 and "
                                                       "((S.KNR = 42200 and S.KBEW = 'J') or (S.KNR = 52200 and S.KBEW = 'N')) and "
                                                       "not exists (select 1 from STAMMKTO T where T.ONR = S.ONR and T.KNR = S.KNR + 50)"));
                         q.execFirst();
                         return q.asInt("N") > 0;
                     },
                     [](db::Connection& c) { addTemplateReturnedDebitAccounts(c); }});
    // The owners' one is not allocable, as the residents' is.
    steps.push_back({QStringLiteral("STAMMKTO Rücklastschriftgebühren Eigentümer nicht umlagefähig"),
                     [](db::Connection& c) {
                         db::Query q(c, QStringLiteral("select count(*) as N from STAMMKTO ") + kTemplateOwnersFeeAllocable);
                         q.execFirst();
                         return q.asInt("N") > 0;
                     },
                     [](db::Connection& c) { dml(c, QStringLiteral("update STAMMKTO set KKSTNR = 3 ") + kTemplateOwnersFeeAllocable); }});
    // Beside it, the account their new houses take for dunning fees; asked before the step above has
    // added the returned-debit fee accounts it is copied from.
    steps.push_back({QStringLiteral("STAMMKTO Mahnkosten"),
                     [](db::Connection& c) {
                         db::Query q(c, QStringLiteral("select count(*) as N ") + kTemplateDunningDue);
                         q.execFirst();
                         return q.asInt("N") > 0;
                     },
                     [](db::Connection& c) { addTemplateDunningFeeAccounts(c); }});
    // The heating-cost exchange tables hold every field of a version 3.0 file whole: a customer
    // number of ten digits, the cost kind, the users' names, the house's street and town.
    steps.push_back({QStringLiteral("Heizkostenaustausch Feldbreiten"),
                     [](db::Connection& c) {
                         for (const ExchangeColumnWidth& w : exchangeColumnWidths())
                             if (exchangeColumnNarrower(c, w))
                                 return true;
                         return false;
                     },
                     [](db::Connection& c) {
                         for (const ExchangeColumnWidth& w : exchangeColumnWidths())
                             if (exchangeColumnNarrower(c, w))
                                 ddl(c, QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3")
                                            .arg(QString::fromLatin1(w.table), QString::fromLatin1(w.column),
                                                 w.characters > 0 ? QStringLiteral("VARCHAR (%1) CHARACTER SET WIN1252").arg(w.characters)
                                                                  : QStringLiteral("BIGINT")));
                     }});
    // Shares of a scheduled payment go with it since the payment holds them by a cascading key. An
    // older database may still hold shares of payments deleted before that; they would keep the key
    // out. A share already carried by a posting stays with the posting, the others go.
    steps.push_back({QStringLiteral("HDBUCH Anteile geloeschter Zahlungstermine"),
                     [](db::Connection& c) {
                         if (!hasColumn(c, QStringLiteral("HDBUCH"), QStringLiteral("ZTNR")) ||
                             !hasColumn(c, QStringLiteral("ZTERMIN"), QStringLiteral("ZTNR")))
                             return false;
                         db::Query q(c, QStringLiteral("select count(*) as N from HDBUCH H where H.ZTNR is not null and "
                                                       "not exists (select 1 from ZTERMIN Z where Z.ZTNR = H.ZTNR)"));
                         q.execFirst();
                         return q.asInt("N") > 0;
                     },
                     [](db::Connection& c) {
                         const QString verwaist =
                             QStringLiteral("ZTNR is not null and not exists (select 1 from ZTERMIN Z where Z.ZTNR = HDBUCH.ZTNR)");
                         c.executeImmediate(QStringLiteral("update HDBUCH set ZTNR = null where BNR is not null and ") + verwaist);
                         c.executeImmediate(QStringLiteral("delete from HDBUCH where BNR is null and ") + verwaist);
                         // A plain commit: the key's check would still see the removed rows' old
                         // versions while this transaction is kept open.
                         c.clearStatementCache();
                         c.commit();
                         c.startTransaction();
                     },
                     true});
    // The collective numbers of transfer batches come from a generator of their own; it starts past
    // the highest number stored, so a new batch never takes the number of an earlier one.
    steps.push_back({QStringLiteral("UEBDTA_LBNR_GEN nach UEBDTA.LBNR"),
                     [](db::Connection& c) {
                         db::Query q(c, QStringLiteral("select 1 from rdb$generators where rdb$generator_name = 'UEBDTA_LBNR_GEN'"));
                         const bool vorhanden = q.execFirst();
                         q.close();
                         return !vorhanden;
                     },
                     [](db::Connection& c) { setTransferBatchGeneratorPastStored(c); }});
    return steps;
}

} // namespace

namespace {

std::vector<SchemaMigration>& registeredMigrations()
{
    static std::vector<SchemaMigration> steps;
    return steps;
}

} // namespace

void registerSchemaMigration(SchemaMigration step)
{
    registeredMigrations().push_back(std::move(step));
}

const std::vector<SchemaMigration>& schemaMigrations(Schema::Database which)
{
    static std::vector<SchemaMigration> main = mainMigrations();
    static const std::vector<SchemaMigration> reports;
    if (which == Schema::Database::Main && !registeredMigrations().empty()) {
        for (SchemaMigration& step : registeredMigrations())
            main.push_back(std::move(step));
        registeredMigrations().clear();
    }
    return which == Schema::Database::Main ? main : reports;
}

void rebuildReservePositionMarks(db::Connection& c)
{
    dml(c, QStringLiteral("update konten set rlpos=null"));
    std::vector<std::pair<int64_t, int64_t>> positions; // ONR, NR
    {
        db::Query q(c, QStringLiteral("select onr,nr from rueckpos order by onr,nr"));
        for (q.exec(); q.next();)
            positions.emplace_back(q.asInt("ONR"), q.asInt("NR"));
    }
    // Every allocation, withdrawal and investment account of a position, and each of its booking
    // accounts, carries the position's number; a later position of the same house overwrites.
    db::Query mark(c, QStringLiteral("update konten set rlpos=:NR where onr=:ONR and knr in "
                                     "(select kzuf as konto from rueckpos where nr=:NR union "
                                     "select kentn as konto from rueckpos where nr=:NR union "
                                     "select knrp as konto from rueckpos where nr=:NR union "
                                     "select knr as konto from rueckbkt where rueckpos=:NR)"));
    for (const auto& [onr, nr] : positions)
        mark.bind("NR", nr).bind("ONR", onr).exec();
    mark.close();
    c.commitRetaining();
    dml(c, QStringLiteral("update stammkto set rlpos=null where rlpos is not null"));
}

} // namespace kovaro
