#include "tests/support/page_proxy.h"

#include "tests/support/x_screen.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tovaline::test {

namespace fs = std::filesystem;

TemporaryFolder::TemporaryFolder() {
    // mkdtemp replaces the trailing XXXXXX in place, so the string's writable buffer is passed. If
    // it fails, path_ stays empty, and the destructor then removes nothing.
    std::string pattern = (fs::temp_directory_path() / "tovaline-test.XXXXXX").string();
    if (mkdtemp(pattern.data()))
        path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    // The error_code overload keeps remove_all from throwing out of a destructor.
    std::error_code ignored;
    if (!path_.empty())
        fs::remove_all(path_, ignored);
}

std::vector<std::string> TemporaryFolder::contents() const {
    std::vector<std::string> found;
    std::error_code error;
    // The listing stops quietly at the first error, so a missing or empty path gives an empty
    // list.
    for (auto it = fs::recursive_directory_iterator(path_, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        found.push_back(fs::relative(it->path(), path_).string());
    // Sorting makes the list independent of the order the file system returns entries in.
    std::sort(found.begin(), found.end());
    return found;
}

PageProxy::PageProxy() {
    fs::create_directories(folder_.path() / "pages");
    // execv does not search PATH, so the interpreter is found through /usr/bin/env.
    server_ = std::make_unique<Process>(
        "/usr/bin/env",
        std::vector<std::string>{"python3", TOVALINE_PAGE_PROXY, folder_.path().string()});
    const fs::path portFile = folder_.path() / "port";
    // Polls for up to 20 s for the server to write its port. If the file never appears, port_
    // stays 0 and started() is false.
    if (waitUntil([&] { return fs::exists(portFile); }, std::chrono::seconds(20)))
        std::ifstream(portFile) >> port_;
}

PageProxy::~PageProxy() = default; // the server is killed with its process

void PageProxy::setPage(const std::string& path, const std::string& body,
                        const std::string& headers) {
    // The query is dropped, leading slashes are stripped and the remaining slashes become
    // underscores. For example, "/a/b?x=1" becomes "a_b", and "/" becomes "", which is stored as
    // "index".
    std::string name = path.substr(0, path.find('?'));
    name.erase(0, name.find_first_not_of('/'));
    std::replace(name.begin(), name.end(), '/', '_');
    const fs::path file = folder_.path() / "pages" / (name.empty() ? "index" : name);
    std::ofstream(file, std::ios::binary) << body;
    if (!headers.empty())
        std::ofstream(file.string() + ".headers", std::ios::binary) << headers;
}

void PageProxy::setOffline(bool offline) {
    const fs::path marker = folder_.path() / "offline";
    if (offline)
        std::ofstream{marker};
    else
        fs::remove(marker);
}

std::vector<std::string> PageProxy::requests() const {
    std::vector<std::string> lines;
    // Before the first request the log does not exist, so the stream fails and the list is empty.
    std::ifstream log(folder_.path() / "requests.log");
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    return lines;
}

bool PageProxy::requested(const std::string& pathAndQuery) const {
    const std::vector<std::string> all = requests();
    // Only an exact whole-line match counts, query included.
    return std::find(all.begin(), all.end(), pathAndQuery) != all.end();
}

std::string PageProxy::chromiumFlags() const {
    std::string flags;
    if (const char* own = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"))
        flags = std::string(own) + " ";
    return flags + "--proxy-server=127.0.0.1:" + std::to_string(port_) +
           " --ignore-certificate-errors";
}

} // namespace tovaline::test
