/*
 * Presents the archive records that match a filter as a Qt item model, flat or under date groups,
 * with only part of them in memory. setzen has to come first: it counts records and groups, and
 * the index methods work from those counts until the next call. Each record has one ascending
 * position; the grouped view runs the other way, so aufsteigend turns a view row into a position
 * and indexVon does the reverse. zeileAn turns a position into a record through a page cache, in
 * which m_seiten and m_zuletzt must name the same pages.
 */
#include "documents/nachweis_liste_modell.h"

#include "documents/nachweis_satz.h"
#include "documents/vorlagen_archiv.h"
#include "foundation/db/connection.h"
#include "foundation/db/query.h"

#include <algorithm>

namespace kovaro {

using db::DbValue;
using db::Query;

namespace {

void nlmBinden(Query& q, const NachweisAbfrage& a)
{
    for (auto it = a.params.cbegin(); it != a.params.cend(); ++it)
        q.bind(it.key(), it.value());
}

// The condition that holds for every row lets a.sql and the callers' own additions each start with
// "and", even when the filter adds nothing.
QString nlmVon(const NachweisAbfrage& a)
{
    return QStringLiteral("from NACHWEIS where 1 = 1\n") + a.sql;
}

} // namespace

NachweisListeModell::NachweisListeModell(db::Connection& conn, QObject* parent) : QAbstractItemModel(parent), m_conn(conn) {}

void NachweisListeModell::setzen(const NachweisFilter& filter, bool nachDatum, const QDate& heute)
{
    beginResetModel();
    m_filter = filter;
    m_nachDatum = nachDatum;
    m_seiten.clear();
    m_zuletzt.clear();
    m_gruppen.clear();
    m_gelesenSeiten = 0;
    m_anzahl = 0;
    try {
        const NachweisAbfrage a = NachweisListeBedingungen(m_filter);
        Query q(m_conn, QStringLiteral("select count(*) as ANZAHL ") + nlmVon(a));
        nlmBinden(q, a);
        if (q.execFirst())
            m_anzahl = int(q.asInt(QStringLiteral("ANZAHL")));
        q.close();
        if (m_nachDatum && m_anzahl > 0)
            gruppenZaehlen(heute);
    } catch (...) {
        // A failed count leaves an empty list, and the reset is ended before the error goes on, or
        // attached views would stay in the middle of a reset.
        m_anzahl = 0;
        m_gruppen.clear();
        endResetModel();
        throw;
    }
    endResetModel();
}

void NachweisListeModell::gruppenZaehlen(const QDate& heute)
{
    // The groups of VorlagenDatumsGruppeVon are ranges of dates: a record belongs to the first
    // group whose lowest date it reaches. Counting the records from each lowest date on gives
    // every group's size in one read.
    const QDate wochenAnfang = heute.addDays(1 - heute.dayOfWeek());
    // These dates do not always descend. On Wednesday the 15th they are the 15th, 14th, 13th, 6th
    // and 1st; on a Monday the week starts on heute, after yesterday's date.
    const QDate ab[5] = {heute, heute.addDays(-1), wochenAnfang, wochenAnfang.addDays(-7), QDate(heute.year(), heute.month(), 1)};
    NachweisAbfrage a = NachweisListeBedingungen(m_filter);
    QString summen;
    for (int g = 0; g < 5; ++g) {
        summen += QStringLiteral(", sum(iif(DATUM >= :AB_%1, 1, 0)) as AB_%1").arg(g);
        a.params.insert(QStringLiteral("AB_%1").arg(g), DbValue(ab[g]));
    }
    Query q(m_conn, QStringLiteral("select count(*) as ANZAHL") + summen + u' ' + nlmVon(a));
    nlmBinden(q, a);
    if (!q.execFirst())
        return;
    int abZahl[6];
    for (int g = 0; g < 5; ++g)
        abZahl[g] = int(q.asInt(QStringLiteral("AB_%1").arg(g)));
    abZahl[5] = int(q.asInt(QStringLiteral("ANZAHL")));
    q.close();
    // Each record is counted from every lowest date it reaches; its group is the first of them.
    QDate tiefste;
    int vorher = 0;
    int erfasst = 0;
    for (int g = 0; g < 6; ++g) {
        // A group whose lowest date is not below those already passed can hold no record of its
        // own and is skipped: on a Monday the current week, on the 2nd the month. The last round
        // takes whatever is left.
        const bool tiefer = g == 5 || !tiefste.isValid() || ab[g] < tiefste;
        if (!tiefer)
            continue;
        // The counts are cumulative, so the difference is the group's size. With descending dates,
        // counts of 2, 5, 5, 9, 12 and a total of 20 give sizes 2, 3, 0, 4, 3 and 8; the empty
        // group is dropped.
        const int n = abZahl[g] - erfasst;
        erfasst = abZahl[g];
        if (g < 5)
            tiefste = ab[g];
        if (n <= 0)
            continue;
        // A sample date from the group fetches its title, so the bounds above must stay in step
        // with those of VorlagenDatumsGruppeVon.
        const QDate muster = g < 5 ? ab[g] : QDate(1900, 1, 1);
        m_gruppen.push_back({QStringLiteral("Datum: ") + VorlagenDatumsGruppeVon(muster, heute).text, n, vorher});
        vorher += n;
    }
}

int NachweisListeModell::aufsteigend(const QModelIndex& index) const
{
    if (!index.isValid())
        return -1;
    if (!m_nachDatum)
        return index.row();
    if (index.internalId() == 0)
        return -1;
    const Gruppe& g = m_gruppen[size_t(index.internalId() - 1)];
    // Groups show the newest first, so the position counts from the end: with 10 records, vorher 4
    // and row 2 give 10 - 1 - 6 = 3.
    return m_anzahl - 1 - (g.vorher + index.row());
}

// The result points into a cached page and holds only until a later read drops that page or setzen
// clears them all, so it must not be stored.
const NachweisZeile* NachweisListeModell::zeileAn(int position) const
{
    if (position < 0 || position >= m_anzahl)
        return nullptr;
    // Position 2500 falls on page 2, which is fetched as rows 2001 to 3000 because SQL counts rows
    // from 1, and is entry 500 there.
    const int seite = position / kSeite;
    auto it = m_seiten.find(seite);
    if (it == m_seiten.end()) {
        NachweisAbfrage a = NachweisListeAbfrage(m_filter);
        a.sql += QStringLiteral("\nrows :ERSTE_ZEILE to :LETZTE_ZEILE");
        a.params.insert(QStringLiteral("ERSTE_ZEILE"), DbValue(int64_t(seite) * kSeite + 1));
        a.params.insert(QStringLiteral("LETZTE_ZEILE"), DbValue(int64_t(seite + 1) * kSeite));
        std::vector<NachweisZeile> zeilen;
        try {
            zeilen = ListenZeilenLesen(m_conn, a, true);
        } catch (const std::exception&) {
            // A page that cannot be read shows empty rows; the next refresh reads it again.
            return nullptr;
        }
        ++m_gelesenSeiten;
        if (int(m_zuletzt.size()) >= kSeitenImSpeicher) {
            m_seiten.erase(m_zuletzt.back());
            m_zuletzt.pop_back();
        }
        it = m_seiten.emplace(seite, std::move(zeilen)).first;
        m_zuletzt.push_front(seite);
    } else if (m_zuletzt.front() != seite) {
        // A page in use moves to the front, so the page dropped at the limit is the one not used
        // for longest.
        m_zuletzt.remove(seite);
        m_zuletzt.push_front(seite);
    }
    const size_t i = size_t(position - seite * kSeite);
    // A page can be shorter than m_anzahl promises when records have gone since setzen counted
    // them.
    return i < it->second.size() ? &it->second[i] : nullptr;
}

const NachweisZeile* NachweisListeModell::zeile(const QModelIndex& index) const
{
    return zeileAn(aufsteigend(index));
}

QModelIndex NachweisListeModell::indexVon(int nr) const
{
    if (nr <= 0 || m_anzahl == 0)
        return {};
    // The record's place is the number of listed records before it in the list's order.
    NachweisAbfrage a = NachweisListeBedingungen(m_filter);
    a.params.insert(QStringLiteral("DIESER_NR"), DbValue(int64_t(nr)));
    Query satz(m_conn, QStringLiteral("select DATUM, ZEIT ") + nlmVon(a) + QStringLiteral("\nand NR = :DIESER_NR"));
    nlmBinden(satz, a);
    if (!satz.execFirst())
        return {};
    const DbValue datum = satz.value(QStringLiteral("DATUM"));
    const DbValue zeit = satz.value(QStringLiteral("ZEIT"));
    const bool ohneZeit = satz.isNull(QStringLiteral("ZEIT"));
    satz.close();
    // nlmBinden binds every entry of params, so date and time join only now: the first statement
    // does not name them, and DIESE_ZEIT is added only in the branch that uses it.
    a.params.insert(QStringLiteral("DIESES_DATUM"), datum);
    QString zeitVorher;
    if (ohneZeit) {
        // Records without a time come first on their date.
        zeitVorher = QStringLiteral("ZEIT is null and NR < :DIESER_NR");
    } else {
        // NR decides between equal times, which gives each record a single place. The order must
        // match that of NachweisListeAbfrage, or the index would lead to another record.
        zeitVorher = QStringLiteral("ZEIT is null or ZEIT < :DIESE_ZEIT or (ZEIT = :DIESE_ZEIT and NR < :DIESER_NR)");
        a.params.insert(QStringLiteral("DIESE_ZEIT"), zeit);
    }
    Query q(m_conn, QStringLiteral("select count(*) as ANZAHL ") + nlmVon(a) +
                        QStringLiteral("\nand (DATUM < :DIESES_DATUM or (DATUM = :DIESES_DATUM and (%1)))").arg(zeitVorher));
    nlmBinden(q, a);
    if (!q.execFirst())
        return {};
    const int position = int(q.asInt(QStringLiteral("ANZAHL")));
    q.close();
    if (!m_nachDatum)
        return index(position, 0);
    // The reverse of aufsteigend: position 3 of 10 is 6 from the top, which is row 2 of a group
    // with vorher 4 and anzahl 5.
    const int vonOben = m_anzahl - 1 - position;
    for (size_t g = 0; g < m_gruppen.size(); ++g)
        if (vonOben >= m_gruppen[g].vorher && vonOben < m_gruppen[g].vorher + m_gruppen[g].anzahl)
            return index(vonOben - m_gruppen[g].vorher, 0, index(int(g), 0));
    return {};
}

QModelIndex NachweisListeModell::ersteZeile() const
{
    if (m_anzahl == 0)
        return {};
    return m_nachDatum ? index(0, 0, index(0, 0)) : index(0, 0);
}

std::vector<NachweisZeile> NachweisListeModell::alle() const
{
    return NachweisListeLesen(m_conn, m_filter);
}

void NachweisListeModell::bemerkungUebernehmen(int nr, const QString& bemerkung)
{
    // Pages not in memory need no change, since they come from the database when next read. No
    // column of data() shows the note, so the view has nothing to redraw.
    for (auto& [seite, zeilen] : m_seiten)
        for (NachweisZeile& z : zeilen)
            if (z.nr == nr)
                z.bemerkung = bemerkung;
}

QModelIndex NachweisListeModell::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= kSpalten)
        return {};
    if (!parent.isValid()) {
        if (row >= (m_nachDatum ? int(m_gruppen.size()) : m_anzahl))
            return {};
        return createIndex(row, column, quintptr(0));
    }
    // Only group rows, known by internal id 0, have children; a record row as parent carries g + 1
    // and yields none.
    if (!m_nachDatum || parent.internalId() != 0 || parent.row() >= int(m_gruppen.size()) ||
        row >= m_gruppen[size_t(parent.row())].anzahl)
        return {};
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex NachweisListeModell::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int NachweisListeModell::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return m_nachDatum ? int(m_gruppen.size()) : m_anzahl;
    if (m_nachDatum && parent.internalId() == 0 && parent.column() == 0 && parent.row() < int(m_gruppen.size()))
        return m_gruppen[size_t(parent.row())].anzahl;
    return 0;
}

int NachweisListeModell::columnCount(const QModelIndex&) const
{
    return kSpalten;
}

bool NachweisListeModell::hasChildren(const QModelIndex& parent) const
{
    // Answered from the counts alone, so a view that asks which rows can expand causes no database
    // read.
    return rowCount(parent) > 0;
}

QVariant NachweisListeModell::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (m_nachDatum && index.internalId() == 0) {
        if (role == Qt::DisplayRole && index.column() == SpDatum && index.row() < int(m_gruppen.size()))
            return m_gruppen[size_t(index.row())].text;
        // Group rows give 0 where record rows give their NR; indexVon finds nothing for 0.
        if (role == Qt::UserRole)
            return 0;
        return {};
    }
    // Views ask for many roles per cell; turning the others away before zeile() keeps them from
    // loading a page for nothing.
    if (role != Qt::DisplayRole && role != Qt::DecorationRole && role != Qt::UserRole)
        return {};
    const NachweisZeile* z = zeile(index);
    if (!z)
        return {};
    if (role == Qt::UserRole)
        return z->nr;
    if (role == Qt::DecorationRole)
        return index.column() == SpPortal && portalSymbol ? portalSymbol(z->portalStatus) : QVariant();
    switch (index.column()) {
    case SpDatum: return QString(NachweisDatumText(z->datum) + QLatin1Char(' ') + NachweisZeitText(z->zeit));
    case SpBetreff: return z->betreff;
    case SpKategorie: return z->kategorie;
    case SpErledigt: return z->erledigt;
    default: return {};
    }
}

QVariant NachweisListeModell::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case SpDatum: return QStringLiteral("Datum");
    case SpBetreff: return QStringLiteral("Betreff");
    case SpKategorie: return QStringLiteral("Kategorie");
    case SpErledigt: return QStringLiteral("Erl.");
    default: return {};
    }
}

} // namespace kovaro
