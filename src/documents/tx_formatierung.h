#pragma once

#include "documents/tx_document.h"

#include <QString>
#include <QTextCursor>
#include <QTextTableFormat>
#include <QUrl>
#include <QColor>
#include <QRectF>

#include <optional>
#include <vector>

class QPainter;

namespace kovaro {

// --- Font size ---------------------------------------------------------------------------------

/// The sizes the font dialog takes (points); a document read from elsewhere is held to them, since
/// our own format refuses larger fonts as damaged.
inline constexpr int kSchriftGroesseMin = 1;
inline constexpr int kSchriftGroesseMax = 1638;

/// "Schrift vergrößern": two points more.
[[nodiscard]] inline int SchriftGroesser(int size) { return size + 2; }
/// "Schrift verkleinern": two points less while the size is above 3.
[[nodiscard]] inline int SchriftKleiner(int size) { return size > 3 ? size - 2 : size; }
/// The size typed into the size box; nothing when it is no whole number above 0.
[[nodiscard]] std::optional<int> SchriftGroesseAusText(const QString& text);

// --- Lists -------------------------------------------------------------------------------------

/// `ListType`: no list, bullets, numbering.
enum TxListType : int { txListNone = 1, txListBullet = 2, txListNumber = 4 };

/// The attributes of the list a paragraph belongs to: the bullet character (183 "·", 190 "-",
/// 42 "*", 168 "¨", 174 "®") or the numbering style (3 "1,2,3", 4 "a,b,c", 5 "A,B,C", 6 "I,II",
/// 7 "i,ii"), the level (0 the outermost) and the indents of the bullet or number and of the text
/// in twips.
struct TxListAttribute
{
    int typ = txListNone;
    int zeichen = 183;
    int nummerStil = 3;
    int ebene = 0;
    int einzugZeichen = 0;
    int einzugText = 0;
};

/// The five bullet characters of the drop-down, in its order.
inline constexpr int kAufzaehlungsZeichen[] = {183, 190, 42, 168, 174};
/// The glyph a bullet character stands for, as the classic symbol font draws it: 183 "•", 190 "–",
/// 42 "∗", 168 "♣", 174 "→"; "•" for any other value.
[[nodiscard]] QString AufzaehlungsZeichen(int zeichen);
/// Qt draws only three bullet shapes, so bullet lists are laid out without a marker of Qt's and the
/// glyphs are drawn here, in the document's coordinates, for the blocks meeting `clip` (an invalid
/// rectangle: all). The editor and the page painter call it right after the document is drawn.
void AufzaehlungenZeichnen(QPainter& painter, const QTextDocument& doc, const QRectF& clip);

[[nodiscard]] TxListAttribute ListAttribute(const QTextCursor& cursor);
/// Makes the paragraphs of the selection a list of `a` (or ends their list for txListNone).
void SetListAttribute(QTextCursor& cursor, const TxListAttribute& a);
/// "Aufzählung" and "Nummerierung": switches the list kind off when it is in force, otherwise on at
/// the paragraph's level, indents 300 twips per level (the text 300 further in).
void ListeUmschalten(QTextCursor& cursor, int typ);
/// A bullet character or numbering style chosen from the drop-down: applied with the level's indents.
void ListeWaehlen(QTextCursor& cursor, int typ, int zeichenOderStil);
/// "Ebene tiefer" and "Ebene zurück": one level in or out, both indents moved by their distance.
void ListeEbene(QTextCursor& cursor, int richtung);

// --- Headers and footers -------------------------------------------------------------------------

/// "Kopfzeile einfügen" asks about a separate first-page header when there is no header yet.
[[nodiscard]] inline bool KopfzeileFrageNoetig(int flags) { return flags == 0 || flags == txFooter; }
/// The flags after "Kopfzeile einfügen" (with or without a separate first-page header).
[[nodiscard]] int KopfzeileEinfuegen(int flags, bool ersteSeiteAnders);
/// The header edited from the input position's page: the first-page header on page 1 when it exists.
[[nodiscard]] int KopfzeileZumBearbeiten(int flags, int seite);
[[nodiscard]] int FusszeileEinfuegen(int flags);
/// The flags after deleting the header or the footer; −1 when there is nothing to delete.
[[nodiscard]] int KopfzeileLoeschen(int flags);
[[nodiscard]] int FusszeileLoeschen(int flags);

// --- Zoom --------------------------------------------------------------------------------------

[[nodiscard]] inline int ZoomKleiner(int zoom) { return zoom >= 20 ? zoom - 10 : zoom; }
[[nodiscard]] inline int ZoomGroesser(int zoom) { return zoom <= 490 ? zoom + 10 : zoom; }

// --- Tables ------------------------------------------------------------------------------------

/// Whether the selection [start, start + length) starts and ends inside one table.
[[nodiscard]] bool SelektionInEinerTabelle(const QTextDocument& doc, int start, int length);

// --- Links -------------------------------------------------------------------------------------

/// The address a link field opens: http and https as they are, a host name without scheme as https;
/// nothing for any other target (a file, a program, another scheme).
[[nodiscard]] std::optional<QUrl> LinkAdresse(const QString& ziel);
/// Shows every link field of the part blue and underlined (`on`) or plain.
void HighlightLinks(TxPart& part, bool on);

// --- Paragraph ---------------------------------------------------------------------------------

/// The paragraph dialog's values: alignment (0 left, 1 right, 2 centred, 3 justified, as
/// `Alignment`), indents and spacing in twips (the first line relative to the left indent), line
/// spacing in percent.
struct TxAbsatzAttribute
{
    int ausrichtung = 0;
    int einzugLinks = 0;
    int einzugRechts = 0;
    int ersteZeile = 0;
    int abstandVor = 0;
    int abstandNach = 0;
    int zeilenabstand = 100;
    bool operator==(const TxAbsatzAttribute&) const = default;
};

[[nodiscard]] TxAbsatzAttribute AbsatzAttribute(const QTextBlockFormat& f);
void SetAbsatzAttribute(QTextBlockFormat& f, const TxAbsatzAttribute& a);

/// A length typed in centimetres ("2,5", "2.5", "1 cm") in twips; nothing for anything else or
/// for a value outside [min, max] centimetres.
[[nodiscard]] std::optional<int> TwipsAusZentimeter(const QString& text, double minCm, double maxCm);
/// Twips shown as centimetres with a decimal comma ("2,5").
[[nodiscard]] QString ZentimeterText(int twips);

// --- Tabs --------------------------------------------------------------------------------------

/// A tab stop: position in twips from the left indent, kind 0 left, 1 right, 2 centred, 3 decimal.
struct TxTabulator
{
    int position = 0;
    int art = 0;
    bool operator==(const TxTabulator&) const = default;
};

[[nodiscard]] std::vector<TxTabulator> Tabulatoren(const QTextBlockFormat& f);
/// Sets the tab stops ordered by position; of two at one position the later one given stays.
void SetTabulatoren(QTextBlockFormat& f, const std::vector<TxTabulator>& tabs);

// --- Find and replace ----------------------------------------------------------------------------

struct TxSuche
{
    QString text;
    bool grossKlein = false;
    bool ganzesWort = false;
    bool rueckwaerts = false;
};

/// The next occurrence from `von` on (before `von` when searching backwards), continuing from the
/// other end once; a null cursor when the text does not occur.
[[nodiscard]] QTextCursor TextSuchen(const QTextDocument& doc, int von, const TxSuche& suche);
/// Replaces the selection `treffer` with `ersatz` when it is an occurrence and touches no field.
/// True when replaced.
bool TextErsetzen(TxPart& part, const QTextCursor& treffer, const TxSuche& suche, const QString& ersatz);
/// Replaces every occurrence that touches no field, as one undo step; returns how many were
/// replaced. Occurrences inside fields stay.
int AlleErsetzen(TxPart& part, const TxSuche& suche, const QString& ersatz);

// --- Table attributes ------------------------------------------------------------------------------

/// The table dialog's values: border width, the space between the cells and the space between a
/// cell's edge and its text in twips, alignment (0 left, 1 right, 2 centred), the background
/// (invalid: none).
struct TxTabellenAttribute
{
    int rahmen = 0;
    int zellAbstand = 0;
    int innenAbstand = 0;
    int ausrichtung = 0;
    QColor hintergrund;
};

[[nodiscard]] TxTabellenAttribute TabellenAttribute(const QTextTableFormat& f);
void SetTabellenAttribute(QTextTableFormat& f, const TxTabellenAttribute& a);
/// "Löschen" of the whole table: selects the table at the cursor from cell (1, 1) to the end of its
/// last cell and removes the selected rows, and so the table; false when the cursor is in no table.
bool TabelleLoeschen(QTextCursor& cursor);

} // namespace kovaro
