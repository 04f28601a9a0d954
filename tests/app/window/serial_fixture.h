// The main window with COM1 in a private port directory leading to one end of
// a pseudo-terminal; the test plays the device on the other end.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "tests/app/window/form_fixture.h"
#include "tests/comm/testing_pty.h"
#include "tests/comm/testing_temp_dir.h"

namespace quill::app::testing {

class SerialFixture : public FormFixture {
protected:
    void SetUp() override {
        PlugIn();
        if (HasFatalFailure()) return;
        qputenv("QUILLMONT_PORTS", QByteArray::fromStdString(ports_.path().string()));
        FormFixture::SetUp();
    }
    void TearDown() override {
        FormFixture::TearDown();
        qunsetenv("QUILLMONT_PORTS");
    }

    // A new device behind COM1, as an adapter plugged in.
    void PlugIn() {
        comm::testing::OpenPtyMaster(master_, device_);
        if (HasFatalFailure()) return;
        // Holding the device end keeps the pty up between closes and reopens.
        slave_.reset(::open(device_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
        ASSERT_TRUE(slave_);
        const std::filesystem::path link = ports_.path() / "COM1";
        std::filesystem::remove(link);
        std::filesystem::create_symlink(device_, link);
    }
    // The device goes away under the open port, as an adapter pulled out.
    void Unplug() { master_.reset(); }

    void OpenCom() {
        Click(form1->Button10);
        ASSERT_EQ(form1->PortOpen, 1) << errors.join(u'|').toStdString();
    }
    // What the device end receives, up to n bytes or the deadline.
    std::string Received(size_t n) { return comm::testing::ReadMaster(master_.get(), n); }
    void DeviceSends(const std::string& bytes) { comm::testing::WriteAll(master_.get(), bytes); }
    // Pumps the event loop until the predicate holds or the deadline passes.
    template <typename Pred>
    bool WaitFor(Pred pred) {
        return QTest::qWaitFor(pred, 5000);
    }
    // The port list's tooltip of an item once it reads `expected`, else as it
    // reads at the deadline: the tooltips are scanned off the window thread.
    QString PortTooltipOnceItIs(int index, const QString& expected) {
        const auto tip = [&] {
            return form1->ComboBox1.itemData(index, Qt::ToolTipRole).toString();
        };
        (void)WaitFor([&] { return tip() == expected; });
        return tip();
    }

    comm::UniqueFd master_;
    comm::UniqueFd slave_;
    std::string device_;
    comm::testing::TempDir ports_;
};

}  // namespace quill::app::testing
