// What the build records about itself: the revision it was built from and the compiler's date.
#pragma once

#include <QString>

namespace tk::main {

// "<commit count>:<short commit>", followed by "M" when the tree had uncommitted changes;
// "unknown" when the build had no revision control to ask.
QString buildIdentification();
// The compiler's date text, "Mmm dd yyyy" with the day padded by a space ("Nov  2 2026").
QString buildDate();

} // namespace tk::main
