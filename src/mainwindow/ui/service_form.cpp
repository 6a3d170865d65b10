/*
 * Builds a dialog of fixed size that explains the service files and offers download, help and
 * return. All wiring happens in the constructor; the page address lives only in the download
 * button's handler, and the caller gets nothing back but the result code.
 */
#include "mainwindow/ui/service_form.h"

#include "foundation/help.h"
#include "foundation/messages.h"
#include "foundation/ui/look.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace kovaro {

TServiceForm::TServiceForm(const QString& downloadSeite, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ServiceForm"));
    setWindowTitle(QStringLiteral("Kovaro Programmaktualisierungs Service"));
    auto* v = new QVBoxLayout(this);
    auto* kopf = new QHBoxLayout;
    auto* logo = new QLabel(this);
    logo->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    kopf->addWidget(logo);
    auto* titel = new QLabel(programmTitel() + QStringLiteral(" Service"), this);
    QFont f = titel->font();
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    titel->setFont(f);
    kopf->addWidget(titel, 1);
    v->addLayout(kopf);
    auto* text = new QLabel(QStringLiteral("Mit den Service-Dateien halten Sie Ihr Programm auf dem neuesten Stand: sie bringen "
                                           "Verbesserungen und die aktuellen gesetzlichen Änderungen.\n\n"
                                           "Fragen zum Programm beantwortet Ihnen die Hilfe (F1) und Ihr Systembetreuer."),
                            this);
    text->setWordWrap(true);
    text->setMinimumWidth(460);
    v->addWidget(text);
    DownloadButton = new QPushButton(QStringLiteral("Aktuellste Kovaro Service-Datei aus dem Internet laden"), this);
    // The button is made and connected even when it is hidden, so `DownloadButton` can be used
    // without a null check after construction.
    DownloadButton->setVisible(!downloadSeite.isEmpty());
    v->addWidget(DownloadButton);
    auto* knoepfe = new QHBoxLayout;
    HilfeButton = new QPushButton(QStringLiteral("&Hilfe"), this);
    ZurueckButton = new QPushButton(QStringLiteral("&Zurück"), this);
    knoepfe->addWidget(HilfeButton);
    knoepfe->addStretch(1);
    knoepfe->addWidget(ZurueckButton);
    v->addLayout(knoepfe);
    // The address is captured as a copy, because the reference parameter may be gone when the
    // button is clicked.
    connect(DownloadButton, &QPushButton::clicked, this, [downloadSeite] { QDesktopServices::openUrl(QUrl(downloadSeite)); });
    // 1 equals `QDialog::Accepted`; Escape and the frame's close button return 0 instead.
    connect(ZurueckButton, &QPushButton::clicked, this, [this] { done(1); });
    connect(HilfeButton, &QPushButton::clicked, this, [] { showHelpTopic(347); });
    ApplyLookAndFeel(this);
    // The window follows the layout's size hint and cannot be resized by hand. A hidden download
    // button takes no room in it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace kovaro
