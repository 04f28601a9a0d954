// Takes the snapshot that port names are resolved against.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "port_names.h"
#include "run_ports.h"

namespace quill::comm {

namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> ReadPortsDirectory(const fs::path& dir) {
    std::map<std::string, std::string> entries;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& entry = it->path();
        std::string path = entry.string();
        // A loop or a dangling link still resolves to a path; opening it
        // reports the failure.
        std::error_code linkEc;
        if (it->is_symlink(linkEc)) {
            const fs::path target = fs::read_symlink(entry, linkEc);
            if (!linkEc) path = (dir / target).lexically_normal().string();
        }
        entries.emplace(entry.filename().string(), std::move(path));
    }
    return entries;
}

int ReadUartType(const fs::path& ttyDir) {
    std::ifstream in(ttyDir / "type");
    int type = -1;
    if (!(in >> type)) return -1;
    return type;
}

std::vector<TtyDevice> ReadTtyClass(const fs::path& sysClassTty) {
    std::vector<TtyDevice> ttys;
    std::error_code ec;
    for (fs::directory_iterator it(sysClassTty, ec), end; !ec && it != end; it.increment(ec)) {
        TtyDevice tty;
        tty.name = it->path().filename().string();
        std::error_code linkEc;
        tty.hasDevice = fs::exists(fs::symlink_status(it->path() / "device", linkEc));
        if (tty.name.starts_with("ttyS")) tty.uartType = ReadUartType(it->path());
        ttys.push_back(std::move(tty));
    }
    return ttys;
}

}  // namespace

PortTree ScanPortTree(const std::string& portsDir, const std::string& sysClassTty,
                      const std::string& devDir) {
    PortTree tree;
    if (!portsDir.empty()) tree.entries = ReadPortsDirectory(portsDir);
    // emplace: the directory's own entry wins over a name given for this run.
    for (auto& [name, path] : RunPorts()) tree.entries.emplace(name, path);
    tree.ttys = ReadTtyClass(sysClassTty);
    tree.devDir = devDir;
    return tree;
}

std::string PortsDirectory() {
    return PortsDirectoryFrom(std::getenv("QUILLMONT_PORTS"), std::getenv("XDG_CONFIG_HOME"),
                              std::getenv("HOME"));
}

std::string ResolveCommName(const std::string& commName) {
    // A path needs no look at the file system.
    if (commName.find('/') != std::string::npos) return commName;
    return ResolveName(commName, ScanPortTree(PortsDirectory()));
}

std::map<int, std::string> CurrentPortMap() { return PortMap(ScanPortTree(PortsDirectory())); }

}  // namespace quill::comm
