#pragma once

#include "documents/archiv_liste.h"

#include <QAbstractItemModel>
#include <QDate>

#include <functional>
#include <list>
#include <map>
#include <optional>
#include <vector>

namespace kovaro {

namespace db {
class Connection;
}

/// The archive list's records as a grid model that reads them a page at a time, when the view
/// first shows a row of that page, and keeps a few pages only: the number of records comes from
/// the database (SELECT COUNT), so the list opens at once and holds about the same memory however
/// many records the period has. Flat in the list's order (date, time, number), or grouped by date
/// ("Datum: Heute", …, "Älter") with the newest record first in each group.
class NachweisListeModell : public QAbstractItemModel
{
    Q_OBJECT
public:
    /// Rows read by one fetch: a page far down the list costs about as much to reach as to read,
    /// so few large pages scroll more smoothly than many small ones.
    static constexpr int kSeite = 1000;
    /// Pages kept; the one read longest ago goes first.
    static constexpr int kSeitenImSpeicher = 8;
    enum Spalte { SpDatum, SpBetreff, SpKategorie, SpErledigt, SpPortal, kSpalten };

    explicit NachweisListeModell(db::Connection& conn, QObject* parent = nullptr);

    /// Lists the records of `filter`: counts them (and the date groups when `nachDatum`, as seen on
    /// `heute`) and forgets the pages read before. Throws DbError.
    void setzen(const NachweisFilter& filter, bool nachDatum, const QDate& heute);
    /// The records listed.
    [[nodiscard]] int anzahl() const { return m_anzahl; }
    [[nodiscard]] bool nachDatum() const { return m_nachDatum; }
    /// The record of a row, read with its page when it is not in memory; nullptr for a group row or
    /// an invalid index.
    [[nodiscard]] const NachweisZeile* zeile(const QModelIndex& index) const;
    /// The row of record `nr`, invalid when the list does not hold it.
    [[nodiscard]] QModelIndex indexVon(int nr) const;
    /// The first record's row (in a group the group's first), invalid for an empty list.
    [[nodiscard]] QModelIndex ersteZeile() const;
    /// Every listed record, read at once: for the commands on all records of the list.
    [[nodiscard]] std::vector<NachweisZeile> alle() const;
    /// Takes a saved note into the record's row in memory.
    void bemerkungUebernehmen(int nr, const QString& bemerkung);
    /// Pages read from the database since `setzen` (the tests see the paging by it).
    [[nodiscard]] int gelesenSeiten() const { return m_gelesenSeiten; }

    /// The symbol of a portal state in the last column (the window gives its icons).
    std::function<QVariant(int portalStatus)> portalSymbol;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Gruppe
    {
        QString text;
        int anzahl = 0;
        int vorher = 0; ///< records of the groups above, newest first
    };
    /// Internal id of a record row under group g: g + 1; of a top-level row: 0.
    [[nodiscard]] int aufsteigend(const QModelIndex& index) const;
    [[nodiscard]] const NachweisZeile* zeileAn(int position) const;
    void gruppenZaehlen(const QDate& heute);

    db::Connection& m_conn;
    NachweisFilter m_filter;
    bool m_nachDatum = false;
    int m_anzahl = 0;
    std::vector<Gruppe> m_gruppen;
    mutable std::map<int, std::vector<NachweisZeile>> m_seiten;
    mutable std::list<int> m_zuletzt; ///< pages in memory, the latest read first
    mutable int m_gelesenSeiten = 0;
};

} // namespace kovaro
