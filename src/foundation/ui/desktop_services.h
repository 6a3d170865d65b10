#pragma once

namespace kovaro {

class TVars;

/// Installs what the global state needs of the windows library: the desktop's folder chooser.
void installDesktopServices(TVars& vars);

} // namespace kovaro
