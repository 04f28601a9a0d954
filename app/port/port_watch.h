// Says when the serial ports may have changed: a device node, a by-id link or
// an entry of the ports directory came or went. It watches the folders that
// exist through inotify (QFileSystemWatcher); one that appears later, such as
// /dev/serial/by-id with the first USB adapter, is watched from then on. udev
// changes several nodes and links per device, so a burst of changes gives one
// signal, once it has settled.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>

namespace quill::app {

// Long enough for udev's burst for one adapter, short beside a look at a list.
inline constexpr std::chrono::milliseconds kPortSettle{150};

class PortWatch : public QObject {
    Q_OBJECT
public:
    // The folders to watch, where they exist; asked again at every change.
    using Folders = std::function<QStringList()>;

    // /dev, /dev/serial, /dev/serial/by-id and the ports directory.
    static QStringList PortFolders();

    explicit PortWatch(QObject* parent = nullptr, Folders folders = PortFolders,
                       std::chrono::milliseconds settle = kPortSettle);

    // Looks again at which folders exist (the ports directory follows the
    // environment); a folder newly watched counts as a change.
    void Rewatch();

signals:
    void PortsMayHaveChanged();

private:
    // Watches the folders that exist and no others; true when one was added.
    bool Watch();
    void Changed();

    Folders folders_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
};

}  // namespace quill::app
