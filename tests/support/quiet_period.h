#pragma once

#include <QTest>

namespace tovaline::test {

// Runs the event loop for a while in which something must not happen (a key reaching the page, a
// second window, a download, the web engine loading). There is no condition to wait on, only
// time to give the mistake a chance to show.
inline void quietPeriod(int milliseconds) {
    QTest::qWait(milliseconds);
}

} // namespace tovaline::test
