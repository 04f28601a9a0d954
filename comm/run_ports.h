// Port names given for this run only: a device path on the command line that
// no ports-directory entry and no automatic number names (a pseudo-terminal)
// gets the first free COM name, and every look-up of this process sees it as
// if the ports directory had an entry for it. Nothing is written to disk.
#pragma once

#include <map>
#include <string>

namespace quill::comm {

// Adds "COMn" -> path. An entry of the ports directory with the same name
// still wins: the caller picks a name the directory leaves free.
void AddRunPort(const std::string& name, const std::string& path);

// A copy of the names added so far; any thread may ask.
std::map<std::string, std::string> RunPorts();

}  // namespace quill::comm
