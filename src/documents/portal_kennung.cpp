/*
 * Shifts each character among the 95 printable ASCII characters by a step from a generator seeded
 * with the key. Both directions draw the same steps in the same order, so one undoes the other.
 */
#include "documents/portal_kennung.h"

#include <cstdint>
#include <stdexcept>

namespace kovaro {

namespace {
constexpr int kErstes = 0x20; // blank
constexpr int kAnzahl = 95;   // blank .. tilde
} // namespace

QString DescramblePortalId(const QString& text, int schluessel, PortalRichtung richtung)
{
    if (schluessel < 1)
        throw std::invalid_argument("Der Schlüssel für die Portal-Kennung muss größer als 0 sein.");
    QString ergebnis;
    ergebnis.reserve(text.size());
    uint32_t zustand = uint32_t(schluessel);
    for (const QChar ch : text) {
        const int c = ch.unicode();
        if (c < kErstes || c >= kErstes + kAnzahl)
            throw std::invalid_argument("Die Portal-Kennung enthält ein unerlaubtes Zeichen.");
        zustand = zustand * 1103515245u + 12345u;
        const int schritt = int((zustand >> 16) % kAnzahl);
        const int pos = c - kErstes;
        // With step 10, position 94 becomes 104 % 95 = 9; back, 9 - 10 + 95 = 94. Adding kAnzahl
        // keeps the remainder from going negative.
        const int neu = richtung == PortalRichtung::Verschluesseln ? (pos + schritt) % kAnzahl
                                                                    : (pos - schritt + kAnzahl) % kAnzahl;
        ergebnis.append(QChar(char16_t(kErstes + neu)));
    }
    return ergebnis;
}

} // namespace kovaro
