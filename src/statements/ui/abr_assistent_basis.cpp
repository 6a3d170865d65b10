/*
 * Supplies the common frame of step-by-step dialogs: a title row, numbered step buttons with text,
 * and a bottom button row. The building order is rahmenBeginnen, then addSchritt and addHinweis
 * with a shared row counter, then rahmenAbschliessen, which puts the grid into the frame. Each
 * showing runs Vorbereiten, which loads the house once and then enables or disables the steps. The
 * maps m_schritte and m_verbunden share the button's name as key.
 */
#include "statements/ui/abr_assistent_basis.h"

#include "foundation/date_routines.h"
#include "foundation/db/db_error.h"
#include "foundation/main_dm.h"
#include "foundation/tvars.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"
#include "statements/ui/umlage_kontroll_druck.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

namespace {

// Tooltip of a step that schritteAnbieten has disabled.
const QString kAssistentNichtVerfuegbar = QStringLiteral("Noch nicht verfügbar");

} // namespace

TAbrAssistentBasis::TAbrAssistentBasis(const abrechnung::Aufrufe& aufrufe, QWidget* parent) : QDialog(parent), m_aufrufe(aufrufe)
{
    // The label starts with its own name as a marker. Vorbereiten replaces the text while it is
    // still this marker, so a text set before showing survives.
    ZeitLabel = new QLabel(QStringLiteral("ZeitLabel"), this);
    ZeitLabel->setObjectName(QStringLiteral("ZeitLabel"));
}

void TAbrAssistentBasis::showEvent(QShowEvent* event)
{
    Vorbereiten();
    QDialog::showEvent(event);
}

void TAbrAssistentBasis::Vorbereiten()
{
    if (!m_vorbereitet) {
        m_vorbereitet = true;
        try {
            // A house that is not found gives an empty HausKontext, as a failed read does, so the
            // code below can use m_haus in either case.
            m_haus = HausKontext::laden(MainConnection(), Vars->AktObjekt).value_or(HausKontext{});
        } catch (const db::DbError& e) {
            m_haus = {};
            Vars->ShowDbError(QStringLiteral("Die Daten des Hauses konnten nicht gelesen werden."), e);
        }
        if (ZeitLabel->text() == u"ZeitLabel")
            ZeitLabel->setText(abrechnung::zeitraumText(m_haus));
    }
    // Outside the one-time block, so that a step's availability is asked again at each showing.
    schritteAnbieten();
}

QPushButton* TAbrAssistentBasis::addSchritt(QGridLayout* grid, int& row, const QString& nummer, const QString& text,
                                            const char* name, std::function<void()> handler, std::function<bool()> verbunden)
{
    auto* b = new QPushButton(nummer, this);
    b->setObjectName(QString::fromLatin1(name));
    // Buttons in a QDialog are auto-default otherwise, and Enter could then start a step.
    b->setAutoDefault(false);
    b->setFixedWidth(52);
    connect(b, &QPushButton::clicked, this, [handler = std::move(handler)] { handler(); });
    auto* l = new QLabel(text, this);
    grid->addWidget(b, row, 0, Qt::AlignTop);
    grid->addWidget(l, row, 1);
    ++row;
    // `name` must be unique within the dialog: a second step of the same name would replace the
    // first in both maps, and the first would no longer be enabled or disabled.
    m_schritte.insert(QString::fromLatin1(name), b);
    m_verbunden.insert(QString::fromLatin1(name), std::move(verbunden));
    return b;
}

QGridLayout* TAbrAssistentBasis::rahmenBeginnen(QLabel* titel)
{
    m_rahmen = new QVBoxLayout(this);
    auto* kopf = new QHBoxLayout;
    QFont f = titel->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    titel->setFont(f);
    kopf->addWidget(titel);
    kopf->addStretch(1);
    kopf->addWidget(ZeitLabel);
    m_rahmen->addLayout(kopf);
    // The grid is returned without a parent layout; rahmenAbschliessen adds it to m_rahmen.
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(12);
    return g;
}

void TAbrAssistentBasis::rahmenAbschliessen(QGridLayout* grid, int hilfe, bool mitAbbrechen)
{
    grid->setColumnStretch(1, 1);
    m_rahmen->addLayout(grid);
    m_rahmen->addStretch(1);
    auto* zeile = new QHBoxLayout;
    AddHelpButton(this, zeile, hilfe);
    zeile->addStretch(1);
    QPushButton* zurueck = AddDialogButton(this, zeile, QStringLiteral("&Zurück"), QStringLiteral("OKBtn"));
    connect(zurueck, &QPushButton::clicked, this, &QDialog::accept);
    if (mitAbbrechen)
        AddCancelButton(this, zeile);
    m_rahmen->addLayout(zeile);
    ApplyLookAndFeel(this);
    // Ties the window to the size its content asks for, so the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TAbrAssistentBasis::addHinweis(QGridLayout* grid, int& row, const QString& text)
{
    auto* l = new QLabel(text, this);
    QFont f = l->font();
    f.setItalic(true);
    f.setPointSizeF(f.pointSizeF() * 0.9);
    l->setFont(f);
    // Column 1 puts the hint under the step texts and leaves the button column empty.
    grid->addWidget(l, row, 1);
    ++row;
}

void TAbrAssistentBasis::schritteAnbieten()
{
    for (auto it = m_verbunden.cbegin(); it != m_verbunden.cend(); ++it) {
        QPushButton* b = m_schritte.value(it.key());
        // A step without a check counts as available; otherwise the check decides at this moment.
        const bool da = !it.value() || it.value()();
        b->setEnabled(da);
        b->setToolTip(da ? QString() : kAssistentNichtVerfuegbar);
    }
}

void TAbrAssistentBasis::bericht(const QString& typ, ReportDataset& daten, const reports::BerichtKopf& kopf)
{
    abrechnung::BerichtZeigen(m_aufrufe, typ, daten, kopf);
}

} // namespace kovaro
