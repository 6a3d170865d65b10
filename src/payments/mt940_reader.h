#pragma once

// The reader of MT940 customer statements in the German banks' variant (structured field 86). It
// turns the bytes of one file into its accounts, balances and statement lines, or refuses the file
// with the line and the reason. It needs nothing but Qt Core, so that the fuzz target links it alone.

#include <QDate>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace kovaro {

/// The digits of a bank code or account number; for Germany (`land` 1) without leading zeros while
/// more than one digit remains.
[[nodiscard]] QString NormalizeBankNumber(const QString& text, int land);

/// A two-digit year in the hundred years that start fifty years before `aktuellesJahr`.
[[nodiscard]] int Mt940Jahr(int yy, int aktuellesJahr);

/// An amount in cents as the shortest decimal text with a point ("500", "1234.5", "0.07"), as the
/// duplicate key of a statement line writes it.
[[nodiscard]] QString Mt940BetragText(int64_t cent);

/// One field of a statement file that the import and the bank scan act on, in file order.
struct Mt940Eintrag
{
    enum class Art { Konto, Anfangssaldo, Schlusssaldo, Umsatz };
    Art art = Art::Konto;
    int zeile = 0; ///< 1-based line of the field's first line

    // Konto (field 25): the bank code unchanged and the account cut to its length, without leading
    // zeros and outer blanks.
    QString blz{};
    QString konto{};

    // Anfangssaldo / Schlusssaldo (60F / 62F): signed amount.
    QDate saldoDatum{};
    int64_t saldoCent = 0;

    // Umsatz (field 61, completed by the field 86 that follows it).
    QString datumText{}; ///< entry date "dd.mm.yy"
    QDate datum{};
    QString sh{};        ///< "S" money out, "H" money in
    int64_t cent = 0;    ///< unsigned
    bool hat86 = false;  ///< a field 86 followed; without one no row is written
    bool einlesen = false; ///< structured, or unstructured with a code above 899
    int gvc = 0;
    QString buchungstext{};
    QString zweck{};     ///< ?20 to ?24 joined by one blank each; unstructured: the text after the code
    QString name{};      ///< ?32
    QString kundeBlz{};  ///< ?30, first 10 characters
    QString kundeKonto{};///< ?31 normalised, first 16 characters
    // Texts are cut to the widths they are stored in, so that a line read again gives the same key.
};

/// Why a file is refused: its 1-based line and what is wrong there (German).
struct Mt940Fehler
{
    int zeile = 0;
    QString text{};
};

/// A whole file read: every field, or the first fault. `land` is the country setting (1 Germany,
/// 3 Switzerland); `aktuellesJahr` places two-digit years.
struct Mt940Datei
{
    QList<Mt940Eintrag> eintraege{};
    std::optional<Mt940Fehler> fehler{};
    /// At least one field 25: the file is a statement file.
    [[nodiscard]] bool hatKonto() const;
};

/// Reads the bytes of one file (Windows-1252).
[[nodiscard]] Mt940Datei LeseMt940(const QByteArray& bytes, int land, int aktuellesJahr);

/// The lines of a file as the import sees them (Windows-1252, CR LF, LF or CR).
[[nodiscard]] QStringList Mt940Zeilen(const QByteArray& bytes);

} // namespace kovaro
