/*
 * Builds the merge rows of a serial letter: one fixed-width row of texts per recipient, with
 * column blocks for resident, payments, owner, unit, house and contact. A fill clears the rows,
 * fixes the share keys and goes through its recipients. The house must be loaded before rows are
 * built, because its kind decides whether the resident part, the owner part or both are read, and
 * its values are copied into the rows. Single-record lookups go through a cache of prepared
 * statements that the loading methods share. The finished rows can be read cell by cell or written
 * as a semicolon-separated data source whose column order is that of the field list.
 */
#include "documents/serienbrief_daten.h"

#include "bookkeeping/dm_2.h"
#include "foundation/briefanrede.h"
#include "foundation/datasets/report_dataset.h"
#include "foundation/date_routines.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"
#include "foundation/format_mask.h"
#include "foundation/ini_file.h"
#include "foundation/konto_nummer.h"
#include "foundation/main_dm.h"
#include "foundation/messages.h"
#include "foundation/numbers.h"
#include "foundation/settings.h"
#include "foundation/share_columns.h"
#include "foundation/text_files.h"

#include <QFile>

namespace kovaro {

using db::Query;

namespace {

// Column blocks of the grid.
constexpr int kSbSaldoBew = 20;
// Eight payments in 24 … 31; their sum follows in column 32.
constexpr int kSbVzBew = 24;
constexpr int kSbAnteilBew = 69;
// The owner block runs from 74 to 111: address 74 … 93, balances 94 … 97, payment and dates 98 …
// 102, bank 103 … 106, shares 107 … 111.
constexpr int kSbEigAdresse = 74;
constexpr int kSbSaldoEig = 94;
constexpr int kSbAnteilEig = 107;
// 112 is the unit number, 113 … 115 follow kSbWohnungSpalten and 116 … 127 are the twelve free
// texts, so the block ends right before the house block.
constexpr int kSbWohnung = 112;
constexpr int kSbHaus = 128;
constexpr int kSbKontakt = 190;
// 9 house texts + 12 bank texts + 40 free texts, notes and manager data + 1 date = 62.
// LoadHausDaten must append exactly this many, or later columns shift.
constexpr int kSbHausWerte = 62;
// 20 address texts + 9 blanks + 4 bank texts + 5 blanks = 38, which covers columns 74 … 111.
constexpr int kSbHausEigWerte = 38;

// Passed with each balance request, so the request does not vary with `m_e.heute`.
const QDate kSbSaldoBis(2500, 1, 1);

// The 20 address columns of an owner address, in the order of columns 74 … 93.
const char* const kSbEigAdrSpalten[] = {"EANREDE", "ETITEL", "EVNAME", "ENAME", "EZUSATZ", "EBRIEFAN", "ESTR",
                                        "EPLZORT", "ETEL1", "ETEL2", "EHANDY", "EFAX", "EEMAIL", "EANREDE2",
                                        "ETITEL2", "EVNAME2", "ENAME2", "EZUSATZ2", "EBRIEFAN2", "ENOTIZ"};
// Same order as columns 103 … 106; the index in this array is added to 103.
const char* const kSbEigAdrBank[] = {"EBANK", "EKONTO", "EBLZ", "EKONTOINH"};
// The contact columns 190 … 212.
const char* const kSbKontaktSpalten[] = {"KNR", "ONR", "ANREDE", "TITEL", "BRIEFAN", "NAME", "VORNAME", "ZUSATZ",
                                         "ANSPRECH", "BRANCHE", "TEL1", "TEL2", "FAX", "MOBIL", "EMAIL", "STRASSE",
                                         "PLZ", "ORT", "BANK", "KONTO", "BLZ", "KONTOINH", "NOTIZ"};
// Columns 0 … 19 of a resident.
const char* const kSbBewSpalten[] = {"BANREDE", "BTITEL", "BVNAME", "BNAME", "BZUSATZ", "BBRIEFAN", "BSTR",
                                     "BPLZORT", "BTEL", "BTEL2", "BHANDY", "BFAX", "BEMAIL", "BANREDE2",
                                     "BTITEL2", "BVNAME2", "BNAME2", "BZUSATZ2", "BBRIEFAN2", "VNOTIZ"};
const char* const kSbWohnungSpalten[] = {"W_ART", "W_EBEZ", "W_WNOTIZ"};

/// The letter salutations of the two persons of an address block (columns 0 … 19 or 74 … 93):
/// with the person's name, as their help lines promise, and built where none is stored.
template <class Felder>
void sbBriefanreden(Felder& z, size_t erste)
{
    // Per person: salutation +0, title +1, name +3, letter salutation +5; the second from +13.
    for (const size_t p : {size_t(0), size_t(13)}) {
        // For the second person p is 13, so the letter salutation sits at offset 18 (BBRIEFAN2 or
        // EBRIEFAN2). A change in the order of the column arrays would break these offsets.
        QString& brief = z[erste + p + 5];
        brief = Briefanrede(brief, z[erste + p], z[erste + p + 1], z[erste + p + 3]);
    }
}

QString sbSpalte(const char* name)
{
    return QString::fromLatin1(name);
}

QString sbText(const Query& q, const char* spalte)
{
    return q.asString(sbSpalte(spalte));
}

// A null date becomes empty text, so the letter shows nothing in its place.
QString sbDatum(const Query& q, const QString& spalte)
{
    return q.isNull(spalte) ? QString() : DateToText(q.asDate(spalte));
}

// Null gives empty text while a stored 0 gives "0", so the two stay distinguishable in the letter.
QString sbGanzzahl(const Query& q, const char* spalte)
{
    const QString s = sbSpalte(spalte);
    return q.isNull(s) ? QString() : QString::number(q.asInt(s));
}

/// The select list of the unit columns, read beside a resident or owner row.
QString sbWohnungsSpalten()
{
    // The W_ aliases keep the unit's columns apart from equally named ones that B.* or AD.* bring
    // into the same result.
    QString s = QStringLiteral("W.ENR AS W_ENR, W.ART AS W_ART, W.EBEZ AS W_EBEZ, W.WNOTIZ AS W_WNOTIZ");
    for (int n = 1; n <= 12; ++n)
        s += QStringLiteral(", W.FRINH%1 AS W_FRINH%1").arg(n);
    return s;
}

/// "S" k " as Anteil" n for the five keys; an occupant-count key reads 0 here and PERSONEN later.
QString sbAnteilSpalten(const std::array<int, 5>& keys)
{
    QString s;
    for (int n = 0; n < 5; ++n) {
        // When there is no column for the key, S1 stands in, so the statement stays valid and
        // ANTEIL1 … ANTEIL5 exist in the result. For an occupant-count key anteilSpalten ignores
        // what was read here.
        const QString* spalte = festeSpalte("S", keys[size_t(n)]);
        s += QStringLiteral(", A.%1 AS ANTEIL%2").arg(spalte ? *spalte : QStringLiteral("S1")).arg(n + 1);
    }
    return s;
}

/// PTNR of an occupant-count key (1, 2, 3), 0 for a share key.
int sbPersonenArt(int key)
{
    // Keys 2, 48 and 49 lie in the resident range 1 … 49 of BuildAnteilSpalten, keys 51, 98 and 99
    // in the owner range 50 … 99.
    switch (key) {
    case 2:
    case 51:
        return 1;
    case 48:
    case 98:
        return 2;
    case 49:
    case 99:
        return 3;
    default:
        return 0;
    }
}

QString sbPadded(const QString& text, int nr)
{
    // Shorter text is filled up and longer text cut to 300 characters, so the number always starts
    // at position 300, where SerienEintragNummer reads it. A name of 20 characters with number 57
    // gives an entry of 302 characters.
    return text.leftJustified(300, u' ', true) + QString::number(nr);
}

} // namespace

// Keeps one query object per SQL text for the life of the form, so a run over many recipients does
// not create the same statements again for each of them.
struct TSerienBrForm::Statements
{
    db::Connection& conn;
    std::map<QString, std::unique_ptr<Query>> cache;

    // Equal text returns the same object: a caller must have finished with its rows before that
    // text is used again, which is why the loaders copy values out and close. Queries that are
    // open at the same time need different texts. Returned references stay valid while further
    // statements are added.
    Query& get(const QString& sql)
    {
        auto it = cache.find(sql);
        if (it == cache.end())
            it = cache.emplace(sql, std::make_unique<Query>(conn, sql)).first;
        return *it->second;
    }
};

// Indexes the dunning list by house and account for the lookup in saldoSpalten. Amounts keep the
// sign of the list; saldoSpalten turns it. If an account occurs twice, the later row wins.
MahnlisteBetraege MahnlisteAus(ReportDataset& mahnliste)
{
    MahnlisteBetraege m;
    // Reading moves the dataset's current row, so the position is remembered here and put back
    // after the loop, provided it was a valid row.
    const int alt = mahnliste.currentRow();
    for (int r = 0; r < mahnliste.rowCount(); ++r) {
        mahnliste.setCurrentRow(r);
        const int haus = int(db::toInt(mahnliste.fieldValue(QStringLiteral("HAUS"))));
        const int konto = int(db::toInt(mahnliste.fieldValue(QStringLiteral("KONTO"))));
        m[{haus, konto}] = moneyOfValue(mahnliste.fieldValue(QStringLiteral("BETRAG")));
    }
    if (alt >= 0 && alt < mahnliste.rowCount())
        mahnliste.setCurrentRow(alt);
    return m;
}

// Counterpart of sbPadded. An entry of 300 characters or fewer, or one whose tail is not a number,
// gives −1.
int SerienEintragNummer(const QString& eintrag)
{
    bool ok = false;
    const int nr = eintrag.mid(300).trimmed().toInt(&ok);
    return ok ? nr : -1;
}

// Members are initialised in the order of their declaration, so `m_conn` has to be declared before
// `m_stmts`, which binds to it.
TSerienBrForm::TSerienBrForm(db::Connection& conn, TDM_2& dm2, SerienbriefEinstellungen einstellungen)
    : m_dm2(dm2), m_conn(conn), m_e(std::move(einstellungen)), m_stmts(std::make_unique<Statements>(Statements{m_conn, {}}))
{
}

// Defined here because destroying the statement cache needs the complete type Statements, which is
// known only in this source.
TSerienBrForm::~TSerienBrForm() = default;

// A row or column out of range gives empty text, so callers may ask without checking bounds first.
QString TSerienBrForm::text(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= kSerienbriefFelder)
        return {};
    return m_rows[size_t(row)][size_t(column)];
}

QString TSerienBrForm::caption(int column) const
{
    return SerienbriefFelder().value(column);
}

void TSerienBrForm::clear()
{
    m_rows.clear();
    m_focused = -1;
}

QString TSerienBrForm::betrag(Money m) const
{
    return m.toString() + u' ' + m_e.geldSymbol;
}

QString TSerienBrForm::anteil(double v)
{
    return FormatFloat(QStringLiteral("#,##0.00"), v);
}

// Treat the reference as valid only until the next row is appended. A new row starts with empty
// texts, so columns that no loader fills stay empty.
TSerienBrForm::Zeile& TSerienBrForm::neueZeile()
{
    m_rows.emplace_back();
    return m_rows.back();
}

// Copies the first row into a map and closes the cached query, so the result stays usable when the
// same SQL runs again. Column names are stored in upper case, which is how the lookups spell them.
// Nothing is returned when no row matches.
std::optional<SerienSatz> TSerienBrForm::liesSatz(const QString& sql, const char* param, int nr)
{
    Query& q = m_stmts->get(sql);
    q.bind(QString::fromLatin1(param), nr);
    if (!q.execFirst())
        return std::nullopt;
    SerienSatz s;
    for (int i = 0; i < q.columnCount(); ++i)
        s[q.columnName(i).toUpper()] = db::toString(q.value(i));
    q.close();
    return s;
}

// Uses a query of its own instead of the cache and reads the whole result into memory. The caller
// can then run the cached statements for each record without a list cursor still being open.
std::vector<SerienSatz> TSerienBrForm::liesSaetze(const QString& sql)
{
    Query q(m_conn, sql);
    std::vector<SerienSatz> out;
    for (q.exec(); q.next();) {
        SerienSatz s;
        for (int i = 0; i < q.columnCount(); ++i)
            s[q.columnName(i).toUpper()] = db::toString(q.value(i));
        out.push_back(std::move(s));
    }
    return out;
}

// --- The house ------------------------------------------------------------------------------------

void TSerienBrForm::LoadHausDaten(int onr)
{
    // The house values always come from OBJEKTE: a missing landlord address or manager row only
    // leaves its own values empty.
    QString sql = QStringLiteral(
        "select O.ONR, O.ART, O.OBEZ, O.OSTRASSE, O.OPLZORT, O.BKVON, O.BKBIS, O.HKVON, O.HKBIS, O.BSONST, "
        "O.LEVBANKNR, O.LEVBANKNR2, O.NOTIZ, O.HMNAME, O.HMFIRMA, O.HMSTR, O.HMORT, O.HMTEL, O.HMTEL2, O.HMHANDY, "
        "O.HMFAX, O.HMEMAIL, O.VBR_NAME, O.VBR_FIRMA, O.VBR_STR, O.VBR_ORT, O.VBR_TEL, O.VBR_TEL2, O.VBR_HANDY, "
        "O.VBR_FAX, O.VBR_EMAIL, V.VERWNAME, V.VERWFIRMA, V.VERWSTR, V.VERWORT, V.VERWTEL, V.VERWTEL2, V.VERWMOB, "
        "V.VERWFAX, V.VERWMAIL, E.EBANK, E.EKONTO, E.EBLZ, E.EKONTOINH");
    for (int n = 1; n <= 12; ++n)
        sql += QStringLiteral(", O.FRINH%1").arg(n);
    // ENOTIZ is left out of the loop because the last piece of the statement names it; otherwise
    // it would be selected twice.
    for (const char* c : kSbEigAdrSpalten)
        if (qstrcmp(c, "ENOTIZ") != 0)
            sql += QStringLiteral(", E.") + sbSpalte(c);
    sql += QStringLiteral(", E.ENOTIZ from OBJEKTE O left join EIGADR E on E.EIGNR = O.EIGNR "
                          "left join VERWALTER V on V.NR = O.VERWNR where O.ONR = :ONR");
    Query& q = m_stmts->get(sql);
    q.bind("ONR", onr);
    // Without a house row the kind becomes 0 and the texts stay empty, but the lists below still
    // get their full length, so the columns do not shift.
    const bool da = q.execFirst();

    // The kind steers the rest: 0 reads the resident part and takes the owner columns from the
    // house's owner address, 1 reads the owner part alone, 2 reads both.
    HausArt = da ? int(q.asInt(QStringLiteral("BSONST"))) : 0;
    const int lev1 = da ? int(q.asInt(QStringLiteral("LEVBANKNR"))) : 0;
    const int lev2 = da ? int(q.asInt(QStringLiteral("LEVBANKNR2"))) : 0;

    HausWerte.clear();
    const auto t = [&](const char* c) { return da ? sbText(q, c) : QString(); };
    const auto d = [&](const char* c) { return da ? sbDatum(q, sbSpalte(c)) : QString(); };
    HausWerte << (da ? QString::number(q.asInt(QStringLiteral("ONR"))) : QString()) << t("ART") << t("OBEZ")
              << t("OSTRASSE") << t("OPLZORT") << d("BKVON") << d("BKBIS") << d("HKVON") << d("HKBIS");
    // Collected apart because the banks belong between the first nine values and these in column
    // order, yet must be read after this query. Here the row is still open.
    QStringList frei;
    for (int n = 1; n <= 12; ++n)
        frei << (da ? q.asString(QStringLiteral("FRINH%1").arg(n)) : QString());
    frei << t("NOTIZ");
    for (const char* c : {"VERWNAME", "VERWFIRMA", "VERWSTR", "VERWORT", "VERWTEL", "VERWTEL2", "VERWMOB", "VERWFAX",
                          "VERWMAIL", "HMNAME", "HMFIRMA", "HMSTR", "HMORT", "HMTEL", "HMTEL2", "HMHANDY", "HMFAX",
                          "HMEMAIL", "VBR_NAME", "VBR_FIRMA", "VBR_STR", "VBR_ORT", "VBR_TEL", "VBR_TEL2", "VBR_HANDY",
                          "VBR_FAX", "VBR_EMAIL"})
        frei << t(c);
    HausEigWerte.clear();
    // Only for kind 0 does the owner block come from the house itself. For kinds 1 and 2
    // eigentuemerTeil fills it per account, and this list stays empty.
    if (HausArt == 0) {
        for (const char* c : kSbEigAdrSpalten)
            HausEigWerte << t(c);
        // Blanks for 94 … 102, so that the bank texts after them land on 103 … 106.
        for (int i = 0; i < 9; ++i)
            HausEigWerte << QString();
        for (const char* c : kSbEigAdrBank)
            HausEigWerte << t(c);
        for (int i = 0; i < 5; ++i)
            HausEigWerte << QString();
        sbBriefanreden(HausEigWerte, 0);
    }
    q.close();

    // The house banks: the direct-debit bank, for a mixed house its second one, then the further
    // banks of the house, until three are taken.
    QStringList banken;
    // Appends four texts in any case, empty ones when the bank does not exist, so that the banks
    // after it keep their columns. Closing matters because the same cached statement serves the
    // second call.
    const auto einzelBank = [&](int nr) {
        Query& b = m_stmts->get(QStringLiteral("select BEZEICHNUNG, KONTO, BLZ, INHABER from BANKEN where NR = :NR"));
        b.bind("NR", nr);
        if (b.execFirst())
            banken << sbText(b, "BEZEICHNUNG") << sbText(b, "KONTO") << sbText(b, "BLZ") << sbText(b, "INHABER");
        else
            banken << QString() << QString() << QString() << QString();
        b.close();
    };
    // The direct-debit bank uses up the first of the three places even if no row was found for it.
    int genommen = 1;
    einzelBank(lev1);
    // If both numbers are equal the bank is not listed twice, and its place goes to a further bank
    // of the house.
    const bool zweite = HausArt == 2 && lev2 != lev1;
    if (zweite) {
        einzelBank(lev2);
        ++genommen;
    }
    Query& w = m_stmts->get(QStringLiteral("select NR, BEZEICHNUNG, KONTO, BLZ, INHABER from BANKEN where ART = 0 and NR in "
                                           "(select BANKNR from OBJBANKEN where ONR = :ONR) order by NR"));
    w.bind("ONR", onr);
    for (w.exec(); genommen < 3 && w.next();) {
        const int nr = int(w.asInt(QStringLiteral("NR")));
        // Banks already placed above are skipped without counting, so a duplicate does not use up
        // one of the three places.
        if ((lev1 != 0 && nr == lev1) || (zweite && lev2 != 0 && nr == lev2))
            continue;
        banken << sbText(w, "BEZEICHNUNG") << sbText(w, "KONTO") << sbText(w, "BLZ") << sbText(w, "INHABER");
        ++genommen;
    }
    w.close();
    // Places left over hold a single blank each. With two banks found there are 8 texts, and four
    // blanks bring them to the 12 the layout needs.
    while (banken.size() < 12)
        banken << QStringLiteral(" ");

    // From column 128 on: nine house texts to 136, banks 137 … 148, the collected texts 149 … 188
    // and the run's date in 189.
    HausWerte << banken << frei << DateToText(m_e.heute);
    Q_ASSERT(HausWerte.size() == kSbHausWerte);
}

void TSerienBrForm::hausSpalten(Zeile& z) const
{
    // The length checks let this run before a house was loaded; the columns then stay as they are.
    for (int i = 0; i < kSbHausWerte && i < HausWerte.size(); ++i)
        z[size_t(kSbHaus + i)] = HausWerte[i];
    // For kind 0 this overwrites the whole block 74 … 111, blanks included. For other kinds the
    // values that eigentuemerTeil put there must remain.
    if (HausArt == 0)
        for (int i = 0; i < kSbHausEigWerte && i < HausEigWerte.size(); ++i)
            z[size_t(kSbEigAdresse + i)] = HausEigWerte[i];
}

// --- Shares ---------------------------------------------------------------------------------------

std::array<int, 5> TSerienBrForm::BuildAnteilSpalten(bool bewohner) const
{
    // The INI holds zero-based list positions under the names "1" to "5". A stored 4 becomes key 5
    // for residents and 54 for owners. A missing or negative entry, or one past the end of the
    // range, falls back to the first key: an owner position of 60 would give 110, above 99, and so
    // becomes 50.
    IniFile ini(m_e.settingsDir + ini::KovaIni);
    const QString abschnitt = bewohner ? QStringLiteral("BAntZu") : QStringLiteral("EAntZu");
    const int erster = bewohner ? 1 : 50;
    const int letzter = bewohner ? 49 : 99;
    std::array<int, 5> keys{};
    for (int n = 0; n < 5; ++n) {
        const int index = ini.ReadInteger(abschnitt, QString::number(n + 1), -1);
        const int k = index < 0 ? erster : index + erster;
        keys[size_t(n)] = k <= letzter ? k : erster;
    }
    return keys;
}

std::array<int, 5> TSerienBrForm::anteilKeys(bool bewohner) const
{
    // During a fill the keys read at its start are used, so its rows agree and the INI is not read
    // per recipient. Outside a fill they are read afresh.
    const std::optional<std::array<int, 5>>& fest = bewohner ? m_bewKeys : m_eigKeys;
    return fest ? *fest : BuildAnteilSpalten(bewohner);
}

void TSerienBrForm::anteilSpalten(Zeile& z, int ersteSpalte, const Query& q, const std::array<int, 5>& keys, int onr, int knr)
{
    for (int n = 0; n < 5; ++n) {
        // `q` must still stand on the account's row, since plain shares are taken from it.
        // Occupant counts come from a second statement with its own text, which leaves `q`
        // undisturbed.
        const int ptnr = sbPersonenArt(keys[size_t(n)]);
        double wert = 0;
        if (ptnr == 0) {
            wert = q.asDouble(QStringLiteral("ANTEIL%1").arg(n + 1));
        } else {
            // Counts are stored with a start date. Descending order makes the first row the latest
            // one that has begun by today; without such a row the count is 0.
            Query& p = m_stmts->get(QStringLiteral("select ANZ from PERSONEN where ONR = :IONR and KNR = :IKNR "
                                                   "and PTNR = :IPTNR and AB <= :DT order by AB desc"));
            p.bind("IONR", onr).bind("IKNR", knr).bind("IPTNR", ptnr).bind("DT", m_e.heute);
            wert = p.execFirst() ? p.asDouble(QStringLiteral("ANZ")) : 0;
            p.close();
        }
        z[size_t(ersteSpalte + n)] = anteil(wert);
    }
}

// --- Residents and owners -------------------------------------------------------------------------

void TSerienBrForm::saldoSpalten(Zeile& z, int ersteSpalte, int onr, int knr, bool mahnModus, const MahnlisteBetraege* mahnliste)
{
    Money saldo;
    // With a dunning list its amount counts, not the account's balance, and an account missing
    // from the list is shown with 0.
    if (mahnModus && mahnliste) {
        const auto it = mahnliste->find({onr, knr});
        if (it != mahnliste->end())
            saldo = -it->second;
    } else {
        // The procedure gives a debt as a positive amount; the letters show it from the person's side.
        // Dunning letters whose recipients come from the accounts' open amounts (the recipient
        // dialog) have no dunning list to read: the account's balance is what they dun.
        saldo = -m_dm2.GetKontoSaldoAlt(onr, knr, kSbSaldoBis, true, false);
    }
    // Debts are negative here, so subtracting a fee enlarges them: a debt of 120 with a first fee
    // of 5 gives −120 and −125.
    const Money werte[] = {saldo, saldo - m_e.mahnGeb1, saldo - m_e.mahnGeb2, saldo - m_e.mahnGeb3};
    // Dunning letters show amounts without sign, so −125 appears as 125; other letters keep the
    // sign.
    for (int i = 0; i < 4; ++i)
        z[size_t(ersteSpalte + i)] = betrag(mahnModus ? werte[i].abs() : werte[i]);
}

// Fills the resident columns 0 … 73 and the unit columns 112 … 127 of a row from one joined query,
// which stays open until everything taken from it has been copied. The share keys are part of the
// SQL text, so a different choice of keys gets its own cached statement.
void TSerienBrForm::bewohnerTeil(Zeile& z, int onr, int knr, bool mahnModus, const MahnlisteBetraege* mahnliste)
{
    const std::array<int, 5> keys = anteilKeys(true);
    QString sql = QStringLiteral("select B.*, ") + sbWohnungsSpalten() + sbAnteilSpalten(keys) +
                  QStringLiteral(" from BEWOHNER B left join ANTEILE A on A.ONR = B.ONR and A.KNR = B.KNR "
                                 "left join WOHNUNG W on W.ONR = B.ONR and W.ENR = B.ENR where B.ONR = :ONR and B.KNR = :KNR");
    Query& q = m_stmts->get(sql);
    q.bind("ONR", onr).bind("KNR", knr);
    // Amount and share columns get formatted zeros instead of empty text, so a letter's amount
    // fields still read as amounts. The method ends here, and the unit columns are left untouched.
    if (!q.execFirst()) {
        // No resident: empty texts, zero amounts, balances and shares.
        for (int i = kSbSaldoBew; i < kSbSaldoBew + 4; ++i)
            z[size_t(i)] = betrag(Money());
        for (int i = kSbVzBew; i <= 32; ++i)
            z[size_t(i)] = betrag(Money());
        z[33] = betrag(Money());
        z[34] = betrag(Money());
        z[35] = QStringLiteral("0 %");
        z[40] = betrag(Money());
        z[41] = betrag(Money());
        for (int i = 53; i <= 60; ++i)
            z[size_t(i)] = betrag(Money());
        for (int i = kSbAnteilBew; i < kSbAnteilBew + 5; ++i)
            z[size_t(i)] = anteil(0);
        return;
    }
    for (int i = 0; i < 20; ++i)
        z[size_t(i)] = sbText(q, kSbBewSpalten[i]);
    sbBriefanreden(z, 0);
    saldoSpalten(z, kSbSaldoBew, onr, knr, mahnModus, mahnliste);

    // Payments: the graduated rent valid today in place of Z1.
    Money vz1 = moneyOf(q, QStringLiteral("Z1"));
    // The replacement happens before the sum and the VAT split, so both are based on the rent
    // valid today and not on the stored Z1.
    if (q.asString(QStringLiteral("STAFFEL")) == QLatin1String("J"))
        vz1 = Money::fromDouble(TMain_DM::GetStaffelMiete(StaffelMietRow::fromQuery(q), m_e.heute));
    Money summe = vz1;
    z[size_t(kSbVzBew)] = betrag(vz1);
    for (int n = 2; n <= 8; ++n) {
        const Money zn = moneyOf(q, *festeSpalte("Z", n));
        summe += zn;
        // Z2 goes to column 25 and Z8 to 31; Z1 was placed in 24 above.
        z[size_t(kSbVzBew + n - 1)] = betrag(zn);
    }
    z[32] = betrag(summe);

    // VAT of the first payment.
    const bool ausweisen = q.asString(QStringLiteral("BMWSTAUSW")) == QLatin1String("J");
    // Stays empty when no VAT is to be shown. For land 2 there is always a rate, 20 % with the
    // flag and 10 % without; otherwise the flag must be set and the slot must lie within 1 … 8.
    std::optional<double> satz;
    if (m_e.land == 2) {
        satz = ausweisen ? 0.20 : 0.10;
    } else if (ausweisen) {
        const int slot = int(q.asInt(QStringLiteral("BMWSTSATZ")));
        if (slot >= 1 && slot <= 8)
            satz = m_e.mwstSatz[size_t(slot)];
    }
    if (satz) {
        // The payment includes the VAT, so the net is found by division, and the VAT is the
        // remainder rather than a rounded product. Both therefore add up to the payment: 119.00 at
        // 0.19 gives 100.00 and 19.00.
        const Money netto = Money::fromDouble(vz1.toDouble() / (1 + *satz));
        z[33] = betrag(netto);
        z[34] = betrag(vz1 - netto);
        // Rates are held as fractions, so 0.20 is scaled to 20 for display.
        z[35] = FormatFloat(QStringLiteral("#,##0.00 %"), *satz * 100);
    } else {
        z[33] = betrag(vz1);
        z[34] = QStringLiteral("0,00 ") + m_e.geldSymbol;
        z[35] = QStringLiteral("0 %");
    }

    // Deposit, bank, contract.
    z[36] = sbText(q, "KAUT_BEZ_KONTO");
    z[37] = sbText(q, "KAUT_BANK");
    z[38] = sbText(q, "KAUT_KONTO");
    z[39] = sbText(q, "KAUT_BLZ");
    z[40] = betrag(moneyOf(q, QStringLiteral("KAUT_VEREINBART")));
    {
        // Only entries marked as paid in count towards the deposit received; the agreed amount in
        // column 40 is independent of it.
        Query& k = m_stmts->get(QStringLiteral("select sum(BETRAG) as BETRAG_ERHALTEN from BUCHKAUT "
                                               "where ONR = :IONR and KNR = :IKNR and EINZAHLUNG = 'J'"));
        k.bind("IONR", onr).bind("IKNR", knr);
        z[41] = betrag(k.execFirst() ? moneyOf(k, QStringLiteral("BETRAG_ERHALTEN")) : Money());
        k.close();
    }
    z[42] = sbText(q, "BBANK");
    z[43] = sbText(q, "BKONTO");
    z[44] = sbText(q, "BBLZ");
    z[45] = sbText(q, "BKONTOINH");
    z[46] = sbDatum(q, QStringLiteral("VBEGINN"));
    z[47] = sbDatum(q, QStringLiteral("VENDE"));
    z[48] = sbDatum(q, QStringLiteral("VABSCHLUS"));
    z[49] = sbText(q, "VNAMEMIETER");
    z[50] = sbText(q, "VNAMEVERMIETER");
    z[51] = sbGanzzahl(q, "VKFRIST");
    z[52] = q.asString(QStringLiteral("VZUMJAHRESENDE")) == QLatin1String("J") ? QStringLiteral("zum Jahresende")
                                                                               : QStringLiteral("zum Vertragsende");
    // Amounts land in 53 … 60 and their dates in 61 … 68, so pair n is always eight columns apart.
    for (int n = 1; n <= 8; ++n) {
        z[size_t(52 + n)] = betrag(moneyOf(q, *festeSpalte("ZA", n)));
        z[size_t(60 + n)] = sbDatum(q, *festeSpalte("ZDATUM", n));
    }
    anteilSpalten(z, kSbAnteilBew, q, keys, onr, knr);

    // A new resident on hold: the planned successor's contact values.
    const bool wartet = q.asString(QStringLiteral("BEWWARTE")) == QLatin1String("J");
    // Copied now because the query is closed before the contact is looked up.
    const int wartNr = int(q.asInt(QStringLiteral("BEWWARTENR"), -1));

    z[size_t(kSbWohnung)] = sbGanzzahl(q, "W_ENR");
    z[size_t(kSbWohnung + 1)] = sbText(q, kSbWohnungSpalten[0]);
    z[size_t(kSbWohnung + 2)] = sbText(q, kSbWohnungSpalten[1]);
    z[size_t(kSbWohnung + 3)] = sbText(q, kSbWohnungSpalten[2]);
    for (int n = 1; n <= 12; ++n)
        z[size_t(kSbWohnung + 3 + n)] = q.asString(QStringLiteral("W_FRINH%1").arg(n));
    q.close();

    // A contact number that no longer exists leaves the contact columns as they were.
    if (wartet) {
        if (const std::optional<SerienSatz> k =
                liesSatz(QStringLiteral("select * from LIEFERAN where KNR = :KNR"), "KNR", wartNr))
            kontaktSpalten(z, *k);
    }
}

// Owner counterpart of bewohnerTeil for columns 74 … 111. The left joins keep an owner whose
// address, shares or unit are missing; those columns are then empty or zero while payment and
// balance still appear.
void TSerienBrForm::eigentuemerTeil(Zeile& z, int onr, int knr, bool mahnModus, const MahnlisteBetraege* mahnliste)
{
    const std::array<int, 5> keys = anteilKeys(false);
    QString sql = QStringLiteral("select E.Z1, E.ZA1, E.ZDATUM1, E.EZBEGINN, E.EZENDE, AD.*, ") + sbWohnungsSpalten() +
                  sbAnteilSpalten(keys) +
                  QStringLiteral(" from EIGENTUEMER E left join EIGADR AD on AD.EIGNR = E.EIGNR "
                                 "left join ANTEILE A on A.ONR = E.ONR and A.KNR = E.KNR "
                                 "left join WOHNUNG W on W.ONR = E.ONR and W.ENR = E.ENR where E.ONR = :ONR and E.KNR = :KNR");
    Query& q = m_stmts->get(sql);
    q.bind("ONR", onr).bind("KNR", knr);
    if (!q.execFirst()) {
        for (int i = kSbSaldoEig; i < kSbSaldoEig + 4; ++i)
            z[size_t(i)] = betrag(Money());
        z[98] = betrag(Money());
        z[102] = betrag(Money());
        for (int i = kSbAnteilEig; i < kSbAnteilEig + 5; ++i)
            z[size_t(i)] = anteil(0);
        return;
    }
    for (int i = 0; i < 20; ++i)
        z[size_t(kSbEigAdresse + i)] = sbText(q, kSbEigAdrSpalten[i]);
    sbBriefanreden(z, kSbEigAdresse);
    saldoSpalten(z, kSbSaldoEig, onr, knr, mahnModus, mahnliste);
    z[98] = betrag(moneyOf(q, QStringLiteral("Z1")));
    z[99] = sbDatum(q, QStringLiteral("EZBEGINN"));
    z[100] = sbDatum(q, QStringLiteral("EZENDE"));
    z[101] = sbDatum(q, QStringLiteral("ZDATUM1"));
    z[102] = betrag(moneyOf(q, QStringLiteral("ZA1")));
    for (int i = 0; i < 4; ++i)
        z[size_t(103 + i)] = sbText(q, kSbEigAdrBank[i]);
    anteilSpalten(z, kSbAnteilEig, q, keys, onr, knr);
    // For kind 2 bewohnerTeil has already written the unit columns of this row, so the owner part
    // leaves them alone.
    if (HausArt == 1) {
        z[size_t(kSbWohnung)] = sbGanzzahl(q, "W_ENR");
        for (int i = 0; i < 3; ++i)
            z[size_t(kSbWohnung + 1 + i)] = sbText(q, kSbWohnungSpalten[i]);
        for (int n = 1; n <= 12; ++n)
            z[size_t(kSbWohnung + 3 + n)] = q.asString(QStringLiteral("W_FRINH%1").arg(n));
    }
    q.close();
}

// With `append` the account gets a row of its own; without it the values are added to the last
// row, which is how a contact's row receives them. If there is no row yet, one is created either
// way. LoadHausDaten must have run for this house, because the parts to read depend on HausArt.
void TSerienBrForm::FillBewEigZeile(int onr, int enr, int bewKnr, int eigKnr, bool append, bool mahnModus,
                                    const MahnlisteBetraege* mahnliste)
{
    Q_UNUSED(enr);
    Zeile& z = append || m_rows.empty() ? neueZeile() : m_rows.back();
    if (HausArt == 0 || HausArt == 2)
        bewohnerTeil(z, onr, bewKnr, mahnModus, mahnliste);
    if (HausArt == 1 || HausArt == 2)
        eigentuemerTeil(z, onr, eigKnr, mahnModus, mahnliste);
    // Comes last, since for kind 0 it supplies the owner block from the house.
    hausSpalten(z);
    m_focused = 0;
}

// --- Contacts and owner addresses -----------------------------------------------------------------

void TSerienBrForm::kontaktSpalten(Zeile& z, const SerienSatz& kontakt) const
{
    const auto wert = [&](const char* c) {
        const auto it = kontakt.find(sbSpalte(c));
        return it == kontakt.end() ? QString() : it->second;
    };
    // 23 columns, 190 … 212; a column missing from the record gives empty text.
    for (int i = 0; i < 23; ++i)
        z[size_t(kSbKontakt + i)] = wert(kSbKontaktSpalten[i]);
}

namespace {

QString sbWert(const SerienSatz& s, const char* spalte)
{
    const auto it = s.find(QString::fromLatin1(spalte));
    return it == s.end() ? QString() : it->second;
}

/// " <address>" or " <Fax: number>" by send mode; nullopt when the mode needs an address that is missing.
std::optional<QString> sbAdressZusatz(int ausgabe, const QString& mail, const QString& fax)
{
    // Nothing and empty text mean different things to the callers: nothing drops the recipient,
    // empty text keeps it without an addition. Modes other than these two need no address.
    if (ausgabe == 18)
        return mail.isEmpty() ? std::nullopt : std::optional<QString>(QStringLiteral(" <") + mail + u'>');
    if (ausgabe == 44)
        return fax.isEmpty() ? std::nullopt : std::optional<QString>(QStringLiteral(" <Fax: ") + fax + u'>');
    return QString();
}

} // namespace

// Returns false before a row or list entry exists when the send mode lacks its address. The caller
// must then not fill a row, because the last row belongs to the recipient before.
bool TSerienBrForm::AddKontaktZeile(const SerienSatz& kontakt, bool addToList, SerienEmpfaenger& e)
{
    const std::optional<QString> zusatz = sbAdressZusatz(e.berichtAusgabe, sbWert(kontakt, "EMAIL"), sbWert(kontakt, "FAX"));
    if (!zusatz)
        return false;
    Zeile& z = neueZeile();
    hausSpalten(z);
    kontaktSpalten(z, kontakt);
    if (addToList) {
        // Built as "Name Zusatz, street, postcode town" plus the address addition; empty parts are
        // left out together with their separators.
        QString t = sbWert(kontakt, "NAME");
        if (!sbWert(kontakt, "ZUSATZ").isEmpty())
            t += u' ' + sbWert(kontakt, "ZUSATZ");
        if (!sbWert(kontakt, "STRASSE").isEmpty())
            t += QStringLiteral(", ") + sbWert(kontakt, "STRASSE");
        if (!sbWert(kontakt, "ORT").isEmpty())
            t += QStringLiteral(", ") + sbWert(kontakt, "PLZ") + u' ' + sbWert(kontakt, "ORT");
        t += *zusatz;
        // The contact already chosen goes to the list of selected recipients, the others to the
        // list to choose from. The number is appended so that FillAusListe can find the record
        // again.
        const int knr = sbWert(kontakt, "KNR").toInt();
        (knr == e.kontaktKnr ? e.BDstList : e.BSrcList) << sbPadded(t, knr);
    }
    return true;
}

// Adds a row for an owner address; like AddKontaktZeile it returns false, with nothing added, when
// the send mode lacks its address.
bool TSerienBrForm::AddEigAdrZeile(const SerienSatz& adresse, bool addToList, SerienEmpfaenger& e)
{
    const std::optional<QString> zusatz = sbAdressZusatz(e.berichtAusgabe, sbWert(adresse, "EEMAIL"), sbWert(adresse, "EFAX"));
    if (!zusatz)
        return false;
    Zeile& z = neueZeile();
    // Only the house block is copied here. The owner columns 74 … 93 and 103 … 106 come from the
    // address record instead of the house's owner.
    for (int i = 0; i < kSbHausWerte && i < HausWerte.size(); ++i)
        z[size_t(kSbHaus + i)] = HausWerte[i];
    for (int i = 0; i < 20; ++i)
        z[size_t(kSbEigAdresse + i)] = sbWert(adresse, kSbEigAdrSpalten[i]);
    sbBriefanreden(z, kSbEigAdresse);
    for (int i = 0; i < 4; ++i)
        z[size_t(103 + i)] = sbWert(adresse, kSbEigAdrBank[i]);
    const int eigNr = sbWert(adresse, "EIGNR").toInt();
    // Puts the address number in the first contact column, so for this group column 190 identifies
    // the recipient, as the contact number does in contact rows.
    if (e.gruppe == 5)
        z[size_t(kSbKontakt)] = QString::number(eigNr);
    if (addToList) {
        const QString t = sbWert(adresse, "ENAME") + u' ' + sbWert(adresse, "EVNAME") + QStringLiteral(", ") +
                          sbWert(adresse, "ESTR") + QStringLiteral(", ") + sbWert(adresse, "EPLZORT") + *zusatz;
        (eigNr == e.eigNr ? e.BDstList : e.BSrcList) << sbPadded(t, eigNr);
    }
    return true;
}

// --- The fills ------------------------------------------------------------------------------------

namespace {

const QString kSbKontaktSql = QStringLiteral("select * from LIEFERAN where KNR = :KNR");
const QString kSbEigAdrSql = QStringLiteral("select * from EIGADR where EIGNR = :EIGNR");

/// Keeps the share keys of both sides for the length of one fill.
struct SbKeysFest
{
    // References to the form's members: the destructor empties them when the fill ends, also
    // through an exception, so the next fill reads the INI again.
    std::optional<std::array<int, 5>>& bew;
    std::optional<std::array<int, 5>>& eig;
    ~SbKeysFest()
    {
        bew.reset();
        eig.reset();
    }
};

} // namespace

// Builds the rows for the recipient dialog or a single recipient and, for groups 3 to 5, also the
// two selection lists. The lists in `e` are emptied first, so earlier choices do not remain in
// them.
void TSerienBrForm::FillEmpfaenger(SerienEmpfaenger& e, const SerienbriefFortschrittStart& fortschritt)
{
    clear();
    SbKeysFest fest{m_bewKeys, m_eigKeys};
    m_bewKeys = BuildAnteilSpalten(true);
    m_eigKeys = BuildAnteilSpalten(false);
    // Needed ahead of the branches, because they copy the house values and depend on its kind.
    LoadHausDaten(e.onr);
    if (e.gruppe == 1 || e.gruppe == 2) {
        FillBewEigZeile(e.onr, e.enr, e.bewKnr, e.eigKnr, true, e.mahnModus, e.mahnliste);
    } else if (e.gruppe == 3 || e.gruppe == 4) {
        e.BSrcList.clear();
        e.BDstList.clear();
        std::vector<SerienSatz> kontakte;
        KontakteGeoeffnet = false;
        // A given list of contacts takes precedence over the single recipient; numbers without a
        // record are passed over. The flag is true only when the contacts were not supplied as a
        // list.
        if (e.kontakte) {
            for (int knr : *e.kontakte)
                if (std::optional<SerienSatz> k = liesSatz(kSbKontaktSql, "KNR", knr))
                    kontakte.push_back(std::move(*k));
        } else {
            KontakteGeoeffnet = true;
            if (e.einzelEmpfaenger) {
                if (std::optional<SerienSatz> k = liesSatz(kSbKontaktSql, "KNR", e.kontaktKnr))
                    kontakte.push_back(std::move(*k));
            } else {
                kontakte = liesSaetze(e.gruppe == 3 ? QStringLiteral("select * from LIEFERAN where LIEFKNR is null order by NAME")
                                                    : QStringLiteral("select * from LIEFERAN where LIEFKNR is not null order by NAME"));
            }
        }
        const int n = int(kontakte.size());
        // Progress is shown from 6 contacts up and only if the caller supplied a way to start it.
        std::unique_ptr<SerienbriefFortschritt> f = n > 5 && fortschritt ? fortschritt(n) : nullptr;
        if (f)
            f->setStep(1);
        for (const SerienSatz& k : kontakte) {
            if (f) {
                f->setText(sbWert(k, "NAME"));
                f->StepIt();
            }
            // The account's values go into the row just added. After a rejected contact this step
            // must be skipped, or it would write into the previous contact's row.
            if (AddKontaktZeile(k, true, e))
                FillBewEigZeile(e.onr, e.enr, e.bewKnr, e.eigKnr, false, e.mahnModus, e.mahnliste);
            // Checked after the contact is complete, so a cancelled fill keeps whole rows for
            // those handled so far.
            if (f && f->Abgebrochen())
                break;
        }
    } else if (e.gruppe == 5) {
        e.BSrcList.clear();
        e.BDstList.clear();
        std::vector<SerienSatz> adressen;
        EigAdrGeoeffnet = false;
        // Here, unlike for contacts, the single address takes precedence over a given list.
        if (e.einzelEigAdr) {
            if (std::optional<SerienSatz> a = liesSatz(kSbEigAdrSql, "EIGNR", e.eigNr))
                adressen.push_back(std::move(*a));
        } else if (e.eigAdressen) {
            for (int nr : *e.eigAdressen)
                if (std::optional<SerienSatz> a = liesSatz(kSbEigAdrSql, "EIGNR", nr))
                    adressen.push_back(std::move(*a));
        } else {
            EigAdrGeoeffnet = true;
            adressen = liesSaetze(QStringLiteral("select * from EIGADR where EIGNR <> -1 order by ENAME"));
        }
        for (const SerienSatz& a : adressen)
            AddEigAdrZeile(a, true, e);
    }
    m_focused = m_rows.empty() ? -1 : 0;
}

// Builds the rows from the entries of a selection list, in their order. Groups 1 and 2 carry house
// and account in the text itself; the other groups are found by the number behind position 300.
void TSerienBrForm::FillAusListe(const QStringList& eintraege, SerienEmpfaenger& e, const SerienbriefFortschrittStart& fortschritt)
{
    const int n = int(eintraege.size());
    // Shown from 6 entries up; released at the end, also when an error ends the fill.
    std::unique_ptr<SerienbriefFortschritt> f = n > 5 && fortschritt ? fortschritt(n) : nullptr;
    if (f) {
        f->setStep(1);
        f->setText(QString());
    }
    clear();
    SbKeysFest fest{m_bewKeys, m_eigKeys};
    m_bewKeys = BuildAnteilSpalten(true);
    m_eigKeys = BuildAnteilSpalten(false);
    int hausGeladen = -1;
    bool hausDa = false;
    for (const QString& eintrag : eintraege) {
        if (f) {
            // For groups above 2 the appended number is cut off for display.
            f->setText(e.gruppe <= 2 ? eintrag.trimmed() : eintrag.left(300).trimmed());
            f->StepIt();
        }
        if (e.gruppe == 1 || e.gruppe == 2) {
            // The house number stands at positions 1 to 3 and the account text starts at position
            // 5. An account text "B001.01" loses its dot and its B becomes 1, giving 100101; any
            // other first letter becomes 2, giving 200101.
            const int onr = eintrag.mid(1, 3).toInt();
            QString konto = eintrag.mid(5, 8);
            konto.remove(u'.');
            if (!konto.isEmpty())
                konto[0] = konto.startsWith(u'B') ? u'1' : u'2';
            int knr = konto.toInt();
            bool sub = false;
            int enr = -1;
            KontoNrToEinheit(knr, sub, enr);
            // The house is read again only when it differs from the previous entry's, so entries
            // grouped by house cost one load per house.
            if (!hausDa || onr != hausGeladen) {
                LoadHausDaten(onr);
                hausGeladen = onr;
                hausDa = true;
            }
            // Brings an owner account down to the resident number. From 200101 the row is then
            // built with resident 100101 and owner 200101, so a house of kind 2 gets both parts
            // whichever side was listed.
            if (knr > 199999)
                knr -= 100000;
            FillBewEigZeile(onr, enr, knr, knr + 100000, true, e.mahnModus, e.mahnliste);
        } else if (e.gruppe == 3 || e.gruppe == 4) {
            // A contact deleted since the list was made yields no row, so there can be fewer rows
            // than entries.
            if (const std::optional<SerienSatz> k = liesSatz(kSbKontaktSql, "KNR", SerienEintragNummer(eintrag))) {
                LoadHausDaten(e.onr);
                // No list entry is made this time, but the address check of the send mode still
                // applies and can leave the contact out.
                if (AddKontaktZeile(*k, false, e))
                    FillBewEigZeile(e.onr, e.enr, e.bewKnr, e.eigKnr, false, e.mahnModus, e.mahnliste);
            }
        } else if (e.gruppe == 5) {
            if (const std::optional<SerienSatz> a = liesSatz(kSbEigAdrSql, "EIGNR", SerienEintragNummer(eintrag)))
                AddEigAdrZeile(*a, false, e);
        }
        if (f && f->Abgebrochen())
            break;
    }
    m_focused = m_rows.empty() ? -1 : 0;
}

// --- The data source file ------------------------------------------------------------------------

QByteArray TSerienBrForm::DatenquelleBytes() const
{
    // The heading line comes from the field list and the values follow by column index, so the
    // list's order must match the column numbers used by the loaders.
    QString out = SerienbriefFelder().join(u';') + QStringLiteral("\r\n");
    for (const Zeile& z : m_rows) {
        QStringList felder;
        felder.reserve(kSerienbriefFelder);
        for (const QString& wert : z)
            felder << u'"' + CsvCleanText(wert) + u'"';
        out += felder.join(u';') + QStringLiteral("\r\n");
    }
    return encodeWindows1252(out);
}

// Returns false after telling the user when the file cannot be written; exceptions other than
// FileError pass on to the caller.
bool TSerienBrForm::WriteDatenquelle() const
{
    try {
        // The name is appended directly, so `settingsDir` must end with a separator. Despite its
        // extension the content is plain delimited text.
        writeFileReplacing(m_e.settingsDir + QStringLiteral("serienbr.doc"), DatenquelleBytes());
        return true;
    } catch (const FileError&) {
        MsgDlg(QStringLiteral("Datenquelle ") + m_e.settingsDir +
                   QStringLiteral("serienbr.doc konnte nicht erstellt werden. Bitte stellen Sie sicher, dass Sie "
                                  "Schreibrechte in den angegebenen Ordner haben."),
               mtInformation, 0, mbOK);
        return false;
    }
}

} // namespace kovaro
