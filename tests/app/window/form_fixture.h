// Both windows of one program, with the beep and the error box captured.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <QTest>
#include <memory>

#include "app/chart/chart_waveform.h"
#include "app/errors/error_report.h"
#include "app/sound/beep.h"
#include "app/window/form1.h"
#include "app/window/form2.h"

namespace quill::app::testing {

// Tests derive from this to get both windows built, shown and active, with every beep counted in
// beeps and every error report collected in errors.
class FormFixture : public ::testing::Test {
protected:
    // The hooks go in before the windows exist, so beeps and reports made while they are built are
    // counted too. form2 comes first because form1's constructor takes it by reference, and form1
    // must be exposed and active before key clicks and focus checks can reach it.
    void SetUp() override {
        SetBeepHook([this] { ++beeps; });
        SetErrorReportHook([this](const QString& text) { errors << text; });
        form2 = std::make_unique<TForm2>();
        form1 = std::make_unique<TForm1>(*form2, MakeChart(), ScanPorts());
        form1->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form1.get()));
        form1->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form1.get()));
    }
    // form1 goes before form2, since it holds a reference to form2. The hooks are cleared last
    // because their lambdas capture this and must not outlive the fixture.
    void TearDown() override {
        form1.reset();
        form2.reset();
        SetBeepHook(nullptr);
        SetErrorReportHook(nullptr);
    }
    // Virtual so a derived fixture can give other windows; the default chart is the 16-bit
    // waveform.
    virtual std::unique_ptr<WaveformView> MakeChart() {
        return std::make_unique<ChartWaveform>(WaveVariant::Bits16);
    }
    // What makes the port list's tooltips, on the window's scanning thread.
    virtual PortTooltipCache::Scan ScanPorts() { return PortTooltips; }

    void Click(QPushButton& button) { QTest::mouseClick(&button, Qt::LeftButton); }
    void Type(QWidget& widget, const QString& text) { QTest::keyClicks(&widget, text); }
    QString NoticeText() const { return form2->Label1.text(); }
    QString NoticeTitle() const { return form2->windowTitle(); }

    // Tests compare exact counts, and a test may reset it between steps.
    int beeps = 0;
    QStringList errors;
    std::unique_ptr<TForm2> form2;
    std::unique_ptr<TForm1> form1;
};

}  // namespace quill::app::testing
