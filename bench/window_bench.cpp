// The window thread's cost per received 2048-byte block, in each program's
// window: the receive handler (display and chart recording), and the chart's
// one-call series replacement that runs at most once per frame.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <vector>

#include "app/chart/chart_waveform.h"
#include "app/sound/beep.h"
#include "app/text/hex_text.h"
#include "app/window/form1.h"
#include "app/window/form2.h"

namespace {

using quill::app::ChartWaveform;
using quill::app::TForm1;
using quill::app::TForm2;
using quill::app::WaveformView;
using quill::app::WaveVariant;

std::unique_ptr<WaveformView> MakeChart(int variant) {
    if (variant == 16) return std::make_unique<ChartWaveform>(WaveVariant::Bits16);
    if (variant == 8) return std::make_unique<ChartWaveform>(WaveVariant::Bits8);
    return nullptr;
}

std::vector<uint8_t> Block() {
    std::vector<uint8_t> block(2048);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(0x20 + i % 90);
    return block;
}

// range(0): variant (16, 8, 0 = lite); range(1): 1 = hex mode.
void ReceiveHandler(benchmark::State& state) {
    TForm2 form2;
    TForm1 form1(form2, MakeChart(static_cast<int>(state.range(0))));
    form1.Button6.setText(state.range(1) ? QStringLiteral("COM-16") : QStringLiteral("COM-10"));
    const std::vector<uint8_t> block = Block();
    for (auto _ : state) form1.Comm1ReceiveData(form1.Comm1, block.data(), 2048);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2048);
}
BENCHMARK(ReceiveHandler)->ArgsProduct({{16, 8, 0}, {0, 1}})->Unit(benchmark::kMicrosecond);

// One frame of the receive area: laying out a block's text in Edit5.
void ReceiveAreaFrame(benchmark::State& state) {
    TForm2 form2;
    TForm1 form1(form2, nullptr);
    const std::vector<uint8_t> block = Block();
    const QString text =
        state.range(0) ? quill::app::BytesToHex(block)
                       : QString::fromLatin1(reinterpret_cast<const char*>(block.data()), 2048);
    for (auto _ : state) {
        form1.Edit5.clear();
        form1.Edit5.setText(text);
    }
}
BENCHMARK(ReceiveAreaFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One frame of the chart: replacing the series with the latest block.
void ChartFrame(benchmark::State& state) {
    ChartWaveform chart(state.range(0) == 16 ? WaveVariant::Bits16 : WaveVariant::Bits8);
    const std::vector<uint8_t> block = Block();
    for (auto _ : state) {
        chart.ShowBlock(block);
        benchmark::DoNotOptimize(chart.SeriesPoints());
    }
}
BENCHMARK(ChartFrame)->Arg(16)->Arg(8)->Unit(benchmark::kMicrosecond);

// A whole frame on screen: the latest block drawn into the window's backing
// store, in the chart (range(0) = 16 or 8) or the receive area (0). Kept out
// of line so that callgrind can count it alone (--toggle-collect=*DrawFrame*).
[[gnu::noinline]] void DrawFrame(TForm1& form1, std::vector<uint8_t>& block) {
    block[0] = static_cast<uint8_t>(block[0] + 1);  // a new block each time
    if (auto* chart = dynamic_cast<ChartWaveform*>(form1.Chart1.get())) {
        chart->ShowBlock(block);
        benchmark::DoNotOptimize(chart->SeriesPoints());
    } else {
        form1.Edit5.ShowBlock(block, false);
        benchmark::DoNotOptimize(form1.Edit5.LatestText());
    }
    // The scene's change notice, then the window's update request: the paint.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void PaintedFrame(benchmark::State& state) {
    TForm2 form2;
    TForm1 form1(form2, MakeChart(static_cast<int>(state.range(0))));
    form1.show();
    QCoreApplication::processEvents();
    std::vector<uint8_t> block = Block();
    for (auto _ : state) DrawFrame(form1, block);
}
BENCHMARK(PaintedFrame)->Arg(16)->Arg(8)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    quill::app::SetBeepHook([] {});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
