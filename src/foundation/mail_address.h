#pragma once

#include <QString>
#include <QStringList>

namespace kovaro {

/// A mailbox address as the program accepts one: a plain `local@domain` in the dot-atom form of
/// RFC 5322 (letters of any script allowed), without scheme, quoted parts, domain literals or any of
/// the characters "?", "&" and "%" that would let a mail program read it as more than an address.
/// It never starts with "-", so it is not taken for an option either.
[[nodiscard]] bool isPlainMailAddress(const QString& address);

/// The "mailto:" address handed to a mail program: the addresses (each one plain, checked by the
/// caller) separated by commas, then subject and body when given; every part percent-encoded as
/// UTF-8 and line breaks in the body as CR LF. Nothing else (no attachment, no copy) is ever in it.
[[nodiscard]] QString mailtoAddress(const QStringList& addresses, const QString& subject = {},
                                    const QString& body = {});

/// The name a manager sends under, as the composition windows show it beside the address and the
/// From header carries it: the manager's name, then the firm when there is one.
[[nodiscard]] QString MailAbsenderName(const QString& name, const QString& firma);

} // namespace kovaro
