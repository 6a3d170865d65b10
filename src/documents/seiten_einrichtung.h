#pragma once

#include <QString>

#include <array>

namespace kovaro {

/// A paper size of the page setup in twips; "User Defined" (0 × 0) leaves width and height.
struct TxPapierFormat
{
    const char* name;
    int breite;
    int hoehe;
};
inline constexpr std::array<TxPapierFormat, 6> kTxPapierFormate{{{"A4", 11906, 16837},
                                                                 {"A5", 8418, 11906},
                                                                 {"B5", 9978, 14174},
                                                                 {"Letter", 12240, 15840},
                                                                 {"Legal", 12240, 20160},
                                                                 {"User Defined", 0, 0}}};

/// The page values the page setup accepts (twips): every margin at least 1 and at most the
/// paper's width (left, right) or height (top, bottom); the width at least 1 and twice it at most
/// 32767; the height 1 … 32767.
[[nodiscard]] bool TxSeitenWerteGueltig(int links, int oben, int rechts, int unten, int breite, int hoehe);

/// The link dialog's check of "Text:" and "Link auf:": the information to show, empty when both
/// may be used. A link must be longer than four characters and begin with "www.".
[[nodiscard]] QString TxLinkFehler(const QString& text, const QString& link);
/// Which of the two edits the refusal concerns: true for the text, false for the link.
[[nodiscard]] bool TxLinkFehlerImText(const QString& text);

/// The example web address of the link dialog.
inline const QString kTxLinkBeispiel = QStringLiteral("www.beispiel.de");

} // namespace kovaro
