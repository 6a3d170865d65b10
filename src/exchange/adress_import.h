#pragma once

#include "exchange/adress_import_format.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace kovaro {

class MemoryDataset;

namespace db {
class Connection;
}

/// A column the address import can fill, with the caption the pairing list shows.
struct ImportZielFeld
{
    QString Spalte;
    QString Label;
};

/// The table an address import writes: the owner address book (target 1) or the contacts (any
/// other target).
struct ImportZiel
{
    bool Eigentuemer = false;
    QString Tabelle;
    QString Schluessel;
    QString Generator;
    QList<ImportZielFeld> Felder; ///< in the table's order, the key left out
};

[[nodiscard]] const ImportZiel& ImportZielFuer(int target);

/// The pairing of target fields with the file's columns, as the wizard's three lists show it: a
/// paired entry stays in its list as an empty line, so positions never shift.
class ImportPaarung
{
public:
    /// Fills the lists anew and clears every pair.
    void Fuellen(const QStringList& zielLabels, const QStringList& quellNamen);
    /// Pairs target entry `ziel` with source entry `quelle`; false (after the message) when either
    /// is not chosen or already used.
    bool Hinzufuegen(int ziel, int quelle);
    /// Removes pair line `paar`; its target field and column can be paired anew. False (after the
    /// message) when no pair is chosen.
    bool Entfernen(int paar);

    [[nodiscard]] const QStringList& Ziele() const { return m_ziele; }
    [[nodiscard]] const QStringList& Quellen() const { return m_quellen; }
    /// "target label", TAB, "source name" for each pair, in the order they were made.
    [[nodiscard]] const QStringList& Paare() const { return m_paare; }
    /// The source column of each target field, -1 for none.
    [[nodiscard]] const QList<int>& Zuordnung() const { return m_zuordnung; }

private:
    QStringList m_zielLabels, m_quellNamen;
    QStringList m_ziele, m_quellen, m_paare;
    QList<int> m_zuordnung;
    QList<int> m_paarZiel, m_paarQuelle; // the target field and source column of each pair line
};

/// What one import did.
struct ImportErgebnis
{
    bool Ok = true;                ///< false when a value stopped it (after the message)
    QList<int64_t> Schluessel;     ///< the keys of the rows written, in file order
};

/// Writes the records of `daten` into the target (the first record holds the column names and is
/// skipped): each paired field takes its column's value, texts cut to the column's width, an empty
/// value leaving the column unset; each row gets its key from the target's generator and a contact
/// the category `kategorie`. At most 10,000 records including the first. A value a number column
/// cannot take stops with a message naming the line and the field; the rows written before stay.
/// Nothing is committed.
[[nodiscard]] ImportErgebnis AdressenImportieren(db::Connection& conn, const ImportZiel& ziel, QByteArrayView daten,
                                                 const ImportFormat& format, const QList<int>& zuordnung,
                                                 const QString& kategorie);

/// The same from a file; a file that cannot be read stops with a message naming it.
[[nodiscard]] ImportErgebnis AdressDateiImportieren(db::Connection& conn, const ImportZiel& ziel, const QString& pfad,
                                                    const ImportFormat& format, const QList<int>& zuordnung,
                                                    const QString& kategorie);

/// The preview of a file's first bytes; a file that cannot be read gives an empty preview.
[[nodiscard]] ImportVorschau ImportDateiVorschau(const QString& pfad, const ImportFormat& format);

/// The rows with these keys as a dataset for the result grid, columns as in the table.
[[nodiscard]] std::unique_ptr<MemoryDataset> ImportierteZeilen(db::Connection& conn, const ImportZiel& ziel,
                                                               const QList<int64_t>& schluessel);

/// The pending work of one wizard run on the shared transaction: each import first discards the
/// rows of the one before (a savepoint), finishing commits (retaining) and any other end rolls
/// back (retaining).
class ImportTransaktion
{
public:
    explicit ImportTransaktion(db::Connection& conn) : m_conn(conn) {}
    /// Discards the rows of the previous import of this run and marks where the next one starts.
    void NeuerImport();
    void Uebernehmen();
    void Verwerfen();

private:
    db::Connection& m_conn;
    bool m_gesetzt = false;
};

} // namespace kovaro
