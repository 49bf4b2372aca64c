/*
 * Finds the system's time zone name by trying its sources in turn and taking the first plausible
 * one. Names are judged by their form alone, not looked up in a zone database.
 */
#include "runtime/options.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace zorv_runtime {

namespace {

bool plausible_zone(std::string const& name) {
    return !name.empty() && name.front() != '/' && name.find("..") == std::string::npos;
}

}

// TZ when it names a zone, else the zone /etc/localtime links to, else /etc/timezone.
std::string Options::system_zone() {
    if (char const* tz = std::getenv("TZ"); tz && *tz) {
        // A leading colon is allowed in TZ: ":Asia/Tokyo" gives "Asia/Tokyo".
        std::string name = tz[0] == ':' ? tz + 1 : tz;
        if (plausible_zone(name))
            return name;
    }
    std::error_code ec;
    auto target = std::filesystem::read_symlink("/etc/localtime", ec).generic_string();
    if (auto at = target.find("zoneinfo/"); !ec && at != std::string::npos) {
        // Skips the 9 characters of "zoneinfo/", so "/usr/share/zoneinfo/Europe/Paris" gives
        // "Europe/Paris".
        auto name = target.substr(at + 9);
        if (plausible_zone(name))
            return name;
    }
    std::ifstream file("/etc/timezone");
    std::string line;
    if (std::getline(file, line) && plausible_zone(line))
        return line;
    return "Etc/Unknown";
}

}
