#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace kovaro::db {
class Connection;
}

namespace kovaro::heating {

/// What the export page needs of a house (`OBJEKTE`).
struct ExportObjekt
{
    int onr = 0;
    QString obez;
    QString ostrasse;
    QString oplzort;
    QString bsonst;                ///< "0" rental, "1" owners' association, "2" both
    std::optional<int> extHeizArt; ///< the billing firm's fuel code
    QDate hkVon, hkBis, bkVon, bkBis;

    [[nodiscard]] bool istWeg() const { return bsonst == QLatin1String("1"); }
    /// The billing period: the statement period of an owners' association, else the heating
    /// period, else the statement period when the heating period is not set at all. 01.01.1900 as
    /// a start and 31.12.1900 as an end count as not set. nullopt when none can be determined.
    [[nodiscard]] std::optional<std::pair<QDate, QDate>> abrechnungszeitraum() const;
};

/// The house row, nullopt when the house does not exist.
[[nodiscard]] std::optional<ExportObjekt> LadeExportObjekt(db::Connection& conn, int onr);

/// "007 -> name  street   postal code and town", the text of an export list entry.
[[nodiscard]] QString exportEintrag(int onr, const QString& obez, const QString& ostrasse, const QString& oplzort);

/// The saved export list: `liDst.cas` (the entries) and `liDst.cek` ("1" ticked, "0") in the
/// installation's data folder, shared by every user.
struct ExportListenDatei
{
    QStringList eintraege;
    QList<bool> haken;

    [[nodiscard]] static ExportListenDatei laden(const QString& dataDir);
    /// Throws FileError when a file cannot be written.
    void speichern(const QString& dataDir) const;
};

/// Both lists of the export page: the houses the firm has registered and not chosen, and the
/// export list with its ticks.
struct ExportListen
{
    QStringList haeuser;
    QStringList export_;
    QList<bool> haken;
};

/// Fills the export page: every house with A records; the saved entries still matching such a
/// house move to the export list. A tick survives only while the house's billing period equals
/// the period its fuel data were saved for.
[[nodiscard]] ExportListen FuelleExportListen(db::Connection& conn, const QString& dataDir);

/// Writes an exchange file under a temporary name beside `path` and renames it when complete, so a
/// failed write leaves neither a partial file nor a changed old one. Throws FileError.
void SchreibeExportDatei(const QString& path, const QByteArray& bytes);

/// The house numbers of the export list joined by "," ("001,007").
[[nodiscard]] QString ExportOnrListe(const QStringList& entries);

/// Stores a billing period entered in the window into the house: the statement period of an owners'
/// association, else the heating period. Commits; a failure rolls back and throws.
void HkZeitraumSpeichern(db::Connection& conn, const ExportObjekt& haus, const QDate& von, const QDate& bis);

} // namespace kovaro::heating
