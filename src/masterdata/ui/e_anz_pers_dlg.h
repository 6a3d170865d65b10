#pragma once

#include "foundation/key_tables.h"
#include "masterdata/personen.h"

#include <QDialog>

#include <array>

class QLabel;
class QTabWidget;
class QTableWidget;

namespace kovaro {

class TEPersEditDlg;

/// "Personenzahl Bewohner" / "Personenzahl Eigentümer": the occupant counts of an account over
/// time, one page per person-day key of the side. Writes go into the shared transaction; the unit
/// dialog commits them.
class TEAnzPersDlg : public QDialog
{
    Q_OBJECT
public:
    /// `editDlg`: the unit dialog's entry dialog; one of its own when null.
    explicit TEAnzPersDlg(TEPersEditDlg* editDlg = nullptr, QWidget* parent = nullptr);

    /// Prepares the list and shows it modally; true when a count was saved.
    bool Execute(int onr, int enr, const QString& name, bool bewohner, int knr);
    /// Prepares the list without showing it.
    void Vorbereiten(int onr, int enr, const QString& name, bool bewohner, int knr);
    /// Reads the list of the page shown.
    void OpenList();

    void NeuClick();
    void BearbeitenClick();
    void LoeschenClick();

    /// The caption and keys of the account's house: the current house's unless the caller sets
    /// another's before Vorbereiten.
    QString HausText;
    std::array<AllocationKeySlot, 100> Schluessel{};

    QLabel* HausLabel = nullptr;
    QLabel* OLabel = nullptr;
    QTabWidget* Seiten = nullptr;
    std::array<QTableWidget*, 3> Listen{};
    std::array<QLabel*, 3> SchluesselLabel{};
    TEPersEditDlg* EditDlg = nullptr;

    [[nodiscard]] const QList<PersonenZeile>& Liste() const { return m_liste; }
    [[nodiscard]] bool Gespeichert() const { return m_gespeichert; }

protected:
    void done(int result) override;
    void changeEvent(QEvent* event) override;

private:
    [[nodiscard]] int ptnr() const;
    [[nodiscard]] const PersonenZeile* fokusZeile() const;

    TEPersEditDlg* m_eigenerEditDlg = nullptr;
    QList<PersonenZeile> m_liste;
    int m_onr = 0;
    int m_knr = 0;
    bool m_gespeichert = false;
    bool m_keinePersonenzahl = true;
};

} // namespace kovaro
