#pragma once

#include <QString>

namespace kovaro {

/// The letter salutation of one person with its name and closing comma ("Sehr geehrte Frau Dr.
/// Wolf,"). A stored letter salutation (`briefAn`) is followed by the name; where none is stored,
/// one is built from the short salutation ("Herr", "Frau", "Familie") and the title. A stored text
/// that ends with a comma is complete as it stands, and "Sehr geehrte Damen und Herren" (also the
/// salutation of a person without a known short salutation) takes no name. Empty when the person
/// has no name and no salutation at all.
[[nodiscard]] QString Briefanrede(const QString& briefAn, const QString& anrede, const QString& titel, const QString& name);

/// The joint salutation of two persons from their own ones: "Sehr geehrte Frau Meier, sehr geehrter
/// Herr Schulz,"; one "Sehr geehrte Damen und Herren," when both are that.
[[nodiscard]] QString BriefanredenVerbinden(const QString& erste, const QString& zweite);

} // namespace kovaro
