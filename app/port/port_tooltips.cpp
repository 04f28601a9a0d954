#include "app/port/port_tooltips.h"

#include <map>
#include <string>

#include "app/port/port_access.h"
#include "comm/port_names.h"

namespace quill::app {

std::vector<QString> PortTooltips(const std::string& portsDir, int count) {
    const std::map<int, std::string> ports = comm::PortMap(comm::ScanPortTree(portsDir));
    std::vector<QString> tips;
    tips.reserve(static_cast<size_t>(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
        const auto found = ports.find(i + 1);
        QString tip =
            found != ports.end()
                ? QStringLiteral("COM%1 → %2").arg(i + 1).arg(QString::fromStdString(found->second))
                : QStringLiteral("COM%1: no device behind it").arg(i + 1);
        if (found != ports.end()) {
            if (const std::string hint = AccessHint(found->second); !hint.empty())
                tip += QStringLiteral(": ") + QString::fromStdString(hint);
        }
        tips.push_back(tip);
    }
    return tips;
}

}  // namespace quill::app
