/*
 * Offers control lists for viewing or printing before the user decides whether to go on. The two
 * list buttons call the `Listen` callback and leave the dialog open, so both can be used in turn;
 * the other two end it, and the caller learns the decision from accepted or rejected. The dialog
 * stores nothing itself.
 */
#include "heatingcosts/ui/hxv_qrd_pr_was_dlg.h"

#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro::heating {

THXVQRDPrWasDlg::THXVQRDPrWasDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Übergabeprotokoll drucken"));
    auto* root = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Sie können jetzt Kontrolllisten der Kosten und der Bewohner- und "
                                           "Eigentümerdaten drucken. Die Listen dienen nur Ihrer Information und werden "
                                           "nicht an die Abrechnungsfirma gesendet.\n\nMit \"Weiter\" werden die Daten "
                                           "gespeichert."),
                            this);
    text->setWordWrap(true);
    root->addWidget(text);
    auto* zeile = new QHBoxLayout;
    // Puts each button into the row as it is made, so the order of the calls is the order on
    // screen, and the stretch added between them pushes the last two to the right.
    auto knopf = [&](const QString& t, const char* name) {
        auto* b = new QPushButton(t, this);
        b->setObjectName(QString::fromLatin1(name));
        zeile->addWidget(b);
        return b;
    };
    auto* vorschau = knopf(QStringLiteral("&Vorschau"), "btnVorschau");
    auto* drucken = knopf(QStringLiteral("&Drucken"), "btnDrucken");
    zeile->addStretch();
    auto* weiter = knopf(QStringLiteral("&Weiter"), "btnWeiter");
    auto* abbruch = knopf(QStringLiteral("&Abbruch"), "btnAbbruch");
    root->addLayout(zeile);
    // `Listen` is looked up at the click, so the caller can set it after construction. Calling an
    // empty std::function would throw, hence the test; without a callback the click does nothing.
    connect(vorschau, &QPushButton::clicked, this, [this] {
        if (Listen)
            Listen(false);
    });
    connect(drucken, &QPushButton::clicked, this, [this] {
        if (Listen)
            Listen(true);
    });
    connect(weiter, &QPushButton::clicked, this, &QDialog::accept);
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLookAndFeel(this);
    setMinimumWidth(480);
    // The wrapped note needs more lines at the least width than at the width the layout assumed.
    KeepLayoutMinimum(this);
}

} // namespace kovaro::heating
