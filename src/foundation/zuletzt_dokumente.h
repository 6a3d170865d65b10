#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace kovaro {

class IniFile;

/// One entry of the application menu's recent documents: a template of the internal editor (`id`)
/// or a file of the external word processor (`datei`), with its display name.
struct ZuletztDokument
{
    int id = 0;
    QString datei;
    QString name;
    friend bool operator==(const ZuletztDokument&, const ZuletztDokument&) = default;
};

/// The recent documents in KOVA.INI [Voreinstellungen]: TX_ZULETZTn/TX_NAMEZULETZTn of the internal
/// editor (template numbers as six-digit texts), WORD_ZULETZTn/WORD_NAMEZULETZTn of the external word
/// processor (n from 1).
struct ZuletztDokumente
{
    static constexpr int Anzahl = 10;
    [[nodiscard]] static QList<ZuletztDokument> lesen(const IniFile& ini, bool intern);
    /// Writes every entry and removes the keys after the last, so that no older entry comes back.
    static void schreiben(IniFile& ini, bool intern, const QList<ZuletztDokument>& liste);
};

/// The recently used documents of the running program, newest first, at most ten: the one list that
/// the main window's pane and the editor's application menu show and that the editor keeps current.
class ZuletztVerwendet : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    /// A template number as the list keeps it ("000042").
    [[nodiscard]] static QString Nummer(int nr);

    [[nodiscard]] const QList<ZuletztDokument>& Eintraege() const { return m_liste; }
    [[nodiscard]] QStringList Namen() const;
    /// The template numbers as six-digit texts, in the list's order.
    [[nodiscard]] QStringList Nummern() const;
    /// The position of a template number; -1 when it is not listed.
    [[nodiscard]] int IndexOf(int nr) const;

    /// Records a template as recently used (`TOpenDocDlg.AddZuletztVerwendet`): a listed number moves
    /// to the top with the name given, otherwise the oldest entry of a full list goes.
    void Add(int nr, const QString& name);
    /// Forgets a template (deleted): false when it was not listed.
    bool Remove(int nr);
    /// Gives a listed template its new name: false when it was not listed.
    bool Rename(int nr, const QString& name);
    /// Replaces the whole list (read at start-up); entries beyond ten are dropped.
    void Set(const QList<ZuletztDokument>& liste);
    /// Whether the list was read (Set) in this run: only then does the exit write it back.
    [[nodiscard]] bool Geladen() const { return m_geladen; }

Q_SIGNALS:
    /// Any change of entries or names.
    void changed();

private:
    QList<ZuletztDokument> m_liste;
    bool m_geladen = false;
};

/// The program's one list of recently used documents.
[[nodiscard]] ZuletztVerwendet& zuletztVerwendet();

} // namespace kovaro
