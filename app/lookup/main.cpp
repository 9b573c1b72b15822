// tovaline-lookup: runs the tool's lookup on one search text and prints what the query window
// would show. The desktop program itself reads no command line; this is a separate tool.

#include "catalogue/catalogue.h"
#include "catalogue/encoding.h"
#include "catalogue/lookup.h"
#include "catalogue/runtime_error.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace {

using namespace tovaline;

constexpr int kFound = 0;
constexpr int kNotFound = 1;
constexpr int kUsageError = 2;

constexpr char kUsage[] = "Usage: tovaline-lookup [--effects] [--catalogue-file FILE] [--] TEXT\n"
                          "       tovaline-lookup --catalogue\n";

constexpr char kHelp[] =
    "Looks up TEXT, a Xiaomi device model code such as 2013022 or a keyword of a model\n"
    "name, in the model catalogue and prints the result text the Tovaline window shows.\n"
    "TEXT is UTF-8; the search is in GBK, exact first, then ignoring ASCII case.\n"
    "\n"
    "  --effects              print the display changes of the lookup as JSON lines\n"
    "  --catalogue-file FILE  search the GBK text in FILE (at most 16 MiB) instead of the\n"
    "                         built-in catalogue\n"
    "  --catalogue            write the built-in catalogue (GBK bytes) to standard output\n"
    "  --help                 show this help and exit\n"
    "  --version              show the version and exit\n"
    "  --                     end of options, so that TEXT may begin with \"-\"\n"
    "\n"
    "Exit status: 0 a record was found; 1 nothing was found, or TEXT was empty;\n"
    "2 a usage error, an unreadable or too large file, or output that could not be written;\n"
    "255 the run-time error report: the catalogue holds a broken record, or memory ran out.\n";

// A catalogue file is read up to this size and refused beyond it. The built-in catalogue is
// 5504 bytes; the limit keeps an endless device or a file that keeps growing from taking the
// memory, and is read for no longer than that.
constexpr std::size_t kCatalogueFileLimit = 16 * 1024 * 1024;

// Writes UTF-8 text (or, for --catalogue, bytes) to standard output or standard error. On Windows
// a console gets the text as UTF-16 through WriteConsoleW, so that Chinese is readable whatever
// the console's code page; anything else gets the bytes unchanged, like on every other system.
class Stream {
  public:
    explicit Stream(std::FILE* file) : file_(file) {
#ifdef _WIN32
        _setmode(_fileno(file), _O_BINARY); // "\n" stays "\n", and GBK bytes stay bytes
        handle_ = GetStdHandle(file == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
        DWORD mode;
        console_ = handle_ != INVALID_HANDLE_VALUE && handle_ && GetConsoleMode(handle_, &mode);
#endif
    }

    void text(std::string_view utf8) {
#ifdef _WIN32
        if (console_) {
            std::fflush(file_);
            const std::wstring wide = utf8ToWide(utf8);
            DWORD written = 0;
            if (!wide.empty() &&
                !WriteConsoleW(handle_, wide.data(), static_cast<DWORD>(wide.size()), &written,
                               nullptr)) {
                failed_ = true;
                error_ = EIO;
            }
            return;
        }
#endif
        bytes(utf8);
    }

    void bytes(std::string_view bytes) {
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size() &&
            !failed_) {
            failed_ = true;
            error_ = errno;
        }
    }

    // Whether everything written so far reached the file; errno holds the reason when not.
    bool flushed() {
        if (std::fflush(file_) != 0 && !failed_) {
            failed_ = true;
            error_ = errno;
        }
        if (std::ferror(file_) && !failed_) {
            failed_ = true;
            error_ = EIO;
        }
        errno = error_;
        return !failed_;
    }

  private:
    std::FILE* file_;
    bool failed_ = false;
    int error_ = 0;
#ifdef _WIN32
    HANDLE handle_ = nullptr;
    bool console_ = false;
#endif
};

Stream& out() {
    static Stream stream(stdout);
    return stream;
}
Stream& err() {
    static Stream stream(stderr);
    return stream;
}

// An argument as an error message quotes it: control characters as \xHH (C0, DEL, and the C1
// controls U+0080-U+009F in their UTF-8 form), so that a name cannot move the cursor, clear the
// screen or forge a line of its own.
std::string quoted(std::string_view arg) {
    std::string shown;
    const auto escape = [&shown](unsigned char c) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
        shown += escaped;
    };
    for (std::size_t i = 0; i < arg.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(arg[i]);
        const bool c1 = c == 0xC2 && i + 1 < arg.size() &&
                        static_cast<unsigned char>(arg[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(arg[i + 1]) <= 0x9F;
        if (c1) {
            escape(c);
            escape(static_cast<unsigned char>(arg[++i]));
        } else if (c < 0x20 || c == 0x7F) {
            escape(c);
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

// A message on standard error; gives the status that goes with it.
int complain(const std::string& what) {
    err().text("tovaline-lookup: " + what + "\n");
    err().flushed();
    return kUsageError;
}

int usageError(const std::string& why) {
    return complain(why + "\n" + kUsage + "Try 'tovaline-lookup --help'.");
}

void write(std::string_view utf8) {
    out().text(utf8);
}

// A result that never reached its reader is no success: the lookup's status when standard
// output took everything, otherwise a message and status 2.
int finish(int status) {
    if (out().flushed())
        return status;
    return complain(std::string("cannot write the result: ") + std::strerror(errno));
}

// The run-time error report goes through the same writer as everything else, so that it is
// readable on a Windows console too; then the process ends at once, as the report demands.
[[noreturn]] void reportToStandardError(int, const std::string& gbkBoxText) {
    err().text(displayText(gbkBoxText));
    err().flushed();
    std::_Exit(255);
}

std::string jsonString(std::string_view utf8) {
    std::string out = "\"";
    for (unsigned char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

std::string json(const Effect& effect) {
    return std::visit(
        [](const auto& e) -> std::string {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, SetHeight>)
                return "{\"height\":" + std::to_string(e.outerHeight) + "}";
            else if constexpr (std::is_same_v<T, SetColour>)
                return "{\"colour\":" + std::to_string(e.bgr) + "}";
            else if constexpr (std::is_same_v<T, SetText>)
                return "{\"text\":" + jsonString(gbkToUtf8(e.gbk)) + "}";
            else if constexpr (std::is_same_v<T, SetVisible>)
                return std::string("{\"") + (e.shown ? "show" : "hide") +
                       "\":" + jsonString(formName(e.button)) + "}";
            else
                return "{\"message\":" + jsonString(gbkToUtf8(e.gbkText)) +
                       ",\"title\":" + jsonString(gbkToUtf8(e.gbkTitle)) + "}";
        },
        effect);
}

// The outcome as an exit status: the empty search (message box) and a text found nowhere (the
// contact buttons come up) are not finds.
int outcome(const std::vector<Effect>& effects) {
    for (const Effect& effect : effects) {
        if (std::holds_alternative<ShowMessage>(effect))
            return kNotFound;
        if (const auto* visible = std::get_if<SetVisible>(&effect))
            if (visible->button == Button::QqContact && visible->shown)
                return kNotFound;
    }
    return kFound;
}

std::FILE* openForReading(const std::string& path) {
#ifdef _WIN32
    return _wfopen(utf8ToWide(path).c_str(), L"rb");
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

// The whole file, or nullopt after a message (a directory fails here too, on the read).
std::optional<std::string> readCatalogueFile(const std::string& path) {
    std::FILE* file = openForReading(path);
    if (!file) {
        complain("cannot read " + quoted(path) + ": " + std::strerror(errno));
        return std::nullopt;
    }
    std::string bytes;
    std::vector<char> buffer(65536);
    bool tooLarge = false;
    std::size_t got;
    while (!tooLarge && (got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
        tooLarge = got > kCatalogueFileLimit - bytes.size();
        if (!tooLarge)
            bytes.append(buffer.data(), got);
    }
    const bool failed = std::ferror(file);
    const int error = errno;
    std::fclose(file);
    if (tooLarge) {
        complain("cannot read " + quoted(path) + ": it holds more than 16 MiB (" +
                 std::to_string(kCatalogueFileLimit) + " bytes), which no catalogue does");
        return std::nullopt;
    }
    if (failed) {
        complain("cannot read " + quoted(path) + ": " + std::strerror(error));
        return std::nullopt;
    }
    return bytes;
}

int run(const std::vector<std::string>& argv) {
    const int argc = static_cast<int>(argv.size());
    bool effectsWanted = false, catalogueWanted = false;
    std::optional<std::string> cataloguePath, text;

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") {
            if (i + 2 < argc)
                return usageError("too many arguments");
            if (i + 1 < argc) {
                if (text)
                    return usageError("too many arguments");
                text = argv[i + 1];
            }
            break;
        }
        if (arg == "--help" || arg == "-h") {
            write(kUsage);
            write(kHelp);
            return finish(0);
        }
        if (arg == "--version") {
            write("tovaline-lookup " TOVALINE_VERSION "\n");
            return finish(0);
        }
        if (arg == "--effects") {
            effectsWanted = true;
        } else if (arg == "--catalogue") {
            catalogueWanted = true;
        } else if (arg == "--catalogue-file") {
            if (i + 1 >= argc)
                return usageError("--catalogue-file needs a FILE");
            cataloguePath = argv[++i];
        } else if (arg.starts_with("--catalogue-file=")) {
            cataloguePath = std::string(arg.substr(std::strlen("--catalogue-file=")));
        } else if (arg.size() > 1 && arg[0] == '-') {
            return usageError("unknown option '" + quoted(arg) + "'");
        } else if (text) {
            return usageError("too many arguments");
        } else {
            text = std::string(arg);
        }
    }

    if (catalogueWanted) {
        if (text || effectsWanted || cataloguePath)
            return usageError("--catalogue takes no other arguments");
        out().bytes(builtInCatalogue());
        return finish(0);
    }
    if (!text)
        return usageError("no TEXT to look up");

    const std::optional<std::string> search = utf8ToGbk(*text);
    if (!search) {
        return complain("TEXT is not UTF-8 or holds a character that GBK cannot encode");
    }

    std::string fileCatalogue;
    std::string_view catalogue = builtInCatalogue();
    if (cataloguePath) {
        auto bytes = readCatalogueFile(*cataloguePath);
        if (!bytes)
            return kUsageError;
        fileCatalogue = std::move(*bytes);
        catalogue = fileCatalogue;
    }

    // A broken record ends in the run-time error report: written to standard error, status 255.
    const std::vector<Effect> effects = lookup(*search, catalogue);

    if (effectsWanted) {
        for (const Effect& effect : effects)
            write(json(effect) + "\n");
    } else {
        std::string shown;
        for (const Effect& effect : effects)
            if (const auto* set = std::get_if<SetText>(&effect))
                shown = displayText(set->gbk);
        if (shown.empty() || shown.back() != '\n')
            shown += '\n';
        write(shown);
    }
    return finish(outcome(effects));
}

} // namespace

// Memory that cannot be had anywhere in the tool ends in the run-time error report (the global
// operator new is replaced; see catalogue/out_of_memory.cpp), and so does any other failure to
// allocate that the standard library reports as an exception. A reader that went away (SIGPIPE)
// ends the tool quietly, as the Unix default has it.
#ifdef _WIN32
int wmain(int argc, wchar_t** wargv) {
#else
int main(int argc, char** cargv) {
#endif
    setFatalReporter(&reportToStandardError);
    try {
        std::vector<std::string> argv;
        argv.reserve(static_cast<std::size_t>(argc));
        for (int i = 0; i < argc; ++i)
#ifdef _WIN32
            argv.push_back(wideToUtf8(wargv[i]));
#else
            argv.emplace_back(cargv[i]);
#endif
        return run(argv);
    } catch (const std::bad_alloc&) {
        raiseOutOfMemory(0);
    } catch (const std::length_error&) {
        raiseOutOfMemory(0);
    }
}
