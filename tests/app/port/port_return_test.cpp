// The wait for a removed device: a ports directory entry on a pty taken
// away and made again, told by the port watch alone.
#include "app/port/port_return.h"

#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "tests/comm/testing_pty_line.h"
#include "tests/comm/testing_temp_dir.h"

namespace quill::app::testing {
namespace {

namespace fs = std::filesystem;
using comm::testing::ScopedEnv;

struct ReturnCase {
    const char* what;
    bool cancel;     // cancelled while the device is away
    bool leadsAway;  // the entry comes back leading to nothing
    int backs;       // DeviceBack signals once the entry is back
    int backsLater;  // ... and after one more change
};

fs::path MadeDir(const fs::path& path) {
    fs::create_directory(path);
    return path;
}

void PrintTo(const ReturnCase& c, std::ostream* os) { *os << c.what; }

class PortReturnTest : public ::testing::TestWithParam<ReturnCase> {
protected:
    PortReturnTest() {
        fs::create_symlink(pty_.SlavePath(), entry_);
        QObject::connect(&back_, &PortReturn::DeviceBack, [this](const QString& path) {
            ++backs_;
            path_ = path.toStdString();
        });
        // After the PortReturn's own connection: it has looked by then.
        QObject::connect(&watch_, &PortWatch::PortsMayHaveChanged, [this] { ++changes_; });
    }
    // Makes a change and waits until the watch has told of it.
    template <typename F>
    void Change(F change) {
        const int before = changes_;
        change();
        ASSERT_TRUE(QTest::qWaitFor([&] { return changes_ > before; }, 10000));
    }

    comm::testing::TempDir dir_;
    // Made before the watch, which watches only folders that are there.
    const fs::path ports_ = MadeDir(dir_.path() / "ports");
    const fs::path entry_ = ports_ / "COM7";
    const ScopedEnv env_{"QUILLMONT_PORTS", ports_.string()};
    comm::testing::PtyLine pty_;
    PortWatch watch_{nullptr, [this] { return QStringList{QString::fromStdString(ports_)}; }};
    PortReturn back_{watch_};
    int changes_ = 0;
    int backs_ = 0;
    std::string path_;
};

TEST_P(PortReturnTest, SaysWhereTheDeviceIsOnceItsEntryLeadsToItAgain) {
    const ReturnCase& c = GetParam();
    const std::optional<reconnect::DeviceIdentity> identity = reconnect::TakeIdentity("COM7");
    ASSERT_TRUE(identity);
    ASSERT_EQ(identity->kind, reconnect::DeviceIdentity::Kind::Entry);
    back_.Arm(*identity);
    Change([&] { fs::remove(entry_); });
    EXPECT_EQ(backs_, 0) << "the device is away";
    if (c.cancel) back_.Cancel();
    Change([&] {
        fs::create_symlink(c.leadsAway ? (dir_.path() / "gone").string() : pty_.SlavePath(),
                           entry_);
    });
    EXPECT_EQ(backs_, c.backs);
    EXPECT_EQ(path_, c.backs > 0 ? pty_.SlavePath() : "");
    // Armed until cancelled: a failed reopen is tried again at the next change.
    Change([&] { std::ofstream(ports_ / "notes").put('x'); });
    EXPECT_EQ(backs_, c.backsLater);
    EXPECT_EQ(back_.Armed(), !c.cancel);
}

INSTANTIATE_TEST_SUITE_P(Entries, PortReturnTest,
                         ::testing::Values(ReturnCase{"Back", false, false, 1, 2},
                                           ReturnCase{"Cancelled", true, false, 0, 0},
                                           ReturnCase{"LeadingToNothing", false, true, 0, 0}),
                         [](const auto& row) { return std::string(row.param.what); });

}  // namespace
}  // namespace quill::app::testing
