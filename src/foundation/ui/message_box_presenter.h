#pragma once

#include "foundation/messages.h"

namespace kovaro {

/// Shows messages and task dialogs as a modal QMessageBox centred on the screen, with the German
/// captions of the button set; the program installs it at start. The Help button leaves the box
/// open (there is no help file to show yet).
class MessageBoxPresenter : public MessagePresenter
{
public:
    int present(const MessageRequest& request) override;
};

} // namespace kovaro
