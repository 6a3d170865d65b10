/*
 * Passes help topic numbers to one replaceable handler shared by the whole program, or shows a
 * message while that handler is empty.
 */
#include "foundation/help.h"

#include "foundation/messages.h"

namespace kovaro {

namespace {
std::function<void(int)>& handler()
{
    // Constructed on first use, so setting it does not depend on static initialisation order.
    static std::function<void(int)> h;
    return h;
}
} // namespace

void setHelpHandler(std::function<void(int topic)> h)
{
    handler() = std::move(h);
}

void showHelpTopic(int topic)
{
    if (handler())
        handler()(topic);
    else
        showNoHelpMessage(topic);
}

void showNoHelpMessage(int topic)
{
    MsgDlg(QStringLiteral("Für dieses Thema ist keine Hilfe installiert."), mtInformation, topic, mbOK);
}

} // namespace kovaro
