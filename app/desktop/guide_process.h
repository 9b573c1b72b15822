#pragma once

class QWidget;

namespace tovaline {

// Opens the guide window in its own process (tovaline-guide, beside the program's modules) as a
// modal window of `caller`, and returns once that process has ended. Meanwhile `caller` is
// disabled, keeping its look, and a nested event loop runs; afterwards it is enabled and active
// again with the focus where it was. A helper that cannot start or that crashes changes nothing
// else and is not reported.
void runGuideProcess(QWidget* caller);

} // namespace tovaline
