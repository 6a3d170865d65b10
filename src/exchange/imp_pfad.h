#pragma once

#include <QString>

namespace kovaro {

/// What the folder check of the version import found.
struct ImpPfadErgebnis
{
    QString fehler;          ///< the refusal to show; empty when the folder holds old data
    bool fokusEdit = false;  ///< the refusal asks for input: the folder edit gets the focus
    QString ordner;          ///< with its trailing "/", extended by the data subfolder where the database lies
    int version = -1;        ///< the detected major version
};

namespace ImpPfad {

/// The database file of version 7 and the data subfolder it may lie in.
inline const QString Version7Datei = QStringLiteral("kova70.fdb");
inline const QString DatenOrdner = QStringLiteral("DATEN");
/// A data table of the versions before 7, and their version list.
inline const QString AlteTabelle = QStringLiteral("BUSCHLU.DB");
inline const QString StatusListe = QStringLiteral("WBZSTATUS.LST");

/// The entry of `ordner` (with or without trailing "/") named `name` without regard to case, as
/// full path ("" when there is none). Files written on the old platform keep whatever case their
/// program gave them.
[[nodiscard]] QString Eintrag(const QString& ordner, const QString& name, bool verzeichnis = false);

/// Checks a folder the user typed or chose: where the old database lies and which version it is.
[[nodiscard]] ImpPfadErgebnis Pruefen(const QString& eingabe);

} // namespace ImpPfad

} // namespace kovaro
