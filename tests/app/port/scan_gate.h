// A tooltip scan that the test lets through. Each scan waits at the gate
// until it is open, then names its directory and its number in every
// tooltip. The wait gives up after a deadline, so that a window thread
// that waited for a scan shows as a failure rather than a hang.
#pragma once

#include <QString>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "app/port/port_tooltip_cache.h"

namespace quill::app::testing {

class ScanGate {
public:
    void Close() { Set(false); }
    void Open() { Set(true); }

    // Valid while the gate lives.
    PortTooltipCache::Scan Scan() {
        return [this](const std::string& portsDir, int count) {
            std::unique_lock lock(mutex_);
            const int number = ++started_;
            mostAtOnce_ = std::max(mostAtOnce_, ++running_);
            opened_.wait_for(lock, std::chrono::seconds(30), [this] { return open_; });
            --running_;
            return std::vector<QString>(static_cast<size_t>(count),
                                        TipOf(QString::fromStdString(portsDir), number));
        };
    }
    static QString TipOf(const QString& portsDir, int scan) {
        return QStringLiteral("%1 #%2").arg(portsDir).arg(scan);
    }

    int Started() {
        std::lock_guard lock(mutex_);
        return started_;
    }
    int MostAtOnce() {
        std::lock_guard lock(mutex_);
        return mostAtOnce_;
    }

private:
    void Set(bool open) {
        {
            std::lock_guard lock(mutex_);
            open_ = open;
        }
        opened_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = true;
    int started_ = 0;
    int running_ = 0;
    int mostAtOnce_ = 0;
};

}  // namespace quill::app::testing
