/*
 * Maps port names to device paths using only a PortTree snapshot. ResolveName returns a path as it
 * is, else follows a ports-directory entry found by EntryName, else looks the COM number up in
 * PortMap. PortMap first lets directory entries claim their numbers, then fills the free numbers
 * with serial devices in the order that OrderedDevices sorts them, by Family rank and trailing
 * number.
 */
#include "port_names.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string_view>
#include <tuple>

namespace quill::comm {

namespace {

// "ttyUSB12" -> ("ttyUSB", 12); no trailing digits -> number -1.
std::pair<std::string_view, long> SplitNumber(std::string_view name) {
    // More than 9 digits count as no number, so n stays below 10^9 and fits any long.
    size_t end = name.size();
    while (end > 0 && name[end - 1] >= '0' && name[end - 1] <= '9') --end;
    const std::string_view digits = name.substr(end);
    if (digits.empty() || digits.size() > 9) return {name, -1};
    long n = 0;
    for (const char c : digits) n = n * 10 + (c - '0');
    return {name.substr(0, end), n};
}

// Family rank of a tty, or nullopt when it is no serial port.
std::optional<int> Family(const TtyDevice& tty) {
    if (!tty.hasDevice) return std::nullopt;
    const auto [prefix, number] = SplitNumber(tty.name);
    if (prefix == "ttyS") {
        // Unused 8250 slots exist with type 0 (PORT_UNKNOWN).
        if (tty.uartType == 0) return std::nullopt;
        return 0;
    }
    if (prefix == "ttyUSB") return 1;
    if (prefix == "ttyACM") return 2;
    // Names like tty1 are left out even when linked to a device; any other linked tty ranks last.
    if (prefix == "tty" || prefix == "console" || prefix == "ptmx") return std::nullopt;
    return 3;
}

// Serial devices in numbering order, as paths.
std::vector<std::string> OrderedDevices(const PortTree& tree) {
    using Key = std::tuple<int, std::string_view, long, std::string_view>;
    // Sorting by number, not text, puts ttyUSB2 before ttyUSB10; the full name breaks ties such as
    // ttyUSB02 against ttyUSB2.
    std::vector<Key> keys;
    for (const TtyDevice& tty : tree.ttys) {
        const std::optional<int> family = Family(tty);
        if (!family) continue;
        const auto [prefix, number] = SplitNumber(tty.name);
        keys.emplace_back(*family, prefix, number, tty.name);
    }
    std::sort(keys.begin(), keys.end());
    std::vector<std::string> paths;
    for (const Key& key : keys) {
        // sysfs writes a "/" in a device name as "!".
        std::string name(std::get<3>(key));
        std::replace(name.begin(), name.end(), '!', '/');
        paths.push_back(tree.devDir + "/" + name);
    }
    return paths;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::optional<int> ComNumber(std::string_view name) {
    // Numbers above this can't be a port anyone means.
    constexpr int kMaxComNumber = 9999;
    // Lengths 4 to 7 leave 1 to 4 digits, so digits[0] exists and n cannot overflow.
    if (name.size() < 4 || name.size() > 7) return std::nullopt;
    for (size_t i = 0; i < 3; ++i) {
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) return std::nullopt;
    }
    const std::string_view digits = name.substr(3);
    if (digits[0] == '0') return std::nullopt;
    int n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n > kMaxComNumber) return std::nullopt;
    return n;
}

std::map<int, std::string> PortMap(const PortTree& tree) {
    std::map<int, std::string> ports;
    // "COM3" sorts before "com3", so it wins.
    for (const auto& [name, path] : tree.entries) {
        const std::optional<int> n = ComNumber(name);
        // ComNumber ignores case, but a mixed prefix such as "Com3" claims no number here.
        if (n && (name.starts_with("COM") || name.starts_with("com"))) ports.emplace(*n, path);
    }
    // Each device takes the lowest free number. With entries COM1 and COM3, the devices ttyS0 and
    // ttyUSB0 become COM2 and COM4.
    int next = 1;
    for (const std::string& device : OrderedDevices(tree)) {
        while (ports.contains(next)) ++next;
        ports.emplace(next++, device);
    }
    return ports;
}

std::string ResolveName(const std::string& commName, const PortTree& tree) {
    if (commName.find('/') != std::string::npos) return commName;
    if (commName.empty()) return "";
    // EntryName returns only keys present in entries, so at() finds this one.
    if (const std::optional<std::string> entry = EntryName(commName, tree))
        return tree.entries.at(*entry);
    const std::optional<int> n = ComNumber(commName);
    if (!n) return "";
    const std::map<int, std::string> ports = PortMap(tree);
    const auto port = ports.find(*n);
    return port == ports.end() ? "" : port->second;
}

std::optional<std::string> EntryName(const std::string& commName, const PortTree& tree) {
    if (commName.empty() || commName.find('/') != std::string::npos) return std::nullopt;
    // The exact name is tried first, then lower case, so "Com3" finds an entry "com3".
    for (const std::string& key : {commName, Lower(commName)}) {
        if (tree.entries.contains(key)) return key;
    }
    // "com2" also resolves through an entry "COM2", as PortMap numbers it.
    const std::optional<int> n = ComNumber(commName);
    if (!n) return std::nullopt;
    // Upper-case names sort before lower-case ones, so "COM2" is returned before "com2" when both
    // exist.
    for (const auto& [name, path] : tree.entries) {
        if (ComNumber(name) == n && (name.starts_with("COM") || name.starts_with("com")))
            return name;
    }
    return std::nullopt;
}

std::string PortsDirectoryFrom(const char* quillmontPorts, const char* xdgConfigHome,
                               const char* home) {
    // A variable that is set but empty counts as unset.
    if (quillmontPorts != nullptr && *quillmontPorts != '\0') return quillmontPorts;
    std::string base;
    // A relative XDG_CONFIG_HOME is invalid and ignored.
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
        base = xdgConfigHome;
    } else if (home != nullptr && *home != '\0') {
        base = std::string(home) + "/.config";
    } else {
        return "";
    }
    return base + "/quillmont/ports";
}

}  // namespace quill::comm
