#pragma once

#include "foundation/datasets/record_dataset.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

#include <memory>
#include <optional>

namespace kovaro {

namespace db {
class Connection;
}

/// The two tables that share the archive record's columns.
enum class NachweisTabelle { Nachweis, Termine };

[[nodiscard]] QString NachweisTabellenName(NachweisTabelle t);

/// The German two-letter weekday of a date ("Mo" … "So"), whatever the locale.
[[nodiscard]] QString DeutscherWochentag(const QDate& datum);

/// One column of an archive record: its name and the caption the list and the export show
/// (empty for a hidden column, the column name for one without caption).
struct NachweisSpalte
{
    QString name;
    QString label;
    bool sichtbar = true;
};

/// The 37 columns of `NACHWEIS`/`TERMINE` in table order.
[[nodiscard]] const QList<NachweisSpalte>& NachweisSpalten();
/// The columns the append-only second store writes (no portal columns).
[[nodiscard]] const QStringList& NachweisKurzSpalten();

/// Display forms: `DATUM` "dd.mm.yy", `ZEIT` "hh:mm".
[[nodiscard]] QString NachweisDatumText(const QDate& d);
[[nodiscard]] QString NachweisZeitText(const QTime& t);

/// Portal states written for a record (each together with `SYNC` = 1).
enum PortalStatus : int {
    kPortalFreigegeben = 1,
    kPortalGeaendert = 2,
    kPortalEntfernen = 3,
    kPortalGeloescht = 4,
};

/// What a producing part knows about a document it files without the record dialog.
struct AutoNachweis
{
    QDate datum;
    QTime zeit;
    QString betreff;
    QString bemerkung;
    QString dokument;          ///< full path, empty for none
    std::optional<int> ordner; ///< `ARCHIV_TREE_NR`
    std::optional<int> objekt;
    std::optional<int> knr;
    std::optional<int> lief;
    std::optional<int> eig;
    bool portal = false;       ///< released for the portal in the same step
    QString portalKategorie;
    QString portalDokument;    ///< the portal's file name; empty: the document's file name
};

/// Appends one archive record by the rule for automatic records: key from `NACHWEIS_NR_GEN`,
/// `WOTAG` from the date, `BETREFF` cut to 80, the assignment as given; a record released for the
/// portal gets `BEWEIG` 2 (owner account) or 1, the category, the file name, state 1, `SYNC` 1 and
/// the person behind the account. Every other column stays NULL. No commit: the producing part
/// commits once at the end. Returns the new `NR`.
int NachweisAutomatischAnlegen(db::Connection& conn, const AutoNachweis& satz);

/// The record store of `NACHWEIS` or `TERMINE`: the caller names the table; one record is opened
/// for editing, new records are appended with a generator key.
class NachweisStore
{
public:
    NachweisStore(db::Connection& conn, NachweisTabelle tabelle);

    [[nodiscard]] NachweisTabelle tabelle() const { return m_tabelle; }
    /// Opens the record `nr` for editing; the dataset is empty when there is none.
    [[nodiscard]] RecordDataset& oeffnen(int nr);
    /// Appends a record with the given column values (names upper-case); returns its `NR`.
    int anhaengen(const QMap<QString, db::DbValue>& werte);
    /// The append-only store of the archive: writes only the short column set into `NACHWEIS`,
    /// whatever table the shared store names.
    static int nachweisAnhaengen(db::Connection& conn, const QMap<QString, db::DbValue>& werte);

private:
    db::Connection& m_conn;
    NachweisTabelle m_tabelle;
    std::unique_ptr<RecordDataset> m_satz;
};

} // namespace kovaro
