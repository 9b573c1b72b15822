#pragma once

#include <QtPlugin>
#include <QUrl>

namespace tovaline {

// The interface of the guide window module, which the program loads on the guide window's
// first opening so that start-up neither loads nor pays for Qt WebEngine.
class GuideModule {
public:
    virtual ~GuideModule() = default;
    // Opens the guide window modally on `address` and returns once it has been closed
    // (or at once, having shown nothing, if it could not be created).
    virtual void openGuide(const QUrl& address) = 0;
};

} // namespace tovaline

#define TovalineGuideModule_iid "org.tovaline.GuideModule/1"
Q_DECLARE_INTERFACE(tovaline::GuideModule, TovalineGuideModule_iid)
