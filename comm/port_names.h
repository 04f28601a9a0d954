// Which device a port name such as "COM3" stands for. The decision is a pure
// function of a snapshot of the file system (PortTree); the scanner takes
// that snapshot.
//
// 1. A name with a "/" is a path, used as it is.
// 2. An entry of the ports directory named like the port ("COM3", else
//    "com3") is followed: usually a symlink to /dev/serial/by-id/... .
// 3. Otherwise the serial devices present are numbered from COM1 up, in the
//    COM numbers the directory leaves free: ttyS* with a UART behind them,
//    then ttyUSB*, ttyACM*, then other serial ttys, each in numeric order.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill::comm {

// One entry of /sys/class/tty.
struct TtyDevice {
    std::string name;        // "ttyUSB0"
    bool hasDevice = false;  // a device link: real hardware, not a vt or pty
    int uartType = -1;       // the "type" attribute of a ttyS*; 0 = no UART, -1 unknown
};

struct PortTree {
    // Ports directory entry name -> the path it leads to. A symlink gives
    // its target (relative targets taken from the directory), anything else
    // its own path; opening that path tells what it really is.
    std::map<std::string, std::string> entries;
    std::vector<TtyDevice> ttys;
    std::string devDir = "/dev";
};

// The n of "COMn" in any case, n from 1 to 9999 written without leading
// zeros; nothing for any other name.
std::optional<int> ComNumber(std::string_view name);

// COM number -> device path, for every name the tree gives a meaning to.
std::map<int, std::string> PortMap(const PortTree& tree);
// The device path behind commName, or "" when nothing is behind it.
std::string ResolveName(const std::string& commName, const PortTree& tree);
// The ports directory entry commName resolves through, if it does (rule 2).
std::optional<std::string> EntryName(const std::string& commName, const PortTree& tree);

// $QUILLMONT_PORTS, else ${XDG_CONFIG_HOME:-$HOME/.config}/quillmont/ports;
// "" when neither can be worked out. Arguments may be null (unset).
std::string PortsDirectoryFrom(const char* quillmontPorts, const char* xdgConfigHome,
                               const char* home);

// Reads the ports directory and the tty class directory. Missing or unreadable
// parts give an empty part of the tree, never an error.
PortTree ScanPortTree(const std::string& portsDir,
                      const std::string& sysClassTty = "/sys/class/tty",
                      const std::string& devDir = "/dev");

// The same against this machine, as things are right now.
std::string PortsDirectory();
std::string ResolveCommName(const std::string& commName);
std::map<int, std::string> CurrentPortMap();

}  // namespace quill::comm
