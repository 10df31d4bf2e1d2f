// The monospaced face of the player's and the answering machine's counters: their forms name
// "Courier New" and "Courier", which Linux does not ship.
#pragma once

namespace tk::player {

// Loads the bundled DejaVu Sans Mono once and lets it stand for the "Courier New" and "Courier"
// faces the forms name; without the font the forms keep the system's choice.
void useMonospaceFont();

} // namespace tk::player
