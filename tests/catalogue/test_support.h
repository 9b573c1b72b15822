#pragma once

// Helpers shared by the catalogue tests: GBK texts written as readable UTF-8, a reporter that
// turns the run-time error report into an exception the test can look at, and effect printing
// for readable failures.

#include "catalogue/encoding.h"
#include "catalogue/lookup.h"
#include "catalogue/runtime_error.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tovaline::test {

// GBK bytes of a UTF-8 literal, converted by iconv (not by the code under test's tables).
inline std::string toGbk(std::string_view utf8) {
    const auto converted = utf8ToGbk(utf8);
    if (!converted)
        throw std::invalid_argument("not encodable in GBK: " + std::string(utf8));
    return *converted;
}

// Readable form of GBK bytes for failure messages.
inline std::string readable(std::string_view gbkText) {
    std::string out;
    for (char c : gbkToUtf8(gbkText)) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else
            out += c;
    }
    return out;
}

struct RuntimeErrorReport {
    int code;
    std::string gbkBoxText;
};

// Installs a reporter that throws RuntimeErrorReport for the lifetime of the fixture.
class ReportCatcher {
  public:
    ReportCatcher() : previous_(setFatalReporter(&report)) {}
    ~ReportCatcher() { setFatalReporter(previous_); }
    ReportCatcher(const ReportCatcher&) = delete;
    ReportCatcher& operator=(const ReportCatcher&) = delete;

  private:
    [[noreturn]] static void report(int code, const std::string& text) {
        throw RuntimeErrorReport{code, text};
    }
    FatalReporter previous_;
};

// Runs `f` and returns the report it raised; fails the test if it raised none.
template <typename F> RuntimeErrorReport expectReport(F&& f) {
    ReportCatcher catcher;
    try {
        f();
    } catch (const RuntimeErrorReport& report) {
        return report;
    }
    ADD_FAILURE() << "no run-time error report was raised";
    return {-1, {}};
}

} // namespace tovaline::test

namespace tovaline {

inline std::ostream& operator<<(std::ostream& os, const Effect& effect) {
    std::visit(
        [&os](const auto& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, SetHeight>)
                os << "height " << e.outerHeight;
            else if constexpr (std::is_same_v<T, SetColour>)
                os << "colour 0x" << std::hex << e.bgr << std::dec;
            else if constexpr (std::is_same_v<T, SetText>)
                os << "text \"" << test::readable(e.gbk) << '"';
            else if constexpr (std::is_same_v<T, SetVisible>)
                os << (e.shown ? "show " : "hide ") << formName(e.button);
            else
                os << "message \"" << test::readable(e.gbkText) << "\" / \""
                   << test::readable(e.gbkTitle) << '"';
        },
        effect);
    return os;
}

} // namespace tovaline
