#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace kovaro {

/// One entry of the separator lists of the address import: its caption and the byte it stands for.
struct ImportTrenner
{
    QString Text;
    char Zeichen;
};

/// The 18 separators, in the order of the lists ("Enter" first, "| Strich" last).
[[nodiscard]] const QList<ImportTrenner>& ImportTrennerListe();
/// Index of ", Komma" (the default field separator) and of "Enter" (the default record separator).
inline constexpr int kImportFeldTrennerStandard = 2;
inline constexpr int kImportSatzTrennerStandard = 0;

/// The character sets of an import file, as the list shows them.
enum class ImportZeichensatz { WindowsAnsi = 0, DosAscii = 1 };
[[nodiscard]] QStringList ImportZeichensatzListe();

/// How the bytes of an import file are cut into records and fields.
struct ImportFormat
{
    char FeldTrenner = ',';
    char SatzTrenner = '\r';
    ImportZeichensatz Zeichensatz = ImportZeichensatz::WindowsAnsi;
};

/// The most records an import reads (the column-name line included), the most bytes of one record
/// (a longer one is cut there and the rest begins the next record), what the preview reads of the
/// file and how much of it it shows.
inline constexpr int kImportMaxSaetze = 10000;
inline constexpr int kImportMaxSatzBytes = 5000;
inline constexpr int kImportVorschauBytes = 10001;
inline constexpr int kImportVorschauZeilen = 29;
inline constexpr int kImportVorschauSpalten = 100;
inline constexpr int kImportVorschauZellZeichen = 99;

/// Cuts file bytes into records of raw fields, the one rule for the preview and the import. A record
/// ends at the record separator (after a CR separator a directly following LF belongs to the line
/// end) or after `maxSatzBytes` bytes; a field ends at the field separator or with its record. At
/// the end of the bytes the last record ends as well; nothing after a final line end is a record.
/// `jeSatz` gets each record's fields and returns false to stop.
void ImportSaetzeLesen(QByteArrayView daten, const ImportFormat& format, int maxSatzBytes,
                       const std::function<bool(const QList<QByteArrayView>& felder)>& jeSatz);

/// The value of a raw field: decoded from the file's character set, then one leading LF, one
/// leading and one trailing double quote removed. Blanks stay.
[[nodiscard]] QString ImportWert(QByteArrayView roh, ImportZeichensatz zeichensatz);

/// The preview of the first bytes of a file: rows of cells (the first row the column names).
struct ImportVorschau
{
    QList<QStringList> Zeilen;
    int Spalten = 1; ///< the widest row, at least 1 and at most 100
};

/// The preview of `anfang` (the first 10,001 bytes of a file): at most 29 rows and 100 columns;
/// a value longer than 99 characters goes on in a new cell after its 100th character, which is not
/// shown; an empty cell at the end of a line is not shown.
[[nodiscard]] ImportVorschau ImportVorschauBauen(QByteArrayView anfang, const ImportFormat& format);

} // namespace kovaro
