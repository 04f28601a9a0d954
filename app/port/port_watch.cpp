#include "app/port/port_watch.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

#include "app/errors/error_report.h"
#include "comm/port_names.h"

namespace quill::app {

QStringList PortWatch::PortFolders() {
    // /dev/serial too: by-id may come a moment after it, too late for the
    // change of /dev that brought it.
    QStringList folders{QStringLiteral("/dev"), QStringLiteral("/dev/serial"),
                        QStringLiteral("/dev/serial/by-id")};
    if (const std::string ports = comm::PortsDirectory(); !ports.empty())
        folders << QString::fromStdString(ports);
    return folders;
}

PortWatch::PortWatch(QObject* parent, Folders folders, std::chrono::milliseconds settle)
    : QObject(parent), folders_(std::move(folders)) {
    settle_.setSingleShot(true);
    settle_.setInterval(settle);
    // Not restarted by each change: a device that keeps changing its links
    // still gets its ports looked at.
    connect(&settle_, &QTimer::timeout, this, &PortWatch::PortsMayHaveChanged);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this,
            [this] { Guarded([this] { Changed(); }); });
    Watch();
}

void PortWatch::Rewatch() {
    if (Watch()) Changed();
}

bool PortWatch::Watch() {
    QStringList wanted = folders_();
    for (QString& folder : wanted) folder = QDir::cleanPath(folder);
    QStringList gone;
    for (const QString& folder : watcher_.directories())
        if (!wanted.contains(folder)) gone << folder;
    if (!gone.isEmpty()) watcher_.removePaths(gone);
    // Qt warns of a path that is not there: only folders that are.
    QStringList added;
    for (const QString& folder : std::as_const(wanted)) {
        if (!watcher_.directories().contains(folder) && !added.contains(folder) &&
            QFileInfo(folder).isDir())
            added << folder;
    }
    // A folder that cannot be watched (no inotify watches left) is asked
    // again at the next change.
    return !added.isEmpty() && watcher_.addPaths(added).size() < added.size();
}

// A new folder (by-id with the first adapter) shows as a change of its
// parent, which is watched: it is watched from here on.
void PortWatch::Changed() {
    Watch();
    if (!settle_.isActive()) settle_.start();
}

}  // namespace quill::app
