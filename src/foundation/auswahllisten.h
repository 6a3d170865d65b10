#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kovaro {

namespace db {
class Connection;
}

/// The pick lists the STATUS row holds for all workstations (salutations, titles, kinds of houses
/// and units, categories, posting texts, the certificate's activities and services), each sorted.
/// Made by `laden` and freed by `freigeben`; a list is null while none is loaded.
struct Auswahllisten
{
    std::unique_ptr<QStringList> Anreden, BriefAnreden, Titel, ObjektArten, EinheitArten, Kategorien,
        AusgabeTexte, EinnahmeTexte, UmbuchungsTexte, HdTaetigkeiten, HdDienstleistungen;

    /// Reads the lists from the first STATUS row (case-insensitive order, duplicates dropped except
    /// among the letter salutations). What is read is the base `speichern` compares with.
    void laden(db::Connection& conn);
    /// Writes back the certificate lists this run changed since `laden`; nothing before it. No
    /// commit: the caller commits and then calls `alsGespeichertMerken`.
    void speichern(db::Connection& conn) const;
    /// What is stored now is the base of a later `speichern`.
    void alsGespeichertMerken();
    /// Frees every list (when any is loaded).
    void freigeben();

private:
    struct Stand
    {
        QStringList hdTaetigkeiten, hdDienstleistungen;
    };
    std::optional<Stand> m_gespeichert;
};

/// The STATUS memo column `fieldName` as a list (one entry per line); NULL gives an empty list. The
/// name is quoted as an identifier: it comes from the callers' own constants.
[[nodiscard]] QStringList LeseStatusListe(db::Connection& conn, const QString& fieldName);
/// Writes the list into the memo column (empty list: empty text, not NULL). No commit.
void SchreibeStatusListe(db::Connection& conn, const QStringList& list, const QString& fieldName);

} // namespace kovaro
