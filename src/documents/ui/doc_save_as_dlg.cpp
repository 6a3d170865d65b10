/*
 * Asks for the name, note and folder under which a template is to be saved. Each show event reads
 * the folders anew and proposes the name from DocName; SpeichernClick checks the entries and only
 * then writes the results into Ordner and Bezeichnung. The combo box and m_ordnerNummern are
 * filled side by side, so an index in one is the index in the other.
 */
#include "documents/ui/doc_save_as_dlg.h"

#include "documents/doc_save_as.h"
#include "foundation/help.h"
#include "foundation/messages.h"
#include "foundation/tvars.h"
#include "foundation/ui/look.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TDocSaveAsDlg::TDocSaveAsDlg(TMain_DM& dm, QWidget* parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TDocSaveAsDlg"));
    setWindowTitle(QStringLiteral("Dokumentvorlage speichern als..."));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Bezeichnung = new QLineEdit(this);
    Bezeichnung->setObjectName(QStringLiteral("Bezeichnung"));
    Bezeichnung->setMaxLength(255);
    Zusatz = new QLineEdit(this);
    Zusatz->setObjectName(QStringLiteral("Zusatz"));
    Zusatz->setMaxLength(255);
    OrdnerBox = new QComboBox(this);
    OrdnerBox->setObjectName(QStringLiteral("Ordner"));
    OrdnerBox->setMinimumWidth(260);
    InstallEnterToNextControl(OrdnerBox);
    form->addRow(QStringLiteral("Bezeichnung:"), Bezeichnung);
    form->addRow(QStringLiteral("Zusatz:"), Zusatz);
    form->addRow(QStringLiteral("Ordner:"), OrdnerBox);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    auto* hilfe = new QPushButton(QStringLiteral("&Hilfe"), this);
    auto* speichern = new QPushButton(QStringLiteral("&Speichern"), this);
    speichern->setObjectName(QStringLiteral("SpeichernBtn"));
    speichern->setDefault(true);
    auto* abbruch = new QPushButton(QStringLiteral("&Abbruch"), this);
    abbruch->setObjectName(QStringLiteral("AbbruchBtn"));
    buttons->addWidget(hilfe);
    buttons->addStretch();
    buttons->addWidget(speichern);
    buttons->addWidget(abbruch);
    layout->addLayout(buttons);
    connect(hilfe, &QPushButton::clicked, this, [] { showHelpTopic(481); });
    connect(speichern, &QPushButton::clicked, this, [this] { SpeichernClick(); });
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
    resize(460, sizeHint().height());
    ApplyLookAndFeel(this);
}

QString TDocSaveAsDlg::StripExtension(const QString& name)
{
    // The namespace is needed: without it the name would find this method itself and call it
    // without end.
    return kovaro::StripExtension(name);
}

void TDocSaveAsDlg::showEvent(QShowEvent* event)
{
    // Both lists are emptied together, as a second showing would otherwise append the folders
    // again.
    OrdnerBox->clear();
    m_ordnerNummern.clear();
    try {
        for (const auto& [nr, name] : DokumentOrdner(m_dm)) {
            OrdnerBox->addItem(name);
            m_ordnerNummern.push_back(nr);
        }
    } catch (const std::exception& e) {
        // After a failed read the dialog still opens; with no folder in the list, SpeichernClick
        // refuses to go on.
        Vars->ShowDbError(QStringLiteral("Die Ordner der Dokumentvorlagen können nicht gelesen werden."), e);
    }
    // A preset folder that is not in the list falls back to the first entry: with the numbers 4,
    // 7, 9 a preset 7 gives index 1, a preset 5 gives index 0. An empty list gives -1.
    int index = 0;
    for (size_t i = 0; i < m_ordnerNummern.size(); ++i)
        if (m_ordnerNummern[i] == Ordner)
            index = int(i);
    OrdnerBox->setCurrentIndex(m_ordnerNummern.empty() ? -1 : index);
    Bezeichnung->setText(StripExtension(DocName));
    Bezeichnung->setFocus();
    QDialog::showEvent(event);
}

// All checks come before the first assignment, so a refused click leaves Ordner at its preset
// value and the typed name unchanged. Each refusal moves the focus to the field concerned.
void TDocSaveAsDlg::SpeichernClick()
{
    const QString name = Bezeichnung->text();
    if (name.isEmpty()) {
        MsgDlg(QStringLiteral("Bitte eine Bezeichnung eingeben."), mtInformation, 0, mbOK);
        Bezeichnung->setFocus();
        return;
    }
    const int index = OrdnerBox->currentIndex();
    if (index < 0 || index >= int(m_ordnerNummern.size())) {
        MsgDlg(QStringLiteral("Bitte einen Ordner auswählen."), mtInformation, 0, mbOK);
        OrdnerBox->setFocus();
        return;
    }
    if (const QString fehler = DocSaveAsNamensFehler(name); !fehler.isEmpty()) {
        MsgDlg(fehler, mtInformation, 0, mbOK);
        Bezeichnung->setFocus();
        return;
    }
    Ordner = m_ordnerNummern[size_t(index)];
    // The caller reads the finished name from the edit itself: "Mahnung" is handed over as
    // "Mahnung.txm".
    Bezeichnung->setText(name + QStringLiteral(".txm"));
    accept();
}

} // namespace kovaro
