#pragma once

#include <functional>

namespace tovaline {

// The whole life of the desktop program: builds the application object from the program name
// alone, shows the query window, runs the event loop and the exit sequence. Returns the exit
// status (0); failures end the process inside, with status 255.
int runDesktop(char* programName, std::function<void()> openGuide);

// Loads Qt's own Chinese translations, for the buttons of the message boxes. Needs the
// application object.
void installQtTranslations();

} // namespace tovaline
