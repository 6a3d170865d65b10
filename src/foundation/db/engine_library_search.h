#pragma once

namespace kovaro::db {

/// The embedded engine looks for the Unicode (ICU) libraries by trying every version name from
/// 4.0 to 7.x in turn ("libicuuc.so.4_19", "libicuuc.so.419", ...), about a thousand library opens
/// before it reaches the installed one. Each failed open costs the system loader a fresh mapping of
/// its cache, which on a virtual machine stalls every thread of the program, a large part of a
/// start. The program's own `dlopen` answers those names at once with a failure when no directory
/// the loader searches holds such a file; every other name, and every ICU name that is there,
/// goes to the system loader unchanged, so the engine still finds exactly the library it found
/// before.
///
/// Whether `name` is one of the ICU library names this shortcut looks at (a bare file name).
[[nodiscard]] bool isUnicodeLibraryName(const char* name);
/// Whether the system loader could find the bare library name `name`: already loaded under that
/// name, or a file of that name in a directory it searches.
[[nodiscard]] bool libraryFindable(const char* name);

} // namespace kovaro::db
