// The compiled-in images and fonts of the live panel, the dial pad and the quality display.
#pragma once

namespace tk::live {

// Adds the built-in folders to the image prefixes "theme:" and "themepui:" when nothing has
// registered a path for them yet (the main window registers its theme first), and makes the
// font families the panel's forms name ("MS Sanse Serif", "Arial") resolve to the compiled-in
// free font. GUI thread; later calls do nothing.
void useBuiltInResources();

} // namespace tk::live
