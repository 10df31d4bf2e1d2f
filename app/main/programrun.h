// The body of the instance program's entry point.
#pragma once

#include <functional>

class MainWindow;

namespace tk::main {

// Records the command line, names the application, makes the application object, the string
// cloak and the one main window, wires the open requests to it, shows it and runs the event
// loop; the main window goes before the application object. Returns 0 whatever the loop
// returned. shown, when given, is called once the window is shown, before the loop runs.
int run(int argc, char *argv[], const std::function<void(MainWindow &)> &shown = {});

} // namespace tk::main
