/*
 * Loads Qt's German base translation and installs it in the application.
 */
#include "mainwindow/ui/deutsche_texte.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace kovaro {

QTranslator* InstallDeutscheQtTexte(QCoreApplication& app)
{
    auto* uebersetzung = new QTranslator(&app);
    if (!uebersetzung->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(uebersetzung)) {
        // Without this, the unused translator would stay with the application until it ends.
        delete uebersetzung;
        return nullptr;
    }
    return uebersetzung;
}

} // namespace kovaro
