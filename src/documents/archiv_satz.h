#pragma once

#include "foundation/db/db_value.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace kovaro {

namespace db {
class Connection;
}

/// Publication targets of an archive record (`BEWEIG`).
enum PortalZiel : int { kZielKeins = 0, kZielBewohner = 1, kZielEigentuemer = 2 };

/// The portal categories of a target: the residents' list for 1, the owners' list otherwise.
[[nodiscard]] const QStringList& PortalKategorien(int ziel);

/// The target a house kind dictates when publishing: 0 residents, 1 owners; kind 2 keeps `bisher`
/// (owners when there was none).
[[nodiscard]] int PortalZielFuerHausArt(int hausArt, int bisher);

/// One archive record as the record dialog edits it: every column by name (upper case), NULL
/// when missing. New records carry their generator key from the start.
class ArchivSatz
{
public:
    /// Opens record `nr`; an empty record (nr 0) when there is none.
    static ArchivSatz laden(db::Connection& conn, int nr);
    /// A new record (`TNWDlg.InitNewNachweis`): `NR` from `NACHWEIS_NR_GEN`, today's date and
    /// weekday, the folder, `ERLEDIGT` 'N', the equipment record when given.
    static ArchivSatz neu(db::Connection& conn, int ordner, std::optional<int> gnr);

    [[nodiscard]] int nr() const;
    [[nodiscard]] bool istNeu() const { return m_neu; }
    [[nodiscard]] bool leer() const { return m_werte.isEmpty(); }

    [[nodiscard]] db::DbValue wert(const QString& spalte) const { return m_werte.value(spalte); }
    [[nodiscard]] bool isNull(const QString& spalte) const { return db::isNull(m_werte.value(spalte)); }
    [[nodiscard]] QString text(const QString& spalte) const;
    /// −1 for NULL.
    [[nodiscard]] int zahl(const QString& spalte) const;
    [[nodiscard]] QDate datum() const;

    void set(const QString& spalte, const db::DbValue& wert) { m_werte.insert(spalte, wert); }
    void setText(const QString& spalte, const QString& text);
    /// NULL for a negative value.
    void setZahl(const QString& spalte, int wert);
    /// The date with its weekday.
    void setDatum(const QDate& datum);

    /// Inserts a new record or updates every column of an existing one (not `IMWEB`, which only
    /// the upload program writes, and not the unused `DATEI`). No commit.
    void speichern(db::Connection& conn);

private:
    QMap<QString, db::DbValue> m_werte;
    bool m_neu = false;
};

/// The published values of a record when the dialog opened it.
struct PortalStand
{
    int ziel = kZielKeins;
    QString kategorie;
    QString name;
    std::optional<int> objekt;
    std::optional<int> knr;
    std::optional<int> enr;
    QString dokument;
    int personId = -1;

    /// The snapshot of a record: nothing published when `BEWEIG` is NULL.
    [[nodiscard]] static PortalStand von(const ArchivSatz& satz);
};

/// The document check for publishing: the first refusal, or empty. `nameLeeren` is set when the
/// portal name is to be cleared (a document of another type).
[[nodiscard]] QString PortalDokumentFehler(const QString& dokument, bool hausAlle, const QString& portalKontoId,
                                           bool* nameLeeren = nullptr);

/// The refusal for a portal name with characters no file name may carry, or empty.
[[nodiscard]] QString PortalNameFehler(const QString& name);
/// The portal name with the document's extension appended unless it ends in ".PDF" or ".JPG".
[[nodiscard]] QString PortalNameMitEndung(const QString& name, const QString& dokument);

/// What the record dialog hands to the checks and writes at saving.
struct ArchivSpeichernEingabe
{
    bool ordnerPflicht = false;  ///< the folder box is shown
    int ordner = 0;              ///< 0: the first entry ("no folder")
    bool portal = false;         ///< "Das Dokument im Internet veröffentlichen"
    int ziel = kZielKeins;       ///< target now
    QString kategorie;           ///< empty: none chosen
    QString portalName;
    QString portalKontoId;
    QDate datum;
    int onr = -1;                ///< −1 "<alle>"
    int knr = -1;
    int eig = -1;
    int lief = -1;
    QString bearbeiter;
};

/// Where a refused save puts the focus.
enum class ArchivFokus { Keiner, Ordner, Kategorie, PortalName };

/// The outcome of a save: the refusal with its kind and focus, or success.
struct ArchivSpeichernErgebnis
{
    QString meldung;
    int typ = 2; ///< mtInformation, mtError for the date
    ArchivFokus fokus = ArchivFokus::Keiner;
    bool portalNameLeeren = false;
    [[nodiscard]] bool ok() const { return meldung.isEmpty(); }
};

/// "&Speichern": the checks in order (folder, publishing, date), then the assignment, the
/// processor and the portal transition into `satz`, then the row is written. A refusal changes
/// nothing. `pcName` is this computer's name. No commit (the dialog commits as it closes).
ArchivSpeichernErgebnis ArchivSatzSpeichern(db::Connection& conn, ArchivSatz& satz, const PortalStand& alt,
                                            ArchivSpeichernEingabe eingabe, const QString& pcName);

/// The portal transition at saving on the record's values (assignment already written): withdrawal,
/// new publication, change (with the previous values kept while the document is on the portal).
void PortalUebergang(ArchivSatz& satz, const PortalStand& alt, int neuZiel, const QString& kategorie,
                     const QString& name, int personId, const QString& pcName);

} // namespace kovaro
