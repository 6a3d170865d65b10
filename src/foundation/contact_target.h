#pragma once

#include <QString>
#include <QUrl>

namespace kovaro {

/// What a contact field (e-mail address, web address, file, phone number) asks to be opened. The
/// decision looks only at the text and the file it may name; a stored text never starts a program.
struct ContactTarget
{
    enum class Kind {
        NoEntry, ///< empty field
        Mail,    ///< `url` is a mailto: address
        Web,     ///< `url` is an http(s) address
        File,    ///< `url` is an existing document file
        Phone,   ///< `digits` is the number to dial
        Refused, ///< nothing that may be opened
    };
    Kind kind = Kind::NoEntry;
    QUrl url;
    QString digits;
};

/// Decides what a contact field opens:
/// - a plain mail address (isPlainMailAddress), also after "mailto:" → mail; any other text with
///   "@" or "mailto:" (query parts, a second scheme) → refused;
/// - "http(s)://…", or a host name such as "www.firma.de" (opened as https) → web;
/// - an absolute path ("/…", "~/…", "file://…") of an existing regular file that is neither
///   executable, a desktop launcher nor another kind of program → file;
/// - digits with blanks and "+-/()." only → phone (`digits` as ContactDigits gives them);
/// - anything else → refused.
[[nodiscard]] ContactTarget classifyContact(const QString& text);

/// The digits of a phone number as entered, leading zeros kept: a leading "+" becomes "00", every
/// other character but a digit is dropped ("+49 (89) 123-45" → "00498912345").
[[nodiscard]] QString contactDigits(const QString& text);

/// True when the file may be handed to the desktop to open: a regular file that is not executable,
/// not a desktop launcher and not of a program type (scripts, installers, Windows programs).
[[nodiscard]] bool isOpenableDocument(const QString& path);

} // namespace kovaro
