#pragma once

#include "foundation/datasets/query_dataset.h"
#include "masterdata/betreut.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <optional>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

namespace kovaro {

/// "Betreutes Wohnen": the care record of one personal account on six tabs. The caller sets ONR
/// and KNR, shows the form modally and releases it. The record is written by "&Zurück",
/// "&Drucken" or Yes to "Änderungen speichern?" only.
class TBetreutForm : public QDialog
{
    Q_OBJECT
public:
    explicit TBetreutForm(QWidget* parent = nullptr);
    ~TBetreutForm() override;

    int ONR = 0;
    int KNR = 0;

    /// Reads (or appends) the record and fills the form; the opening does it.
    void Oeffnen();
    /// The record as the fields hold it now.
    [[nodiscard]] BetreutSatz Satz() const;
    /// True while the record has not been posted or cancelled.
    [[nodiscard]] bool bearbeitet() const { return m_bearbeitet; }

    // --- Steps the tests drive ---------------------------------------------------------------------
    void ZurueckClick();
    void AbbruchClick();
    void DruckenClick();
    /// Chooses the contact of `feld` in the contacts list (role name for the category).
    void PickKontakt(const QString& rolle, const QString& feld);
    void RemoveKontakt(const QString& feld);

    /// The labels of a contact column: name, address, telephone, fax (the last three only for
    /// doctors and relatives).
    [[nodiscard]] QLabel* nameLabel(const QString& feld) const { return m_namen.value(feld); }
    [[nodiscard]] QLabel* adresseLabel(const QString& feld) const { return m_adressen.value(feld); }
    [[nodiscard]] QLabel* telLabel(const QString& feld) const { return m_tels.value(feld); }
    [[nodiscard]] QLabel* faxLabel(const QString& feld) const { return m_faxe.value(feld); }
    [[nodiscard]] QComboBox* combo(const QString& feld) const { return m_combos.value(feld); }
    [[nodiscard]] QLineEdit* edit(const QString& feld) const { return m_edits.value(feld); }
    [[nodiscard]] QTabWidget* tabs() const { return m_tabs; }
    [[nodiscard]] QLabel* personLabel() const { return m_person; }

    /// Shows the contacts list as chooser; true on OK. Tests replace it.
    std::function<bool()> KontaktlisteZeigen;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* seiteBewohner();
    QWidget* seiteBetreuung();
    QWidget* seiteMedizin();
    QWidget* seiteAerzte();
    QWidget* seiteVersicherungen();
    QWidget* seiteAngehoerige();
    QWidget* kontaktBlock(const QString& titel, const QString& rolle, const QString& feld, bool mitAdresse);
    QLineEdit* edit(QGridLayout* g, int row, const QString& label, const QString& feld, int maxLen, int col = 0);
    QComboBox* combo(QGridLayout* g, int row, const QString& label, const QString& feld, const QStringList& items);
    QPlainTextEdit* memo(QGridLayout* g, int row, const QString& label, const QString& feld, int col = 0);
    void kontaktZeigen(const QString& feld);
    bool posten();

    BetreutSatz m_satz = BetreutSatz::Neu(0, 0);
    bool m_neu = false;
    bool m_bearbeitet = false;
    QHash<QString, QLineEdit*> m_edits;
    QHash<QString, QComboBox*> m_combos;
    QHash<QString, QPlainTextEdit*> m_memos;
    QLineEdit* m_geburtstagText = nullptr;
    QHash<QString, QLabel*> m_namen, m_adressen, m_tels, m_faxe;
    QHash<QString, bool> m_mitAdresse;
    QTabWidget* m_tabs = nullptr;
    QLabel* m_person = nullptr;
    QueryDataset m_druck;
};

/// The care record of account `knr` of house `onr`.
void BetreutBearbeiten(QWidget* parent, int onr, int knr);

} // namespace kovaro
