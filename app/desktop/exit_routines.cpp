#include "app/desktop/exit_routines.h"

#include <algorithm>
#include <vector>

namespace tovaline {

namespace {

std::vector<ExitRoutine>& routines() {
    static std::vector<ExitRoutine> list;
    return list;
}

} // namespace

void registerExitRoutine(ExitRoutine routine) {
    auto& list = routines();
    if (routine && std::find(list.begin(), list.end(), routine) == list.end())
        list.push_back(routine);
}

void runExitRoutines() {
    // A routine may register another one; take the list first so that it cannot grow while
    // it is walked.
    std::vector<ExitRoutine> list;
    list.swap(routines());
    for (ExitRoutine routine : list)
        routine();
}

void discardExitRoutines() {
    routines().clear();
}

} // namespace tovaline
