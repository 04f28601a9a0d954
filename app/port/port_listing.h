// The port list as text, for --list: one line per COM name that leads to a
// device, in COM order, with its device, driver, by-id name and state, and
// the notes that say how to get a port that is not free.
//
// Columns are padded to line up and parted by at least two spaces; an absent
// field is "-". Only the state holds spaces (device paths and udev's by-id
// names have none), so a script can split a line on whitespace and take the
// rest of it, from the fifth field, as the state:
//   COM1  /dev/ttyUSB0  ftdi_sio  usb-FTDI_FT232R_A1B2-if00-port0  free
//   COM2  /dev/ttyACM0  cdc_acm   usb-Arduino_Uno_123-if00          in use by ModemManager (pid
//   812)
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/port/port_facts.h"

namespace quill::app {

struct PortRow {
    int com = 0;
    std::string device;
    std::string driver;  // "" when none
    std::string byId;    // "" when none
    std::string state;   // PortState
    std::string note;    // how to get the port, "" when free
};

// "free", "in use by NAME (pid N)", or "no permission (group G)" (no
// group when none but root's may open it).
std::string PortState(const PortFacts& facts);

// The rows of `ports` (COM number -> path) whose path leads to something.
std::vector<PortRow> PortRows(const std::map<int, std::string>& ports, const ProcSnapshot& procs,
                              const SystemPaths& paths);

// The rows as lines, columns lined up.
std::vector<std::string> FormatPortRows(const std::vector<PortRow>& rows);

// The lines of this machine's ports as things are now, without our own
// process among the holders.
std::vector<std::string> PortListLines();

// Writes PortListLines() to `out`, one per line, and each port's note to
// `notes` ("COM2: ..."); returns the exit status, 0.
int PrintPortList(FILE* out, FILE* notes);

}  // namespace quill::app
