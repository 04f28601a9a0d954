// One list of the main window: its items in order, each a caption and what
// picking it sets. The list is filled from here and every look-up answers
// from here, so an item and its meaning are written side by side once, and
// the default is named by what it sets rather than by its place.
#pragma once

#include <QString>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace quill::app {

template <typename Value>
class SettingList {
public:
    struct Item {
        QString caption;
        Value value;
    };

    SettingList(std::vector<Item> items, const Value& byDefault) : items_(std::move(items)) {
        const auto found = std::find_if(items_.begin(), items_.end(),
                                        [&](const Item& item) { return item.value == byDefault; });
        default_ = found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
    }

    const std::vector<Item>& Items() const { return items_; }
    int Count() const { return static_cast<int>(items_.size()); }
    // The item selected at start.
    int DefaultIndex() const { return default_; }

    // What the item at index sets; nothing for -1 (typed text, no item).
    std::optional<Value> At(int index) const {
        if (index < 0 || index >= Count()) return std::nullopt;
        return items_[static_cast<size_t>(index)].value;
    }

private:
    std::vector<Item> items_;
    int default_ = -1;
};

}  // namespace quill::app
