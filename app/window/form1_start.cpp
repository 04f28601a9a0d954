// What the command line asks at start: the lists' selections, a rate the
// list lacks, and the port opened as if Open COM had been pressed.
#include <QMetaObject>
#include <algorithm>

#include "app/errors/error_report.h"
#include "app/port/port_settings.h"
#include "app/window/form1.h"

namespace quill::app {
namespace {

// The index of the item that sets value, or -1.
template <typename Value, typename Match>
int IndexOf(const SettingList<Value>& list, Match matches) {
    const auto& items = list.Items();
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&](const auto& item) { return matches(item.value); });
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

}  // namespace

void TForm1::Start(const StartOptions& options) {
    start_ = options;
    StartRecord();
    if (options.port) ComboBox1.SetItemIndex(*options.port - 1);
    if (options.baudRate) SelectRate(*options.baudRate);
    if (options.byteSize)
        ComboBox3.SetItemIndex(IndexOf(ByteSizeList(), [&](const ByteSizeSetting& size) {
            return size.size == options.byteSize;
        }));
    if (options.parity)
        ComboBox4.SetItemIndex(IndexOf(ParityList(), [&](const ParitySetting& parity) {
            return parity.parity == *options.parity;
        }));
    if (options.stopBits)
        ComboBox5.SetItemIndex(IndexOf(
            StopBitsList(), [&](comm::TStopBits stop) { return stop == *options.stopBits; }));
    // From the event loop, as a click would come: the notices and any error
    // box show over a window that is up.
    if (options.openAtStart)
        QMetaObject::invokeMethod(
            this, [this] { Guarded([this] { Button10Click(); }); }, Qt::QueuedConnection);
}

// A rate the list lacks becomes one more item at its end, for this run.
void TForm1::SelectRate(uint32_t rate) {
    const int listed = IndexOf(BaudRateList(), [&](uint32_t item) { return item == rate; });
    if (listed >= 0) return ComboBox2.SetItemIndex(listed);
    if (!extraRate_)
        ComboBox2.addItem(QString::number(rate));
    else
        ComboBox2.setItemText(BaudRateList().Count(), QString::number(rate));
    extraRate_ = rate;
    ComboBox2.SetItemIndex(BaudRateList().Count());
}

std::optional<uint32_t> TForm1::SelectedRate() const {
    const int index = ComboBox2.ItemIndex();
    if (extraRate_ && index == BaudRateList().Count()) return extraRate_;
    return BaudRateList().At(index);
}

}  // namespace quill::app
