#pragma once

#include "masterdata/eig_adressen.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace kovaro {

/// What the owner dialogs hand to subsystems that connect themselves later; an empty call site
/// leaves its button disabled ("Noch nicht verfügbar").
struct EigCallSites
{
    /// A letter to owner addresses (recipient group 5): `eigNr` the current one; `nurDiese` true
    /// when the letter goes to this address alone, else to `empfaenger` (the list as filtered).
    std::function<void(QWidget* parent, int eigNr, bool nurDiese, const QList<int>& empfaenger)> Brief;
    /// The import wizard with the owner address book as its target.
    std::function<void(QWidget* parent)> Import;

    static EigCallSites& instance();
};

/// "Stammdaten Eigentümer": one owner address on three tabs. The caller hands the address over;
/// "&Speichern" checks it, writes it and commits (unless OhneCommit).
class TEigEditDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TEigEditDlg(QWidget* parent = nullptr);
    ~TEigEditDlg() override;

    /// The caller has just appended the address: the duplicate check runs.
    bool Neu = false;
    /// The caller keeps the shared transaction open: saving does not commit.
    bool OhneCommit = false;

    /// Shows the address modally; after Accepted `adresse` holds what was saved.
    int Bearbeiten(EigAdresse& adresse, bool bankZuerst = false);

    /// The address as the fields hold it now.
    [[nodiscard]] EigAdresse Adresse() const;
    /// Fills the fields from `adresse` (without showing).
    void Laden(const EigAdresse& adresse);

    // --- Steps the tests drive ---------------------------------------------------------------------
    void SpeichernClick();
    void AbbruchClick();
    /// Leaving the sort-code field: false when the code was refused (the focus stays).
    bool BlzVerlassen();
    void NameVerlassen();
    /// Leaving a salutation, title or letter-salutation combo (column name of either person).
    void ComboVerlassen(const QString& feld);
    void ZwischenablageClick(int person);
    void ListeClick();
    void Ueberschriften();
    void KontaktMenueAktualisieren();

    [[nodiscard]] QLineEdit* edit(const QString& feld) const { return m_edits.value(feld); }
    [[nodiscard]] QComboBox* combo(const QString& feld) const { return m_combos.value(feld); }
    [[nodiscard]] QCheckBox* faxErlaubt() const { return m_faxJa; }
    [[nodiscard]] QCheckBox* emailErlaubt() const { return m_emailJa; }
    [[nodiscard]] QTabWidget* tabs() const { return m_tabs; }
    [[nodiscard]] QLabel* ueberschrift(int i) const { return m_ueberschrift[i]; }
    [[nodiscard]] QToolButton* kontaktKnopf() const { return m_kontakt; }

    /// Picks a bank from the bank directory; tests replace it.
    std::function<bool(QString& bank, QString& blz)> BankWaehlen;
    /// Runs just before the save is committed (not with OhneCommit); tests make the commit fail here.
    std::function<void()> Festschreiben;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildEigentuemerSeite();
    QWidget* buildPerson(const QString& suffix);
    QWidget* buildBankSeite();
    QWidget* buildNotizSeite();
    QLineEdit* neuesEdit(const QString& feld, int laenge);
    QComboBox* neueCombo(const QString& feld, int laenge);
    void comboListenFuellen();
    void blzMaskeSetzen();
    [[nodiscard]] QString blzText() const;
    void kontaktieren(const QString& feld);
    void karteZeigen();
    void brief();
    void fokus(QWidget* w, int tab = -1);

    QTabWidget* m_tabs = nullptr;
    QHash<QString, QLineEdit*> m_edits;
    QHash<QString, QComboBox*> m_combos;
    QPlainTextEdit* m_notiz = nullptr;
    QCheckBox* m_faxJa = nullptr;
    QCheckBox* m_emailJa = nullptr;
    QLabel* m_ueberschrift[2] = {};
    QPushButton* m_liste = nullptr;
    QToolButton* m_kontakt = nullptr;
    QPushButton* m_brief = nullptr;
    EigAdresse m_adresse = EigAdresse::Neu(0);
};

} // namespace kovaro
