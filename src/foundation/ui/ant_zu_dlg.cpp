/*
 * Lets the user pick which five allocation keys fill five share fields and keeps the picks in an
 * INI file. The Bewohner flag decides both the range of keys offered and the INI section used, so
 * it must be set before the dialog is shown. Showing the dialog runs Activate, which rebuilds the
 * lists and reads the stored picks; saving writes the list positions back and closes it. Key names
 * come through the replaceable SchluesselBez function, which by default reads the global Vars.
 */
#include "foundation/ui/ant_zu_dlg.h"

#include "foundation/tvars.h"

#include "foundation/ini_file.h"
#include "foundation/settings.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace kovaro {

// The names of the current house's allocation keys, as loaded into TVars.
std::function<QString(int slot)> TAntZuDlg::SchluesselBez = [](int slot) {
    // Without a loaded Vars, or for a slot outside 1..99, the name is empty, so the list still
    // shows the bare slot number.
    return Vars && slot >= 1 && slot <= 99 ? Vars->Schluessel[size_t(slot)].Bez : QString();
};

namespace {

QString section(bool bewohner)
{
    return bewohner ? QStringLiteral("BAntZu") : QStringLiteral("EAntZu");
}

} // namespace

TAntZuDlg::TAntZuDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Anteile zuordnen"));
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(new QLabel(QStringLiteral("Anteil %1:").arg(i + 1), this), i, 0);
        QComboBox* combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("cxComboBox%1").arg(i + 1));
        combo->setMinimumWidth(220);
        InstallEnterToNextControl(combo);
        ComboBoxes[size_t(i)] = combo;
        grid->addWidget(combo, i, 1);
        auto* clear = new QToolButton(this);
        clear->setObjectName(QStringLiteral("ClearButton%1").arg(i + 1));
        clear->setIcon(ThemeIcon(QStringLiteral("edit-clear"), QStyle::SP_DialogResetButton));
        clear->setToolTip(QStringLiteral("Auswahl rückgängig machen"));
        // Index -1 means no choice; saving stores it as -1, and Activate restores it as an empty
        // box.
        connect(clear, &QToolButton::clicked, combo, [combo] { combo->setCurrentIndex(-1); });
        grid->addWidget(clear, i, 2);
    }
    root->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* save = AddDialogButton(this, buttons, QStringLiteral("&Speichern"), QStringLiteral("OKBtn"),
                                        QKeySequence(QStringLiteral("Ctrl+S")));
    AddCancelButton(this, buttons);
    AddHelpButton(this, buttons, 290);
    root->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &TAntZuDlg::OKBtnClick);
    ApplyLookAndFeel(this);
}

void TAntZuDlg::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example when a minimised window
    // returns. Reloading then would throw away choices not yet saved.
    if (!event->spontaneous())
        Activate();
    QDialog::showEvent(event);
}

void TAntZuDlg::Activate()
{
    QStringList items;
    const int first = Bewohner ? 1 : 50;
    const int last = Bewohner ? 49 : 99;
    for (int slot = first; slot <= last; ++slot)
        items << QStringLiteral("%1 - %2").arg(slot, 2, 10, QChar(u'0')).arg(SchluesselBez ? SchluesselBez(slot) : QString());
    const IniFile ini(iniPath(ini::KovaIni));
    for (int i = 0; i < 5; ++i) {
        QComboBox* combo = ComboBoxes[size_t(i)];
        combo->clear();
        combo->addItems(items);
        // A missing entry defaults to the field's own position: field 3 of the owners gets index
        // 2, which is slot 52.
        const int index = ini.ReadInteger(section(Bewohner), QString::number(i + 1), i);
        // A stored index outside the list leaves the box empty.
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
    }
}

void TAntZuDlg::OKBtnClick()
{
    // The list index is stored, not the slot number: slot 07 of the residents is written as 6.
    // Changing the first slot of a range would therefore shift stored choices.
    IniFile ini(iniPath(ini::KovaIni));
    for (int i = 0; i < 5; ++i)
        ini.WriteInteger(section(Bewohner), QString::number(i + 1), ComboBoxes[size_t(i)]->currentIndex());
    accept();
}

} // namespace kovaro
