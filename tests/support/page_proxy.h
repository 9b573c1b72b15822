#pragma once

#include "tests/support/process.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tovaline::test {

// A folder of its own under the system's temporary folder, removed with everything in it.
class TemporaryFolder {
  public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    // Every file and folder in it, as paths relative to it, sorted.
    std::vector<std::string> contents() const;

  private:
    std::filesystem::path path_;
};

// The web as the program under test sees it: a proxy on 127.0.0.1 (page_proxy.py) that serves
// the pages given here for any host, over http:// or, through CONNECT, https:// with a
// throw-away certificate. The program reaches it through Chromium's own switches
// (chromiumFlags()), so it loads its real address and nothing reaches the network.
class PageProxy {
  public:
    PageProxy();
    ~PageProxy();

    bool started() const { return port_ > 0; }
    // The body served for `path` (its query ignored), with extra header lines if given.
    void setPage(const std::string& path, const std::string& body, const std::string& headers = {});
    // While offline every request fails as on a dead network.
    void setOffline(bool offline);
    // The paths requested so far, with their queries, in order.
    std::vector<std::string> requests() const;
    bool requested(const std::string& pathAndQuery) const;
    // QTWEBENGINE_CHROMIUM_FLAGS for the program: the test run's own flags and the proxy.
    std::string chromiumFlags() const;

  private:
    TemporaryFolder folder_;
    std::unique_ptr<Process> server_;
    int port_ = 0;
};

} // namespace tovaline::test
