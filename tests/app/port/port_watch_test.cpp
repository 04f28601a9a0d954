// The port watch: one signal per burst of changes, and folders that appear
// later are watched too.
#include "app/port/port_watch.h"

#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <fstream>

#include "tests/comm/testing_temp_dir.h"

namespace quill::app::testing {
namespace {

namespace fs = std::filesystem;

QString Path(const fs::path& path) { return QString::fromStdString(path.string()); }

// Creates an entry as a device's link would come.
void Touch(const fs::path& path) { std::ofstream(path).put('x'); }

class PortWatchTest : public ::testing::Test {
protected:
    void Watch(QStringList folders) {
        watch_ = std::make_unique<PortWatch>(nullptr, [folders] { return folders; });
        QObject::connect(watch_.get(), &PortWatch::PortsMayHaveChanged, [this] { ++signals_; });
    }
    bool WaitForSignals(int count) {
        return QTest::qWaitFor([&] { return signals_ >= count; }, 10000);
    }

    comm::testing::TempDir dir_;
    std::unique_ptr<PortWatch> watch_;
    int signals_ = 0;
};

// udev adds a node and its links in several folders at once.
TEST_F(PortWatchTest, ABurstOverSeveralFoldersGivesOneSignal) {
    fs::create_directory(dir_.path() / "dev");
    fs::create_directory(dir_.path() / "by-id");
    Watch({Path(dir_.path() / "dev"), Path(dir_.path() / "by-id")});
    for (int i = 0; i < 5; ++i) {
        Touch(dir_.path() / "dev" / ("ttyUSB" + std::to_string(i)));
        Touch(dir_.path() / "by-id" / ("usb-adapter-" + std::to_string(i)));
    }
    ASSERT_TRUE(WaitForSignals(1));
    EXPECT_EQ(signals_, 1);
    // A change after the burst has settled is a change of its own.
    fs::remove(dir_.path() / "by-id" / "usb-adapter-0");
    ASSERT_TRUE(WaitForSignals(2));
    EXPECT_EQ(signals_, 2);
}

TEST_F(PortWatchTest, AFolderThatAppearsLaterIsWatchedFromThenOn) {
    const fs::path byId = dir_.path() / "serial" / "by-id";
    Watch({Path(dir_.path()), Path(byId)});
    fs::create_directories(byId);
    ASSERT_TRUE(WaitForSignals(1));
    Touch(byId / "usb-adapter-if00-port0");
    EXPECT_TRUE(WaitForSignals(2));
}

}  // namespace
}  // namespace quill::app::testing
