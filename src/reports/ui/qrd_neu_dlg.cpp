/*
 * Asks for the name of a new report and for an existing report whose layout it should start from.
 * Execute fills the list and runs the dialog; WeiterBtnClick checks the input and stores the
 * chosen number in QuellNr. After a true result the caller can read Name and QuellNr.
 */
#include "reports/ui/qrd_neu_dlg.h"

#include "foundation/messages.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TQRDNeuDlg::TQRDNeuDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Neuen Bericht gestalten"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Name des neuen Berichts:")));
    NameEdit = new QLineEdit;
    NameEdit->setMaxLength(80);
    layout->addWidget(NameEdit);
    layout->addWidget(new QLabel(QStringLiteral("Für den neuen Bericht das Layout des folgenden Berichts verwenden:")));
    LayoutCombo = new QComboBox;
    LayoutCombo->setEditable(false);
    layout->addWidget(LayoutCombo);

    auto* buttons = new QDialogButtonBox;
    WeiterBtn = buttons->addButton(QStringLiteral("&Weiter"), QDialogButtonBox::AcceptRole);
    WeiterBtn->setShortcut(QKeySequence(QStringLiteral("Ctrl+W")));
    AbbruchBtn = buttons->addButton(QStringLiteral("&Abbruch"), QDialogButtonBox::RejectRole);
    AbbruchBtn->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));
    layout->addWidget(buttons);
    WeiterBtn->setDefault(true);
    connect(WeiterBtn, &QPushButton::clicked, this, &TQRDNeuDlg::WeiterBtnClick);
    connect(AbbruchBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Ties the dialog to its size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool TQRDNeuDlg::Execute(const std::vector<reports::StoredLayout>& layouts, int64_t aktNr)
{
    LayoutCombo->clear();
    m_nummern.clear();
    // Row to preselect: the one numbered `aktNr`, else the first, or -1 for an empty list. With
    // the numbers 5, 8, 12 and `aktNr` 8, one number is already stored when 8 comes up, so row 1
    // is chosen.
    int preset = layouts.empty() ? -1 : 0;
    for (const reports::StoredLayout& l : layouts) {
        if (l.nr == aktNr)
            preset = int(m_nummern.size());
        LayoutCombo->addItem(l.name);
        // Filled in step with the list, so a row's index also finds its number.
        m_nummern.push_back(l.nr);
    }
    LayoutCombo->setCurrentIndex(preset);
    NameEdit->clear();
    NameEdit->setFocus();
    // Stays -1 if the dialog is cancelled.
    QuellNr = -1;
    return exec() == QDialog::Accepted;
}

QString TQRDNeuDlg::Name() const
{
    return NameEdit->text();
}

void TQRDNeuDlg::WeiterBtnClick()
{
    if (NameEdit->text().isEmpty()) {
        MsgDlg(QStringLiteral("Geben Sie bitte einen Namen für den Bericht ein."), mtInformation, 0, mbOK);
        return;
    }
    const int index = LayoutCombo->currentIndex();
    // An empty list leaves the index at -1, which must not reach the vector.
    if (index < 0 || index >= int(m_nummern.size())) {
        MsgDlg(QStringLiteral("Bitte wählen Sie ein Layout aus."), mtInformation, 0, mbOK);
        return;
    }
    QuellNr = m_nummern[size_t(index)];
    accept();
}

} // namespace kovaro
