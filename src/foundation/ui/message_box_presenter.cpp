#include "foundation/ui/message_box_presenter.h"

#include <QMessageBox>
#include <QPushButton>

#include <map>
#include <vector>

namespace kovaro {

namespace {

QMessageBox::Icon iconOf(const MessageRequest& request)
{
    // Message box types and task dialog kinds share 0..3; kind 4, the program title, informs.
    switch (request.kind) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtConfirmation:
        return QMessageBox::Question;
    default:
        return QMessageBox::Information;
    }
}

struct ButtonDef
{
    int bit;
    const char16_t* caption;
    QMessageBox::ButtonRole role;
    int result;
};

// In the order the buttons appear.
constexpr ButtonDef kButtons[] = {
    {mbYes, u"&Ja", QMessageBox::YesRole, mrYes},
    {mbNo, u"&Nein", QMessageBox::NoRole, mrNo},
    {mbOK, u"OK", QMessageBox::AcceptRole, mrOk},
    {mbCancel, u"Abbrechen", QMessageBox::RejectRole, mrCancel},
    {mbAbort, u"Abbrechen", QMessageBox::RejectRole, mrAbort},
    {mbRetry, u"&Wiederholen", QMessageBox::AcceptRole, mrRetry},
    {mbIgnore, u"&Ignorieren", QMessageBox::AcceptRole, mrIgnore},
};

} // namespace

int MessageBoxPresenter::present(const MessageRequest& request)
{
    QMessageBox box; // no parent: centred on the screen
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(request.title);
    box.setIcon(iconOf(request));
    box.setText(flowingMessageText(request.text));
    if (request.style == MessageRequest::Style::TaskDialog && !request.content.isEmpty())
        box.setInformativeText(request.content);

    // A set without a closing button would leave a box that cannot be closed: it gets OK.
    int buttons = request.buttons;
    if ((buttons & ~mbHelp) == 0)
        buttons |= mbOK;

    std::vector<std::pair<QAbstractButton*, int>> results;
    std::map<int, QPushButton*> byBit;
    for (const ButtonDef& def : kButtons) {
        if (buttons & def.bit) {
            QPushButton* b = box.addButton(QString::fromUtf16(def.caption), def.role);
            results.emplace_back(b, def.result);
            byBit[def.bit] = b;
        }
    }
    const auto firstOf = [&](std::initializer_list<int> bits) {
        for (const int bit : bits)
            if (byBit.count(bit))
                return byBit[bit];
        return static_cast<QPushButton*>(results.front().first);
    };
    box.setDefaultButton(firstOf({mbOK, mbYes}));
    QPushButton* escape = firstOf({mbCancel, mbAbort, mbNo});
    box.setEscapeButton(escape);
    if (buttons & mbHelp) {
        QPushButton* help = box.addButton(QStringLiteral("&Hilfe"), QMessageBox::HelpRole);
        // The box closes on any button it hears of; Help must not close it.
        QObject::disconnect(help, &QAbstractButton::clicked, nullptr, nullptr);
    }

    box.exec();
    QAbstractButton* clicked = box.clickedButton() ? box.clickedButton() : escape;
    for (const auto& [button, result] : results)
        if (button == clicked)
            return result;
    return mrCancel; // not reached: every way out is a button
}

} // namespace kovaro
