#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kovaro {

/// One file carried by a mail: the name it goes out under (no folder) and its content.
struct MailAnhang
{
    QString dateiName;
    QByteArray inhalt;
};

/// A mail as the program writes it: one sender, the addresses of one recipient entry, a plain text
/// body and attachments. `ungesendet` marks a message that a mail client is still to send (".eml"
/// files handed to the desktop's mail program).
struct MailNachricht
{
    QString von;
    QString vonName; ///< the sender's name shown beside the address; empty: the bare address
    QStringList an;
    QString betreff;
    QString text;
    QList<MailAnhang> anhaenge;
    QDateTime datum;
    QString messageId; ///< without angle brackets; empty: made from a new UUID and the sender's domain
    bool ungesendet = false;
};

/// A single mailbox address as the program accepts one: a plain `local@domain` (isPlainMailAddress),
/// so no scheme, no "?", "&" or "%", no leading "-", no blank, control character, comma, quote or bracket.
[[nodiscard]] bool istGueltigeAdresse(const QString& adresse);

/// A recipient entry read as an address list (addresses separated by commas). The addresses on
/// success; otherwise nullopt with the reason in `fehler` (no address at all, or the first invalid one).
[[nodiscard]] std::optional<QStringList> adressListe(const QString& eintrag, QString* fehler);

/// The text without CR and LF (a header value never starts a new header line).
[[nodiscard]] QString ohneZeilenumbruch(QString text);

/// A header value as RFC 2047 encoded words ("=?UTF-8?B?...?=") when it holds anything other than
/// printable ASCII; otherwise unchanged. Words stay within 75 characters and never split a character.
[[nodiscard]] QByteArray kodiertesWort(const QString& text);

/// The message in RFC 5322 form with MIME parts: UTF-8 text body and the attachments base64 encoded
/// under their file names. Lines end in CR LF; the text ends with one.
[[nodiscard]] QByteArray mimeNachricht(const MailNachricht& nachricht);

} // namespace kovaro
