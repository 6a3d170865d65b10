/*
 * Offers a list, filled from outside through KontoListe, from which one line is picked. Button,
 * shortcut and double-click share OKBtnClick, which accepts only when Auswahl() has text, so a
 * caller that sees acceptance can read the line from there.
 */
#include "bookkeeping/ui/stap_ausw_dlg.h"

#include "foundation/messages.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace kovaro {

TStapAuswDlg::TStapAuswDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TStapAuswDlg"));
    setWindowTitle(QStringLiteral("Ein Konto auswählen"));
    auto* v = new QVBoxLayout(this);
    KontoListe = new QListWidget(this);
    KontoListe->setSelectionMode(QAbstractItemView::SingleSelection);
    v->addWidget(KontoListe);
    auto* h = new QHBoxLayout;
    h->addStretch();
    OKBtn = new QPushButton(QStringLiteral("&Auswahl"), this);
    CancelBtn = new QPushButton(QStringLiteral("A&bbruch"), this);
    h->addWidget(OKBtn);
    h->addWidget(CancelBtn);
    v->addLayout(h);
    connect(OKBtn, &QPushButton::clicked, this, &TStapAuswDlg::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TStapAuswDlg::CancelBtnClick);
    // The ampersands in the captions give Alt keys; these shortcuts add the same letters with
    // Ctrl.
    connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+A")), this), &QShortcut::activated, this, &TStapAuswDlg::OKBtnClick);
    connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+B")), this), &QShortcut::activated, this, &TStapAuswDlg::CancelBtnClick);
    connect(KontoListe, &QListWidget::itemDoubleClicked, this, &TStapAuswDlg::OKBtnClick);
    setFixedSize(420, 320);
}

QString TStapAuswDlg::Auswahl() const
{
    const QListWidgetItem* i = KontoListe->currentItem();
    // The current line need not be selected: Ctrl+click on the selected line deselects it but
    // leaves it current. Such a line counts as no choice.
    return i && i->isSelected() ? i->text() : QString();
}

void TStapAuswDlg::OKBtnClick()
{
    if (Auswahl().isEmpty()) {
        MsgDlg(QStringLiteral("Bitte wählen Sie ein Konto aus."), mtInformation, 0, mbOK);
        return;
    }
    accept();
}

void TStapAuswDlg::CancelBtnClick()
{
    reject();
}

} // namespace kovaro
