#pragma once

class QCoreApplication;
class QTranslator;

namespace kovaro {

/// The German texts of Qt's own dialogs, menus and editors (the edit fields' context menus, the
/// file and print dialogs, the message buttons), from Qt's translations; the program's own grids,
/// filters and ribbon carry German texts themselves. The installed translator (owned by `app`), or
/// null when the translation is not installed (the texts then stay English).
QTranslator* InstallDeutscheQtTexte(QCoreApplication& app);

} // namespace kovaro
