// The port list's tooltips, scanned on a thread of their own and kept until
// the next scan. A scan reads sysfs and asks for each device's group, which
// may go to a network directory: the list must drop down without waiting for
// that, so it shows the last tooltips found.
//
// One scan runs at a time. A scan asked for while one runs is remembered and
// runs after it. The ports directory is read on the window thread when a
// scan starts, and handed to it; the tooltips come back in one queued call,
// and Scanned() is emitted on the window thread.
#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/port/port_tooltips.h"

namespace quill::app {

class PortTooltipCache : public QObject {
    Q_OBJECT
public:
    // Runs on the worker thread: the tooltips of COM1 to COM<count>.
    using Scan = std::function<std::vector<QString>(const std::string& portsDir, int count)>;

    PortTooltipCache(int count, Scan scan = PortTooltips, QObject* parent = nullptr);
    // Waits for a scan under way.
    ~PortTooltipCache() override;
    PortTooltipCache(const PortTooltipCache&) = delete;
    PortTooltipCache& operator=(const PortTooltipCache&) = delete;

    // The tooltips of the last scan; none before the first has finished.
    const std::vector<QString>& Tips() const { return tips_; }
    void Rescan();
    // Rescans when the ports directory is another than the last scan read
    // (the environment names it); true when it did.
    bool RescanIfMoved();
    // Open COM's outcome on `device` (the path its name led to): a refusal
    // may have a reason that only a scan can name (port_tooltips.h).
    void OpenOutcome(const std::string& device, bool opened);

signals:
    void Scanned();

private:
    void Start();
    void Finished(std::vector<QString> tips, std::exception_ptr error);

    const int count_;
    const Scan scan_;
    std::vector<QString> tips_;
    std::string portsDir_;  // as the newest scan read it
    bool running_ = false;
    bool again_ = false;
    std::thread worker_;
};

}  // namespace quill::app
