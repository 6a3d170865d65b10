#pragma once

#include "documents/tx_document.h"

#include <QString>
#include <QTextCursor>
#include <QUrl>

#include <optional>

namespace kovaro {

// --- Font size ---------------------------------------------------------------------------------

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

} // namespace kovaro
