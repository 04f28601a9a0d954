#include "run_ports.h"

#include <mutex>

namespace quill::comm {
namespace {

// The tooltip scan runs on a thread of its own, so the names are guarded.
struct Registry {
    std::mutex mutex;
    std::map<std::string, std::string> ports;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

void AddRunPort(const std::string& name, const std::string& path) {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    registry.ports[name] = path;
}

std::map<std::string, std::string> RunPorts() {
    Registry& registry = TheRegistry();
    const std::lock_guard lock(registry.mutex);
    return registry.ports;
}

}  // namespace quill::comm
