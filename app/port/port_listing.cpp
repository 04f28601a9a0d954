/*
 * Builds the text of the port list. Each COM name in the port map whose path stat()s becomes a
 * row: the port's facts from FactsOf, a state from PortState and a note from AccessHint or
 * BusyReason. The rows are then padded into columns. PortListLines and PrintPortList each read the
 * live port map and /proc afresh through RowsOfThisMachine, leaving out this process.
 */
#include "app/port/port_listing.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include "comm/port_names.h"

namespace quill::app {
namespace {

// COM, device, driver, by-id and state; the note is not a column.
constexpr size_t kColumns = 5;

std::array<std::string, kColumns> Fields(const PortRow& row) {
    // An empty field becomes "-", so splitting a line on whitespace still gives the state from the
    // fifth field on; the state itself is taken as is.
    const auto orDash = [](const std::string& text) { return text.empty() ? "-" : text; };
    return {"COM" + std::to_string(row.com), orDash(row.device), orDash(row.driver),
            orDash(row.byId), row.state};
}

std::vector<PortRow> RowsOfThisMachine() {
    return PortRows(comm::CurrentPortMap(), ReadProc("/proc", ::getpid()), SystemPaths{});
}

}  // namespace

// Access is checked first: a port this user cannot open reads "no permission" even when a holder
// was found.
std::string PortState(const PortFacts& facts) {
    if (facts.access) {
        return facts.access->group.empty() ? std::string("no permission")
                                           : "no permission (group " + facts.access->group + ")";
    }
    if (facts.holder) {
        return "in use by " + facts.holder->name + " (pid " + std::to_string(facts.holder->pid) +
               ")";
    }
    return "free";
}

std::vector<PortRow> PortRows(const std::map<int, std::string>& ports, const ProcSnapshot& procs,
                              const SystemPaths& paths) {
    std::vector<PortRow> rows;
    for (const auto& [com, path] : ports) {
        struct stat info {};
        // A name whose path leads nowhere gives no row at all.
        if (::stat(path.c_str(), &info) != 0) continue;
        // Passes false where the tooltips pass whether the last open of the device was refused.
        const PortFacts facts = FactsOf(path, procs, paths, false);
        std::string note =
            facts.access ? AccessHint(facts.access, facts.device) : BusyReason(facts);
        rows.push_back(
            {com, facts.device, facts.driver, facts.byId, PortState(facts), std::move(note)});
    }
    return rows;
}

std::vector<std::string> FormatPortRows(const std::vector<PortRow>& rows) {
    // First pass: each column's width is its longest field, e.g. "COM1" and "COM12" give 5, so
    // "COM1" gets 5-4+2 = 3 spaces after it.
    std::array<size_t, kColumns> widths{};
    for (const PortRow& row : rows) {
        const auto fields = Fields(row);
        for (size_t i = 0; i < kColumns; ++i) widths[i] = std::max(widths[i], fields[i].size());
    }
    std::vector<std::string> lines;
    for (const PortRow& row : rows) {
        const auto fields = Fields(row);
        std::string line;
        // The last column, the state, is not padded, so no line ends in spaces.
        for (size_t i = 0; i + 1 < kColumns; ++i)
            line += fields[i] + std::string(widths[i] - fields[i].size() + 2, ' ');
        lines.push_back(line + fields[kColumns - 1]);
    }
    return lines;
}

std::vector<std::string> PortListLines() { return FormatPortRows(RowsOfThisMachine()); }

int PrintPortList(FILE* out, FILE* notes) {
    const std::vector<PortRow> rows = RowsOfThisMachine();
    for (const std::string& line : FormatPortRows(rows)) std::fprintf(out, "%s\n", line.c_str());
    // The list is flushed before any note is written, so where both streams go to one terminal the
    // list comes first.
    std::fflush(out);
    for (const PortRow& row : rows) {
        if (!row.note.empty()) std::fprintf(notes, "COM%d: %s\n", row.com, row.note.c_str());
    }
    std::fflush(notes);
    return 0;
}

}  // namespace quill::app
