#pragma once

namespace tovaline {

// The routines the normal exit runs, in the order they were registered. The run-time error
// report discards them unrun.
using ExitRoutine = void (*)();

// Appends `routine` unless it is already in the list.
void registerExitRoutine(ExitRoutine routine);
// Runs the routines in registration order, then empties the list.
void runExitRoutines();
// Empties the list without running anything.
void discardExitRoutines();

} // namespace tovaline
