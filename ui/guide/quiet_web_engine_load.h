#pragma once

#include <QLatin1String>
#include <QtGlobal>

namespace tovaline {

// Qt WebEngine checks, when its library is loaded into a running application, that the global
// share OpenGL context already exists, and warns if not. The guide module creates that context
// itself before its first web view; the warning cannot know that. Runs `load` with that one
// warning left out.
template <class Load> auto loadWithoutWebEngineWarning(Load load) {
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context,
                                         const QString& message) {
        if (type == QtWarningMsg &&
            message.startsWith(QLatin1String("Qt WebEngine seems to be initialized from a plugin")))
            return;
        if (previous)
            previous(type, context, message);
    });
    auto result = load();
    qInstallMessageHandler(previous);
    return result;
}

} // namespace tovaline
