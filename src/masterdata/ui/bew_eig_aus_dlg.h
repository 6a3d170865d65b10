#pragma once

#include "masterdata/einheit_stammdaten.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace kovaro {

/// "Auswahl Wohnungen in Objekt …": the units of a house with their current or former residents or
/// owners, with a name search; returns the account of the chosen row.
class TBewEigAusDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TBewEigAusDlg(QWidget* parent = nullptr);

    int Haus = -1;
    /// The caption of `Haus` in the title; the current house's unless the caller sets another's.
    QString HausText;
    /// In: the account the unit dialog shows; out: the chosen account.
    int Konto = -1;

    int exec() override;
    /// Reads the list for the search text shown (none while the hint is shown).
    void LoadListe();
    void AuswahlClick();
    /// Starts the search with `text` as if typed and confirmed.
    void Suchen(const QString& text);
    void SucheBeenden();

    [[nodiscard]] const QList<BewEigZeile>& zeilen() const { return m_zeilen; }
    QTableWidget* Grid = nullptr;
    QLineEdit* SuchEdit = nullptr;
    QLabel* AnzahlLabel = nullptr;
    QPushButton* SucheBeendenBtn = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sucheBeginnen();
    QList<BewEigZeile> m_zeilen;
    QLabel* m_hinweis = nullptr;
    bool m_sucheAktiv = false;
};

} // namespace kovaro
