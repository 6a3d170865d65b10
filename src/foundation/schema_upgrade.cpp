// The catalogue probes and schema upgrades of the main data module.
#include "foundation/db/db_error.h"
#include "foundation/db/query.h"
#include "foundation/db/script.h"
#include "foundation/ini_file.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/settings.h"
#include "foundation/shipped_updates.h"
#include "foundation/wait_cursor.h"

#include <QFile>
#include <QRegularExpression>

#include <cstdlib>
#include <tuple>
#include <utility>
#include <vector>

namespace kovaro {

namespace {

/// The letting tables and procedures: the same script a new database gets with its schema.
const QString kLettingScript = QStringLiteral(":/ddl/main/860_letting_contracts.sql");

/// The statement run's tables: NKMASTER and NKDETAIL complete, the rest whole.
const QString kStatementResultsScript = QStringLiteral(":/ddl/main/600_statement_results.sql");
const QString kStatementRunsScript = QStringLiteral(":/ddl/main/620_statement_runs.sql");
/// The prepayments of an account in a statement period, which an older database lacks.
const QString kStatementPrepaymentsScript = QStringLiteral(":/ddl/main/630_statement_prepayments.sql");
const QString kBalanceSheetScript = QStringLiteral(":/ddl/main/976_balance_sheet.sql");
const QString kAssistedLivingScript = QStringLiteral(":/ddl/main/340_assisted_living.sql");
const QString kAccountDataLayerScript = QStringLiteral(":/ddl/main/900_account_data_layer.sql");
const QString kAccountNameScript = QStringLiteral(":/ddl/main/935_account_name_procedures.sql");
const QString kOnlineBankingScript = QStringLiteral(":/ddl/main/730_online_banking.sql");
const QString kPostingTemplatesScript = QStringLiteral(":/ddl/main/498_posting_templates.sql");
const QString kEquipmentScript = QStringLiteral(":/ddl/main/350_equipment.sql");

struct Column
{
    const char* name;
    const char* type;
};

/// The type as the upgrade declares it: text columns always in the database's character set.
QString declared(const char* type)
{
    QString t = QString::fromLatin1(type);
    if (t.startsWith(QStringLiteral("VARCHAR")))
        t += QStringLiteral(" CHARACTER SET WIN1252 COLLATE WIN1252");
    return t;
}

/// The indexes that joined BUCHUNG after its first release, as its script declares them.
const std::pair<const char*, const char*> kPerformanceIndexes[] = {
    {"IX_BUCHUNG_OPSOLL", "CREATE INDEX IX_BUCHUNG_OPSOLL ON BUCHUNG (ONRSOLL, KSOLL, OPBETRAG)"},
    {"IX_BUCHUNG_OPHABEN", "CREATE INDEX IX_BUCHUNG_OPHABEN ON BUCHUNG (ONRHABEN, KHABEN, OPBETRAG)"},
    {"IX_BUCHUNG_KNROP", "CREATE INDEX IX_BUCHUNG_KNROP ON BUCHUNG (KNROP)"},
};

/// Whether a catalogue query for one name finds a row.
bool namedRowExists(db::Connection& c, const QString& sql, const char* parameter, const QString& name)
{
    db::Query q(c, sql);
    q.bind(parameter, name);
    const bool found = q.execFirst();
    q.close();
    return found;
}

/// The first row of a catalogue query on one column of one table (bound by name); false when none.
bool catalogueRow(db::Connection& c, const QString& sql, const QString& table, const QString& field,
                  const std::function<void(const db::Query&)>& read)
{
    db::Query q(c, sql);
    q.bind("TBLNAME", table).bind("FLDNAME", field);
    const bool found = q.execFirst();
    if (found)
        read(q);
    q.close();
    return found;
}

/// Brings the statement tables up to their script: a missing table or generator is created as the
/// script declares it, and a column of a table's declaration that the table lacks is added with its
/// declared type (so an older database ends with the columns of a new one). Nothing else is read
/// from the scripts: they are the program's own.
void upgradeStatementTables(TMain_DM& dm)
{
    db::Connection& c = dm.IBDatabase1;
    auto ddl = [&](const QString& sql) {
        c.clearStatementCache(); // a prepared statement on a table keeps the server from changing it
        c.executeImmediate(sql);
        c.commitRetaining();
    };
    const QRegularExpression createTable(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\\w+)\\s*\\((.*)\\)\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression comment(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression createGenerator(QStringLiteral("^\\s*CREATE\\s+GENERATOR\\s+(\\w+)\\s*$"),
                                             QRegularExpression::CaseInsensitiveOption);
    const QRegularExpression createIndex(QStringLiteral("^\\s*CREATE\\s+(?:UNIQUE\\s+)?INDEX\\s+(\\w+)\\s"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (const QString& script : {kStatementResultsScript, kStatementRunsScript}) {
        QFile f(script);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("missing script " + script.toStdString());
        for (const db::ScriptStatement& st : db::splitScript(QString::fromUtf8(f.readAll()))) {
            const QString sql = QString(st.sql).remove(comment);
            const auto g = createGenerator.match(sql);
            const auto i = createIndex.match(sql);
            if (g.hasMatch() || i.hasMatch()) {
                db::Query q(c, g.hasMatch() ? QStringLiteral("select 1 from RDB$GENERATORS where RDB$GENERATOR_NAME=:NAME")
                                            : QStringLiteral("select 1 from RDB$INDICES where RDB$INDEX_NAME=:NAME"));
                q.bind("NAME", (g.hasMatch() ? g.captured(1) : i.captured(1)).toUpper());
                const bool exists = q.execFirst();
                q.close();
                if (!exists)
                    ddl(sql);
                continue;
            }
            const auto t = createTable.match(sql);
            if (!t.hasMatch())
                continue;
            const QString table = t.captured(1).toUpper();
            if (!dm.TableExists(table)) {
                ddl(sql);
                continue;
            }
            for (const QString& line : t.captured(2).split(u'\n')) {
                const QString decl = line.trimmed().remove(QRegularExpression(QStringLiteral(",$")));
                const int blank = decl.indexOf(u' ');
                if (decl.isEmpty() || blank < 0 || decl.startsWith(QStringLiteral("CONSTRAINT"), Qt::CaseInsensitive))
                    continue;
                const QString name = decl.left(blank);
                if (dm.FieldExists(table, name))
                    continue;
                ddl(QStringLiteral("ALTER TABLE %1 ADD %2 %3")
                        .arg(table, name, declared(decl.mid(blank + 1).trimmed().toLatin1().constData())));
            }
        }
    }
}

} // namespace

// --- Probes ---------------------------------------------------------------------------------------

bool TMain_DM::TableExists(const QString& tableName)
{
    return namedRowExists(IBDatabase1,
                          QStringLiteral("select RDB$RELATION_NAME from RDB$RELATIONS where RDB$RELATION_NAME not "
                                         "like 'RDB$%'and RDB$RELATION_NAME=:TBLNAME"),
                          "TBLNAME", tableName);
}

bool TMain_DM::ProcedureExists(const QString& name)
{
    return namedRowExists(IBDatabase1,
                          QStringLiteral("select pr.rdb$procedure_name from rdb$procedures pr where "
                                         "pr.rdb$procedure_name=:NAME"),
                          "NAME", name);
}

bool TMain_DM::FieldExists(const QString& tableName, const QString& fieldName)
{
    return catalogueRow(IBDatabase1,
                        QStringLiteral("select f.rdb$field_name from rdb$relation_fields f left join rdb$fields fs on "
                                       "fs.rdb$field_name = f.rdb$field_source where f.rdb$relation_name = :TBLNAME "
                                       "and f.rdb$field_name = :FLDNAME"),
                        tableName, fieldName, [](const db::Query&) {});
}

bool TMain_DM::FieldTypeIs(const QString& tableName, const QString& fieldName, int typeCode)
{
    int64_t type = 0;
    catalogueRow(IBDatabase1,
                 QStringLiteral("select f.rdb$field_name, fs.rdb$field_type from rdb$relation_fields f left join "
                                "rdb$fields fs on fs.rdb$field_name = f.rdb$field_source where f.rdb$relation_name = "
                                ":TBLNAME and f.rdb$field_name = :FLDNAME"),
                 tableName, fieldName, [&](const db::Query& q) { type = q.asInt("RDB$FIELD_TYPE"); });
    return type == typeCode;
}

// --- Statements -------------------------------------------------------------------------------------

void TMain_DM::execDdl(const QString& sql)
{
    // A prepared statement on a table keeps the server from changing it.
    IBDatabase1.clearStatementCache();
    IBDatabase1.executeImmediate(sql);
}

void TMain_DM::execSql(const QString& sql)
{
    IBDatabase1.executeImmediate(sql);
}

// --- UpgradeSchemaA ---------------------------------------------------------------------------------

void TMain_DM::UpgradeSchemaA()
{
    try {
        upgradeA_portal();
    } catch (const std::exception&) {
        // The portal columns are not needed to work: the first failing step ends this block, what
        // it committed stays, and the connection goes on.
        try {
            IBDatabase1.rollbackRetaining();
        } catch (const std::exception&) {
        }
    }
    upgradeA_structure();
    upgradeA_documents();
    upgradeStatementTables(*this);

    // The bank codes and the archive folders, which older databases were made without.
    db::Connection& c = IBDatabase1;
    if (!TableExists(QStringLiteral("ONLBBLZ"))) {
        execDdl(QStringLiteral("CREATE TABLE ONLBBLZ (BLZ INTEGER NOT NULL, BANK %1, CONSTRAINT PK_ONLBBLZ PRIMARY KEY (BLZ))")
                    .arg(declared("VARCHAR(27)")));
        c.commitRetaining();
    }
    if (!TableExists(QStringLiteral("ARCHIV_TREE"))) {
        execDdl(QStringLiteral("CREATE TABLE ARCHIV_TREE (NR INTEGER NOT NULL, BEZ %1, ICON SMALLINT, CONSTRAINT "
                               "PK_ARCHIV_TREE PRIMARY KEY (NR))")
                    .arg(declared("VARCHAR(80)")));
        c.commitRetaining();
        db::Query q(c, QStringLiteral("INSERT INTO ARCHIV_TREE (NR, BEZ, ICON) VALUES (:NR, :BEZ, :ICON)"));
        q.bind("NR", 10000).bind("BEZ", QStringLiteral("Ordner")).bind("ICON", 0).exec();
        q.bind("NR", 10001).bind("BEZ", QStringLiteral("Allgemein")).bind("ICON", 1).exec();
        q.close();
        c.commitRetaining();
    }
    if (!ProcedureExists(QStringLiteral("ABRECHNUNG_VZ"))) {
        QFile f(kStatementPrepaymentsScript);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("missing script " + kStatementPrepaymentsScript.toStdString());
        for (const db::ScriptStatement& st : db::splitScript(QString::fromUtf8(f.readAll())))
            execDdl(st.sql);
        c.commitRetaining();
    }
    // The balance sheet's procedure, which databases made before it lack.
    if (!ProcedureExists(QStringLiteral("BILANZ_SCHW"))) {
        QFile f(kBalanceSheetScript);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("missing script " + kBalanceSheetScript.toStdString());
        for (const db::ScriptStatement& st : db::splitScript(QString::fromUtf8(f.readAll())))
            execDdl(st.sql);
        c.commitRetaining();
    }

    // What the index statistics keep, and the indexes of the open items and of a renumbering.
    if (!TableExists(QStringLiteral("INDEX_STATISTIK"))) {
        execDdl(QStringLiteral("CREATE TABLE INDEX_STATISTIK (TABELLE VARCHAR(63) CHARACTER SET WIN1252 NOT NULL COLLATE WIN1252, "
                               "ZEILEN BIGINT NOT NULL, BERECHNET TIMESTAMP, GEPRUEFT TIMESTAMP, "
                               "CONSTRAINT PK_INDEX_STATISTIK PRIMARY KEY (TABELLE))"));
        c.commitRetaining();
    }
    for (const auto& [index, ddl] : kPerformanceIndexes) {
        if (namedRowExists(c, QStringLiteral("select rdb$index_name from rdb$indices where rdb$index_name=:NAME"), "NAME",
                           QString::fromLatin1(index)))
            continue;
        execDdl(QString::fromLatin1(ddl));
        c.commitRetaining();
    }

    // The DATEV clients, which older databases were made without.
    if (!TableExists(QStringLiteral("DATEVMAN"))) {
        // A default stands between the character set and the collation.
        const QString t = declared("VARCHAR(30)"), ch = QStringLiteral(" CHARACTER SET WIN1252");
        execDdl(QStringLiteral("CREATE TABLE DATEVMAN (NR INTEGER NOT NULL, NAME %1, ZUSATZ %1, STR %1, PLZORT %1, "
                               "TEL %2, FAX %2, MOBIL %2, EMAIL %3, INTERNET %1, STEUERBERATER %1, BERATERNR INTEGER "
                               "DEFAULT 1, MANDANTENNR INTEGER DEFAULT 1, SACHBEARB CHAR(2)%4 COLLATE WIN1252, PFAD %5, "
                               "OBJEKTE %5, ONRTEXT CHAR(1)%4 DEFAULT 'J' COLLATE WIN1252, DATEVOBE CHAR(1)%4 DEFAULT 'J' "
                               "COLLATE WIN1252, DATUMDRUCK CHAR(1)%4 DEFAULT 'N' COLLATE WIN1252, KENNWORT CHAR(1)%4 "
                               "DEFAULT 'N' COLLATE WIN1252, CONSTRAINT PK_DATEVMAN PRIMARY KEY (NR))")
                    .arg(t, declared("VARCHAR(20)"), declared("VARCHAR(80)"), ch, declared("VARCHAR(255)")));
        execDdl(QStringLiteral("CREATE GENERATOR DATEVMAN_NR_GEN"));
        c.commitRetaining();
    }

    // The snapshot columns that older databases were made without (no snapshot fills them).
    for (const auto& [table, column, type] : {std::tuple{"ANTBACK", "KONTO", "INTEGER"}, std::tuple{"ANTBACK", "HEIZK", "NUMERIC(18,2)"},
                                              std::tuple{"WZAEHLBA", "ZEANF4", "NUMERIC(15,4)"}}) {
        if (FieldExists(QLatin1String(table), QLatin1String(column)))
            continue;
        execDdl(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(QLatin1String(table), QLatin1String(column), QLatin1String(type)));
        c.commitRetaining();
    }

    // The attachment that holds a bank lock, so that a leftover row can be told from a live one.
    if (!FieldExists(QStringLiteral("KOVALOCK"), QStringLiteral("VERBINDUNG"))) {
        execDdl(QStringLiteral("ALTER TABLE KOVALOCK ADD VERBINDUNG BIGINT"));
        c.commitRetaining();
    }

    // The care records of assisted living, and the account triggers that take them along.
    if (!TableExists(QStringLiteral("BETREUT"))) {
        const auto script = [](const QString& path) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                throw std::runtime_error("missing script " + path.toStdString());
            return db::splitScript(QString::fromUtf8(f.readAll()));
        };
        for (const db::ScriptStatement& st : script(kAssistedLivingScript))
            execDdl(st.sql);
        c.commitRetaining();
        static const QRegularExpression kontenTrigger(QStringLiteral("^\\s*CREATE\\s+TRIGGER\\s+(KONTEN_AU|KONTEN_AD)\\b"),
                                                      QRegularExpression::CaseInsensitiveOption);
        for (const db::ScriptStatement& st : script(kAccountDataLayerScript)) {
            QString sql = st.sql;
            const auto m = kontenTrigger.match(sql);
            if (!m.hasMatch())
                continue;
            sql.replace(0, m.capturedStart(1), QStringLiteral("CREATE OR ALTER TRIGGER "));
            execDdl(sql);
        }
        c.commitRetaining();
    }

    // The account-name procedures of the repair run, which older databases lack.
    if (!ProcedureExists(QStringLiteral("CHECK_SET_KONTOBEZ_BE_NAME")) || !ProcedureExists(QStringLiteral("CHECK_SET_KONTOBEZ_EIG_NAME"))) {
        QFile f(kAccountNameScript);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("missing script " + kAccountNameScript.toStdString());
        for (const db::ScriptStatement& st : db::splitScript(QString::fromUtf8(f.readAll())))
            execDdl(st.sql);
        c.commitRetaining();
    }

    // The statement lines and DTAUS transfers of online banking, and the posting templates.
    for (const auto& [table, path] : {std::pair{"BAUSZUG940", &kOnlineBankingScript}, std::pair{"BUCHVORL", &kPostingTemplatesScript}}) {
        if (TableExists(QLatin1String(table)))
            continue;
        QFile f(*path);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("missing script " + path->toStdString());
        for (const db::ScriptStatement& st : db::splitScript(QString::fromUtf8(f.readAll())))
            execDdl(st.sql);
        c.commitRetaining();
    }

    // The equipment register with its technical data, photos and documents.
    if (!TableExists(QStringLiteral("LIEGEN"))) {
        QFile f(kEquipmentScript);
        if (!f.open(QIODevice::ReadOnly))
            throw std::runtime_error("missing script " + kEquipmentScript.toStdString());
        for (const db::ScriptStatement& st : db::splitScript(QString::fromUtf8(f.readAll())))
            execDdl(st.sql);
        c.commitRetaining();
    }
}

void TMain_DM::upgradeA_portal()
{
    db::Connection& c = IBDatabase1;
    auto add = [&](const QString& table, const Column& col) {
        execDdl(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(table, QString::fromLatin1(col.name), declared(col.type)));
    };
    auto addIfMissing = [&](const QString& table, const Column& col) {
        if (!FieldExists(table, QString::fromLatin1(col.name)))
            add(table, col);
    };
    auto dropPortal = [&](const QString& table) {
        if (!FieldExists(table, QStringLiteral("PORTAL")))
            return false;
        try {
            execDdl(QStringLiteral("ALTER TABLE %1 DROP PORTAL").arg(table));
        } catch (const db::DbError&) {
            return false; // an old column that cannot go does no harm
        }
        return true;
    };
    static const Column portalState{"PORTALSTATUS", "SMALLINT"};
    static const Column portalTarget[] = {{"BEWEIG", "SMALLINT"},
                                          {"PORTALKATEGORIE", "VARCHAR(30)"},
                                          {"PORTALDOKUMENT", "VARCHAR(255)"}};
    static const Column portalRest[] = {
        {"IMWEB", "SMALLINT"},          {"ENR", "INTEGER"},           {"BEWEIG_ID", "INTEGER"},
        {"BEWEIG_ALT", "SMALLINT"},     {"PORTALKATEGORIE_ALT", "VARCHAR(30)"},
        {"PORTALDOKUMENT_ALT", "VARCHAR(255)"}, {"ENR_ALT", "INTEGER"}, {"OBJEKT_ALT", "SMALLINT"},
        {"KNR_ALT", "INTEGER"},         {"BEWEIG_ID_ALT", "INTEGER"}, {"DOKUMENT_ALT", "VARCHAR(255)"},
        {"SYNC", "SMALLINT"},           {"PC_NAME", "VARCHAR(60)"}};
    // A new person starts with portal state 0, in an upgraded database as in a new one.
    static const Column wbz[] = {
        {"WBZSTATUS", "SMALLINT DEFAULT 0"}, {"WBZDATUMLOGIN", "DATE"}, {"WBZDATUMZUGANG", "DATE"}};

    if (!TableExists(QStringLiteral("OBJPORTAL_TEXTE"))) {
        execDdl(QStringLiteral("CREATE TABLE OBJPORTAL_TEXTE (ONR INTEGER NOT NULL,BEWEIG SMALLINT NOT NULL,KATEGORIE "
                               "INTEGER NOT NULL,TEXT VARCHAR (1024) CHARACTER SET WIN1252 COLLATE WIN1252)"));
        execDdl(QStringLiteral("ALTER TABLE OBJPORTAL_TEXTE ADD CONSTRAINT PK_OBJPORTAL_TEXTE PRIMARY KEY (ONR, "
                               "BEWEIG, KATEGORIE)"));
        execDdl(QStringLiteral("ALTER TABLE OBJPORTAL_TEXTE ADD CONSTRAINT FK_OBJPORTAL_TEXTE_ONR FOREIGN KEY (ONR) "
                               "REFERENCES OBJEKTE (ONR) ON DELETE CASCADE"));
        c.commitRetaining();
    }
    if (!FieldExists(QStringLiteral("OBJPORTAL_TEXTE"), QStringLiteral("SYNC"))) {
        add(QStringLiteral("OBJPORTAL_TEXTE"), {"SYNC", "SMALLINT"});
        c.commitRetaining();
    }
    if (!FieldExists(QStringLiteral("STATUS"), QStringLiteral("WBZSONST1"))) {
        for (const Column& col : {Column{"WBZSONST1", "VARCHAR(10)"}, Column{"WBZSONST2", "VARCHAR(30)"},
                                  Column{"PORTALGESTARTET", "INTEGER"}})
            add(QStringLiteral("STATUS"), col);
        c.commitRetaining();
    }
    for (const QString& table : {QStringLiteral("BEWOHNER"), QStringLiteral("EIGENTUEMER")}) {
        if (FieldExists(table, QStringLiteral("WBZSTATUS")))
            continue;
        for (const Column& col : wbz)
            add(table, col);
        c.commitRetaining();
        execSql(QStringLiteral("UPDATE %1 SET WBZSTATUS=0").arg(table));
        c.commitRetaining();
    }
    if (!FieldExists(QStringLiteral("NACHWEIS"), QStringLiteral("IMWEB"))) {
        const QString t = QStringLiteral("NACHWEIS");
        for (const Column& col : portalTarget)
            addIfMissing(t, col);
        add(t, portalState);
        dropPortal(t);
        for (const Column& col : portalRest)
            add(t, col);
        c.commitRetaining();
    }
    if (!FieldExists(QStringLiteral("TERMINE"), QStringLiteral("IMWEB"))) {
        const QString t = QStringLiteral("TERMINE");
        if (dropPortal(t)) {
            try {
                c.commitRetaining();
            } catch (const db::DbError&) {
                c.rollbackRetaining();
            }
        }
        for (const Column& col : portalTarget)
            addIfMissing(t, col);
        add(t, portalState);
        for (const Column& col : portalRest)
            add(t, col);
        c.commitRetaining();
    }
}

void TMain_DM::upgradeA_structure()
{
    db::Connection& c = IBDatabase1;
    for (const QString& column : {QStringLiteral("ENERGWW"), QStringLiteral("ENERGHEIZ")}) {
        if (FieldExists(QStringLiteral("OBJEKTE"), column))
            continue;
        execDdl(QStringLiteral("ALTER TABLE OBJEKTE ADD %1 NUMERIC(18,4) DEFAULT 0").arg(column));
        c.commitRetaining();
        // Houses made before the column existed get 0 as well.
        execSql(QStringLiteral("UPDATE OBJEKTE SET %1=0 WHERE %1 IS NULL").arg(column));
        c.commitRetaining();
    }
    if (FieldTypeIs(QStringLiteral("NKMASTER"), QStringLiteral("HGNEUVZ"), 8)) {
        execDdl(QStringLiteral("ALTER TABLE NKMASTER ALTER COLUMN HGNEUVZ TYPE NUMERIC (15, 2)"));
        c.commitRetaining();
    }
    if (!FieldExists(QStringLiteral("OBJEKTE"), QStringLiteral("GESKWNETTO"))) {
        execDdl(QStringLiteral("ALTER TABLE OBJEKTE ADD GESKWNETTO NUMERIC(18,2)"));
        c.commitRetaining();
    }
    // A manager's start password is stored as a salted hash, far longer than the old column.
    int64_t length = -1;
    catalogueRow(c,
                 QStringLiteral("select fs.rdb$character_length, fs.rdb$field_length from rdb$relation_fields f join "
                                "rdb$fields fs on fs.rdb$field_name = f.rdb$field_source where f.rdb$relation_name = "
                                ":TBLNAME and f.rdb$field_name = :FLDNAME"),
                 QStringLiteral("VERWALTER"), QStringLiteral("WBZPW"), [&](const db::Query& q) {
                     length = std::abs(q.isNull("RDB$CHARACTER_LENGTH") ? q.asInt("RDB$FIELD_LENGTH")
                                                                         : q.asInt("RDB$CHARACTER_LENGTH"));
                 });
    if (length >= 0 && length < 128) {
        execDdl(QStringLiteral("ALTER TABLE VERWALTER ALTER COLUMN WBZPW TYPE VARCHAR (128) CHARACTER SET WIN1252"));
        c.commitRetaining();
    }
    // A deleted chart template takes its accounts and allocation keys along (older databases lack it).
    if (!namedRowExists(c, QStringLiteral("select RDB$TRIGGER_NAME from RDB$TRIGGERS where RDB$TRIGGER_NAME=:TRGNAME"),
                        "TRGNAME", QStringLiteral("MUSTERKR_AD"))) {
        execDdl(QStringLiteral("CREATE TRIGGER MUSTERKR_AD FOR MUSTERKR AFTER DELETE AS\n"
                               "BEGIN\n"
                               "  DELETE FROM STAMMKTO WHERE ONR = OLD.MKRNR;\n"
                               "  DELETE FROM BUSCHLU WHERE MKRNR = OLD.MKRNR;\n"
                               "  DELETE FROM EUSCHLU WHERE MKRNR = OLD.MKRNR;\n"
                               "END"));
        c.commitRetaining();
    }
}

namespace {

/// The document templates' folders of a new database: main groups with their folders.
const struct
{
    int nr;
    const char* bez;
    int icon;
} kDokumentTree[] = {{10000, "Schriftverkehr", 0}, {10001, "Briefe", 1},           {10002, "Mahnungen", 1},
                     {20000, "Verträge", 1},       {20001, "Mietvertrag", 1},      {20002, "Arbeitsvertrag", 1},
                     {20003, "Verwaltervertrag", 1}, {30000, "Sonstiges", 1},      {30001, "Abmahnung", 1},
                     {30002, "Kündigung", 1},      {30003, "Hausordnung", 1},      {30004, "Einladung", 1},
                     {30005, "Mieterhöhung", 1},   {30006, "Wohnungsübergabe", 1}};

} // namespace

void TMain_DM::upgradeA_documents()
{
    db::Connection& c = IBDatabase1;
    if (!TableExists(QStringLiteral("DOKUMENT_TREE"))) {
        execDdl(QStringLiteral("CREATE TABLE DOKUMENT_TREE (NR INTEGER NOT NULL, BEZ %1, ICON SMALLINT, CONSTRAINT "
                               "PK_DOKUMENT_TREE PRIMARY KEY (NR))")
                    .arg(declared("VARCHAR(80)")));
        c.commitRetaining();
        db::Query q(c, QStringLiteral("INSERT INTO DOKUMENT_TREE (NR, BEZ, ICON) VALUES (:NR, :BEZ, :ICON)"));
        for (const auto& row : kDokumentTree) {
            q.bind("NR", row.nr).bind("BEZ", QString::fromUtf8(row.bez)).bind("ICON", row.icon);
            q.exec();
        }
        q.close();
        c.commitRetaining();
    }
    if (!TableExists(QStringLiteral("EMAILVORLAGEN"))) {
        execDdl(QStringLiteral("CREATE TABLE EMAILVORLAGEN (NR INTEGER NOT NULL, BETREFF %1, TEXT BLOB SUB_TYPE 0 "
                               "SEGMENT SIZE 1, ART SMALLINT, NAME %1, CONSTRAINT PK_EMAILVORLAGEN PRIMARY KEY (NR))")
                    .arg(declared("VARCHAR(255)")));
        c.commitRetaining();
    }
    if (!namedRowExists(c, QStringLiteral("select rdb$generator_name from rdb$generators where rdb$generator_name=:NAME"),
                        "NAME", QStringLiteral("EMAILVORLAGEN_NR_GEN"))) {
        execDdl(QStringLiteral("CREATE GENERATOR EMAILVORLAGEN_NR_GEN"));
        c.commitRetaining();
    }
    // Stored documents are binary. A text blob of an earlier build is transliterated between the
    // connection's character set and the column's, so its bytes move into a binary column inside the
    // database (the cast copies them unchanged). The type of a blob cannot be altered: a new column
    // takes the old one's place. Each step is committed, and a run broken off in between finishes
    // the next time.
    static const struct
    {
        const char* table;
        const char* column;
        int position;
    } binaryColumns[] = {{"DOKUMENTVORLAGEN", "DATEI", 7}, {"EMAILVORLAGEN", "TEXT", 3}};
    for (const auto& b : binaryColumns) {
        const QString table = QString::fromLatin1(b.table);
        const QString column = QString::fromLatin1(b.column);
        const QString temp = column + QStringLiteral("_BIN");
        int64_t subType = -1;
        const bool hasOld = catalogueRow(c,
                                         QStringLiteral("select fs.rdb$field_sub_type from rdb$relation_fields f join "
                                                        "rdb$fields fs on fs.rdb$field_name = f.rdb$field_source where "
                                                        "f.rdb$relation_name = :TBLNAME and f.rdb$field_name = :FLDNAME"),
                                         table, column, [&](const db::Query& q) { subType = q.asInt("RDB$FIELD_SUB_TYPE"); });
        const bool hasTemp = FieldExists(table, temp);
        if ((hasOld && subType == 0 && !hasTemp) || (!hasOld && !hasTemp))
            continue;
        if (hasOld) {
            if (!hasTemp) {
                execDdl(QStringLiteral("ALTER TABLE %1 ADD %2 BLOB SUB_TYPE 0 SEGMENT SIZE 1").arg(table, temp));
                c.commitRetaining();
            }
            execSql(QStringLiteral("UPDATE %1 SET %2 = CAST(%3 AS BLOB SUB_TYPE 0)").arg(table, temp, column));
            c.commitRetaining();
            execDdl(QStringLiteral("ALTER TABLE %1 DROP %2").arg(table, column));
            c.commitRetaining();
        }
        execDdl(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TO %3").arg(table, temp, column));
        c.commitRetaining();
        execDdl(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 POSITION %3").arg(table, column).arg(b.position));
        c.commitRetaining();
    }
}

// --- UpgradeSchemaB ---------------------------------------------------------------------------------

void TMain_DM::UpgradeSchemaB(const QString& shippedFolder)
{
    upgradeB_structure();
    const QString folder = ShippedUpdates::folderOrDefault(shippedFolder);

    if (ShippedUpdates::hasScripts(folder)) {
        QStringList ran;
        {
            WaitCursor wait;
            IniFile kova(iniPath(ini::KovaIni));
            const bool rerunAll = kova.ReadBool(QStringLiteral("VOREINSTELLUNGEN"), QStringLiteral("AKTSERVICE"), true);
            if (rerunAll)
                kova.WriteBool(QStringLiteral("VOREINSTELLUNGEN"), QStringLiteral("AKTSERVICE"), false);
            ran = ShippedUpdates::runServiceScripts(IBDatabase1, folder, rerunAll);
        }
        if (!ran.isEmpty()) {
            QString report = QStringLiteral("Folgende Listen wurden aktualisiert (aufgrund neuer Service-Datei oder "
                                            "Datenwiederherstellung):\n");
            for (const QString& name : ran)
                report += u'\n' + name;
            MsgDlg(report, mtInformation, 0, mbOK);
        }
    }

    const QString layoutFolder = ShippedUpdates::layoutFolderOrDefault(shippedFolder);
    if (ShippedUpdates::hasLayouts(layoutFolder)) {
        QStringList stored;
        {
            WaitCursor wait;
            stored = ShippedUpdates::loadReportLayouts(IBDatabaseBerichte, layoutFolder);
        }
        if (!stored.isEmpty()) {
            QString report = QStringLiteral("Folgende Berichte wurden aktualisiert (aufgrund neuer Service-Datei oder "
                                            "Datenwiederherstellung):\n\n");
            for (const QString& name : stored)
                report += name + QStringLiteral("  ");
            MsgDlg(report, mtInformation, 0, mbOK);
        }
    }
}

void TMain_DM::upgradeB_structure()
{
    db::Connection& c = IBDatabase1;

    // Meter conversion factors were once created with default 0; every 0 or missing factor becomes 1, once.
    QString zumrechDefault;
    const bool hasZumrech = catalogueRow(c,
                                         QStringLiteral("select rdb$field_name,rdb$default_source from "
                                                        "rdb$relation_fields where rdb$relation_name=:TBLNAME and "
                                                        "rdb$field_name=:FLDNAME"),
                                         QStringLiteral("WZAEHLER"), QStringLiteral("ZUMRECH1"),
                                         [&](const db::Query& q) { zumrechDefault = q.asString("RDB$DEFAULT_SOURCE"); });
    if (hasZumrech && zumrechDefault.trimmed() == QStringLiteral("DEFAULT 0")) {
        for (int n = 1; n <= 16; ++n) {
            execDdl(QStringLiteral("alter table wzaehler alter zumrech%1 set DEFAULT 1").arg(n));
            execSql(QStringLiteral("update WZAEHLER set ZUMRECH%1=1 where ZUMRECH%1 is null or ZUMRECH%1=0").arg(n));
        }
        c.commitRetaining();
    }

    QString heizpara9Domain;
    catalogueRow(c,
                 QStringLiteral("select rdb$field_source from rdb$relation_fields where rdb$relation_name=:TBLNAME and "
                                "rdb$field_name=:FLDNAME"),
                 QStringLiteral("OBJEKTE"), QStringLiteral("HEIZPARA9"),
                 [&](const db::Query& q) { heizpara9Domain = q.asString("RDB$FIELD_SOURCE").trimmed(); });
    if (heizpara9Domain == QStringLiteral("T_YESNO")) {
        execDdl(QStringLiteral("ALTER TABLE OBJEKTE ALTER COLUMN HEIZPARA9 TYPE CHAR (1) CHARACTER SET WIN1252"));
        c.commitRetaining();
    }

    if (!FieldExists(QStringLiteral("NKDETAIL"), QStringLiteral("EAR"))) {
        execDdl(QStringLiteral("ALTER TABLE NKDETAIL ADD EAR SMALLINT"));
        c.commitRetaining();
    }
    for (const QString& column : {QStringLiteral("WEG_ZUF_GES_IST"), QStringLiteral("WEG_ZUF_GES_SOLL"),
                                 QStringLiteral("WEG_ZUF_ANTEIL_FEHLBETRAG")}) {
        if (FieldExists(QStringLiteral("NKMASTER"), column))
            continue;
        execDdl(QStringLiteral("ALTER TABLE NKMASTER ADD %1 NUMERIC(15,2)").arg(column));
        c.commitRetaining();
    }
    if (!FieldExists(QStringLiteral("NKMASTER"), QStringLiteral("ENTRL_ANTEIL"))) {
        execDdl(QStringLiteral("ALTER TABLE NKMASTER ADD ENTRL_ANTEIL NUMERIC(15,2)"));
        execDdl(QStringLiteral("ALTER TABLE NKMASTER ADD ENTRL_ANTEIL_UST NUMERIC(15,2)"));
        c.commitRetaining();
    }
    if (!FieldExists(QStringLiteral("EIGENTUEMER"), QStringLiteral("IST_RL_POS"))) {
        execDdl(QStringLiteral("ALTER TABLE EIGENTUEMER ADD IST_RL_POS NUMERIC(15,2)"));
        c.commitRetaining();
    }
    if (!FieldExists(QStringLiteral("EIGENTUEMER"), QStringLiteral("SOLL_RL_POS"))) {
        execDdl(QStringLiteral("ALTER TABLE EIGENTUEMER ADD SOLL_RL_POS NUMERIC(15,2)"));
        c.commitRetaining();
        rebuildReservePositionMarks();
    }
    if (!FieldExists(QStringLiteral("RUECKPOS"), QStringLiteral("ZUF_SOLL"))) {
        execDdl(QStringLiteral("ALTER TABLE RUECKPOS ADD ZUF_SOLL NUMERIC (18, 2) DEFAULT 0"));
        execDdl(QStringLiteral("ALTER TABLE RUECKPOS ADD ENDSTAND_SOLL NUMERIC (18, 2)"));
        c.commitRetaining();
    }
}

void TMain_DM::rebuildReservePositionMarks()
{
    db::Connection& c = IBDatabase1;
    execSql(QStringLiteral("update konten set rlpos=null"));
    c.commitRetaining();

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
    c.commitRetaining();
    execSql(QStringLiteral("update stammkto set rlpos=null where rlpos is not null"));
    c.commitRetaining();
}

// --- Letting tables, null keys ------------------------------------------------------------------------

bool TMain_DM::CreateSevTables(bool silent)
{
    QFile f(kLettingScript);
    bool ok = f.open(QIODevice::ReadOnly);
    if (ok) {
        const auto result =
            db::ScriptRunner::run(IBDatabase1, QString::fromUtf8(f.readAll()), db::ScriptRunner::OnError::Stop);
        ok = result.ok();
    }
    if (!ok && !silent)
        MsgDlg(QStringLiteral("Die Datenbank für die Sondereigentumsverwaltung konnte nicht aktualisiert werden. "
                              "Bitte kontaktieren Sie den technischen Support."),
               mtInformation, 0, mbOK);
    return ok;
}

void TMain_DM::DeleteNullKeyRows()
{
    std::vector<std::pair<QString, QString>> keys; // table, column
    {
        db::Query q(IBDatabase1,
                    QStringLiteral("select rc.rdb$relation_name,i.rdb$field_name,i.rdb$field_position from "
                                   "rdb$relation_constraints rc, rdb$index_segments i where (i.rdb$index_name = "
                                   "rc.rdb$index_name) and (rc.rdb$constraint_type = 'PRIMARY KEY') order by "
                                   "rc.rdb$relation_name, rc.rdb$constraint_name, i.rdb$field_position"));
        for (q.exec(); q.next();)
            keys.emplace_back(q.asString("RDB$RELATION_NAME").trimmed(), q.asString("RDB$FIELD_NAME").trimmed());
    }
    // The names come from the catalogue and are spliced only as quoted identifiers.
    for (const auto& [table, column] : keys)
        execSql(QStringLiteral("delete from %1 where %2 is null")
                    .arg(db::quoteIdentifier(table), db::quoteIdentifier(column)));
    IBDatabase1.commitRetaining();
}

} // namespace kovaro
