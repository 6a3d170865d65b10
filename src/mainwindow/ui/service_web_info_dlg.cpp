/*
 * Builds a yes/no question about a newer service file and reports the answer through the dialog's
 * result code. The date given by the caller is only displayed; comparing versions and opening the
 * page are left to the caller.
 */
#include "mainwindow/ui/service_web_info_dlg.h"

#include "foundation/colour_style.h"
#include "foundation/ui/dialog_buttons.h"
#include "foundation/ui/titel_breite.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kovaro {

TServiceWebInfoDlg::TServiceWebInfoDlg(const QDate& webDatum, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ServiceWebInfoDlg"));
    setWindowTitle(QStringLiteral("Eine neue Programmversion (Servicedatei)  ist verfügbar"));
    auto* v = new QVBoxLayout(this);
    auto* zeile = new QHBoxLayout;
    LabelInfo = new QLabel(QStringLiteral("Es gibt eine neuere Servicedatei vom "), this);
    // Day and month get two digits each. An invalid date gives an empty text, and the sentence
    // then ends without a date.
    cxLabelDatum = new QLabel(webDatum.toString(QStringLiteral("dd.MM.yyyy")), this);
    QFont f = cxLabelDatum->font();
    f.setBold(true);
    cxLabelDatum->setFont(f);
    zeile->addWidget(LabelInfo);
    zeile->addWidget(cxLabelDatum);
    zeile->addStretch(1);
    v->addLayout(zeile);
    LabelInfo2 = new QLabel(QStringLiteral("Die neue Servicedatei steht auf der Kovaro Internetseite bereit. Sie können jetzt die "
                                           "Download-Seite in Ihrem Browser aufrufen, die neue Servicedatei laden und installieren "
                                           "und die aktuellsten Änderungen nachlesen.\n\nWollen Sie die Download-Seite jetzt aufrufen?"),
                            this);
    LabelInfo2->setWordWrap(true);
    LabelInfo2->setMinimumWidth(420);
    v->addWidget(LabelInfo2);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    auto* ja = new QPushButton(QStringLiteral("Ja"), this);
    auto* nein = new QPushButton(QStringLiteral("Nein"), this);
    // Enter answers with "Ja".
    ja->setDefault(true);
    knoepfe->addWidget(ja);
    knoepfe->addWidget(nein);
    v->addLayout(knoepfe);
    // These codes are neither `Accepted` (1) nor `Rejected` (0). Escape and the frame's close
    // button return 0, so a caller should test for 6 and not merely for "not 7".
    connect(ja, &QPushButton::clicked, this, [this] { done(6); });
    connect(nein, &QPushButton::clicked, this, [this] { done(7); });
    // The window's colour follows the style's background.
    QPalette pal = palette();
    // The style is read once, here; an open dialog does not follow a later change of `AppStyle`.
    pal.setColor(QPalette::Window, colourStyle(AppStyle).background);
    setPalette(pal);
    setAutoFillBackground(true);
    TitelRaumGeben(this);
    // The wrapped text needs more lines at the least width than at the width the layout assumed.
    KeepLayoutMinimum(this);
}

} // namespace kovaro
