#include "foundation/ui/kovaro_application.h"

#include "foundation/messages.h"

namespace kovaro {

KovaroApplication::KovaroApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool KovaroApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        showTopLevelError(QString::fromUtf8(e.what()));
    } catch (...) {
        showTopLevelError(QStringLiteral("Unbekannter Fehler."));
    }
    return false;
}

void KovaroApplication::showTopLevelError(const QString& text)
{
    MsgDlg(text, mtError, 0, mbOK);
}

} // namespace kovaro
