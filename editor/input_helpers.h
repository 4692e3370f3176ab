#pragma once
// Gives the main window its three input helpers: the name helper, the variant converter and
// the private-use character list.
namespace ozn {

class MainWindow;

// The tables are read from the window's program folder when a helper opens.
void provideInputHelpers(MainWindow &window);

} // namespace ozn
