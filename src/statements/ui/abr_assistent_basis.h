#pragma once

#include "foundation/haus_kontext.h"
#include "statements/abrechnung_schritte.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QGridLayout;
class QVBoxLayout;
class QLabel;
class QPushButton;

namespace kovaro {

/// What the two statement wizards share: numbered step buttons with their texts and hints, the
/// period label of the current house, the call sites the steps open (a step whose window is not
/// connected is disabled with "Noch nicht verfügbar"), and the lists they print.
class TAbrAssistentBasis : public QDialog
{
    Q_OBJECT
public:
    TAbrAssistentBasis(const abrechnung::Aufrufe& aufrufe, QWidget* parent);

    /// A step's button by its handler name.
    [[nodiscard]] QPushButton* schritt(const QString& handler) const { return m_schritte.value(handler); }
    /// `BKVON` + " bis " + `BKBIS`, filled on the first show.
    QLabel* ZeitLabel = nullptr;
    /// Reads the house and fills the period label (once per wizard); the steps are offered anew.
    void Vorbereiten();
    [[nodiscard]] const HausKontext& haus() const { return m_haus; }

protected:
    void showEvent(QShowEvent* event) override;
    /// A step row: button "&n." and its text; `verbunden` tells whether what it opens is there.
    QPushButton* addSchritt(QGridLayout* grid, int& row, const QString& nummer, const QString& text, const char* name,
                            std::function<void()> handler, std::function<bool()> verbunden);
    void addHinweis(QGridLayout* grid, int& row, const QString& text);
    /// The frame: the heading `titel` (bold, larger) with the period label beside it; returns the
    /// grid the steps go into.
    QGridLayout* rahmenBeginnen(QLabel* titel);
    /// The steps' grid under the heading, then help topic `hilfe`, "&Zurück" and, with
    /// `mitAbbrechen`, "Abbrechen"; the window keeps the size of its contents.
    void rahmenAbschliessen(QGridLayout* grid, int hilfe, bool mitAbbrechen);
    void schritteAnbieten();
    /// The collective lists: opens `daten` and hands it to the report selection.
    void bericht(const QString& typ, ReportDataset& daten, const reports::BerichtKopf& kopf);

    const abrechnung::Aufrufe& m_aufrufe;
    QVBoxLayout* m_rahmen = nullptr;
    HausKontext m_haus;
    bool m_vorbereitet = false;

private:
    QHash<QString, QPushButton*> m_schritte;
    QHash<QString, std::function<bool()>> m_verbunden;
};

} // namespace kovaro
