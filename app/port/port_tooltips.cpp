/*
 * Builds the tooltip of each COM slot from one scan of the port tree and one read of /proc. A
 * process-wide set, keyed by canonical path and guarded by a mutex, remembers the devices whose
 * last open failed. NoteOpenOutcome writes it from any thread; the scans read it on the cache's
 * worker thread. TipFacts uses it to hold back an unlocked holder until an open of that device has
 * failed.
 */
#include "app/port/port_tooltips.h"

#include <unistd.h>

#include <QStringList>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "comm/port_names.h"

namespace quill::app {
namespace {

// Devices whose last open failed, by their resolved paths.
struct Refusals {
    // The window thread notes outcomes while a scan reads the set on its worker thread.
    std::mutex mutex;
    std::set<std::string> devices;
};

Refusals& RefusedDevices() {
    // A function-local static: made once, on first use, even when two threads get here together.
    static Refusals refusals;
    return refusals;
}

std::string Resolved(const std::string& path) {
    std::error_code ec;
    // Symlinks such as by-id links resolve to the node, so an outcome noted under one name matches
    // a scan under another. A path that cannot be resolved, e.g. a device gone, is used as given.
    const std::filesystem::path real = std::filesystem::canonical(path, ec);
    return ec ? path : real.string();
}

bool WasRefused(const std::string& path) {
    Refusals& refusals = RefusedDevices();
    std::lock_guard lock(refusals.mutex);
    return refusals.devices.contains(Resolved(path));
}

// A program that has the device open without a lock may still let us open
// it (the virtual port keeps its pty open for good): it is named once an
// open has failed.
PortFacts TipFacts(const std::string& path, const ProcSnapshot& procs, const SystemPaths& paths) {
    const bool refused = WasRefused(path);
    PortFacts facts = FactsOf(path, procs, paths, refused);
    // The ModemManager note is held back with the holder, so neither shows before a refusal.
    if (!refused && facts.holder && !facts.holder->locked) {
        facts.holder.reset();
        facts.modemManager.reset();
    }
    return facts;
}

}  // namespace

void NoteOpenOutcome(const std::string& device, bool opened) {
    const std::string path = Resolved(device);
    Refusals& refusals = RefusedDevices();
    std::lock_guard lock(refusals.mutex);
    // A successful open clears the mark, so later scans stop naming an unlocked holder.
    if (opened) {
        refusals.devices.erase(path);
    } else {
        refusals.devices.insert(path);
    }
}

std::vector<QString> PortTooltips(const std::string& portsDir, int count) {
    return PortTooltipsFrom(portsDir, count, SystemPaths{}, ::getpid());
}

std::vector<QString> PortTooltipsFrom(const std::string& portsDir, int count,
                                      const SystemPaths& paths, pid_t self) {
    // The port map and the process snapshot are read once and shared by every slot.
    const std::map<int, std::string> ports =
        comm::PortMap(comm::ScanPortTree(portsDir, paths.sysClassTty));
    const ProcSnapshot procs = ReadProc(paths.proc, self);
    std::vector<QString> tips;
    // A count of zero or less reserves nothing and gives an empty list.
    tips.reserve(static_cast<size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
        // Slot i is COM(i+1); a slot with no path still gets a tooltip, so the list stays aligned
        // with the items.
        const auto found = ports.find(i + 1);
        if (found == ports.end()) {
            tips.push_back(QStringLiteral("COM%1: no device behind it").arg(i + 1));
            continue;
        }
        QString tip =
            QStringLiteral("COM%1 → %2").arg(i + 1).arg(QString::fromStdString(found->second));
        const PortFacts facts = TipFacts(found->second, procs, paths);
        QStringList reasons;
        // The access hint comes before the busy reason, both after ": " and parted by a space;
        // with neither, the tip is just "COMn → path".
        if (const std::string hint = AccessHint(facts.access, found->second); !hint.empty())
            reasons << QString::fromStdString(hint);
        if (const std::string busy = BusyReason(facts); !busy.empty())
            reasons << QString::fromStdString(busy);
        if (!reasons.isEmpty()) tip += QStringLiteral(": ") + reasons.join(u' ');
        tips.push_back(tip);
    }
    return tips;
}

}  // namespace quill::app
