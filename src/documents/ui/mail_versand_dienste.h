#pragma once

namespace kovaro {

class TVars;

/// Installs the mail sender with the desktop's password prompt as vars.MailSender.
void installDesktopMailVersand(TVars& vars);

} // namespace kovaro
