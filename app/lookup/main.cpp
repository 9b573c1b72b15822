// tovaline-lookup: runs the tool's lookup on one search text and prints what the query window
// would show. The desktop program itself reads no command line; this is a separate tool.

#include "catalogue/catalogue.h"
#include "catalogue/encoding.h"
#include "catalogue/lookup.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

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
    "  --catalogue-file FILE  search the GBK text in FILE instead of the built-in catalogue\n"
    "  --catalogue            write the built-in catalogue (GBK bytes) to standard output\n"
    "  --help                 show this help and exit\n"
    "  --version              show the version and exit\n"
    "  --                     end of options, so that TEXT may begin with \"-\"\n"
    "\n"
    "Exit status: 0 a record was found; 1 nothing was found, or TEXT was empty;\n"
    "2 a usage error, an unreadable file or output that could not be written;\n"
    "255 the catalogue holds a broken record.\n";

int usageError(const std::string& why) {
    std::fprintf(stderr, "tovaline-lookup: %s\n%sTry 'tovaline-lookup --help'.\n", why.c_str(),
                 kUsage);
    return kUsageError;
}

void write(std::string_view bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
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

// The whole file, or nullopt with errno set (a directory fails here too, on the read).
std::optional<std::string> readFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    const bool failed = std::ferror(file);
    const int error = errno;
    std::fclose(file);
    if (failed) {
        errno = error;
        return std::nullopt;
    }
    return bytes;
}

bool flushed() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
    std::fprintf(stderr, "tovaline-lookup: cannot write the result: %s\n", std::strerror(errno));
    return false;
}

} // namespace

int main(int argc, char** argv) {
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
            return 0;
        }
        if (arg == "--version") {
            write("tovaline-lookup " TOVALINE_VERSION "\n");
            return 0;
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
            return usageError("unknown option '" + std::string(arg) + "'");
        } else if (text) {
            return usageError("too many arguments");
        } else {
            text = std::string(arg);
        }
    }

    if (catalogueWanted) {
        if (text || effectsWanted || cataloguePath)
            return usageError("--catalogue takes no other arguments");
        write(builtInCatalogue());
        return flushed() ? 0 : kUsageError;
    }
    if (!text)
        return usageError("no TEXT to look up");

    const std::optional<std::string> search = utf8ToGbk(*text);
    if (!search) {
        std::fprintf(stderr,
                     "tovaline-lookup: TEXT is not UTF-8 or holds a character that GBK cannot "
                     "encode\n");
        return kUsageError;
    }

    std::string fileCatalogue;
    std::string_view catalogue = builtInCatalogue();
    if (cataloguePath) {
        auto bytes = readFile(*cataloguePath);
        if (!bytes) {
            std::fprintf(stderr, "tovaline-lookup: cannot read %s: %s\n", cataloguePath->c_str(),
                         std::strerror(errno));
            return kUsageError;
        }
        fileCatalogue = std::move(*bytes);
        catalogue = fileCatalogue;
    }

    // A broken record ends in the run-time error report; the catalogue's default reporter
    // writes it to standard error and ends the process with status 255.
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
    // A result that never reached its reader is no success.
    return flushed() ? outcome(effects) : kUsageError;
}
