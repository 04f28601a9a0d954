// The whole window under a flood: the real form, its TComm on a pty and Qt's
// event loop (offscreen), in each program's variant and both display modes,
// beside a raw read loop in the same run. Also how late a queued click-sized
// event runs while the flood goes on. Prints Markdown rows.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/beep.h"
#include "app/chart_waveform.h"
#include "app/error_report.h"
#include "app/form1.h"
#include "app/form2.h"
#include "bench/bench_pty.h"

namespace quill::bench {
namespace {

using app::TForm1;

std::unique_ptr<app::WaveformView> Chart(int variant) {
    if (variant == 0) return nullptr;
    return std::make_unique<app::ChartWaveform>(variant == 16 ? app::WaveVariant::Bits16
                                                              : app::WaveVariant::Bits8);
}

struct Result {
    double rate = 0;
    uint64_t errors = 0;
    double worstEventLateMs = 0;
};

Result Flood(int variant, bool hex, Seconds duration) {
    Pty pty = MakePty();
    QTemporaryDir ports;
    std::filesystem::create_symlink(pty.path, ports.filePath("COM1").toStdString());
    qputenv("QUILLMONT_PORTS", ports.path().toLocal8Bit());
    app::TForm2 form2;
    TForm1 form(form2, Chart(variant));
    form.show();
    form.Button10.click();
    if (hex) form.Button6.click();

    SequenceCheck check;
    auto handler = form.Comm1.OnReceiveData;
    form.Comm1.OnReceiveData = [&](comm::TComm& c, const uint8_t* data, uint16_t n) {
        check.Take(data, n);
        handler(c, data, n);
    };
    // A probe every 100 ms stands in for a click: how late does it run?
    double worst = 0;
    QElapsedTimer probeClock;
    QTimer probe;
    probe.setInterval(100);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (probeClock.isValid()) worst = std::max(worst, probeClock.elapsed() - 100.0);
        probeClock.restart();
    });
    probe.start();

    Flooder flood(pty.master.get());
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < duration.count() * 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const double seconds = clock.elapsed() / 1000.0;
    form.Button11.click();
    return {check.bytes / seconds, check.errors, worst};
}

}  // namespace
}  // namespace quill::bench

int main(int argc, char** argv) {
    using namespace quill::bench;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    quill::app::SetBeepHook([] {});
    quill::app::SetErrorReportHook([](const QString& text) {
        std::fprintf(stderr, "error box: %s\n", qPrintable(text));
    });
    const Seconds run(3);
    const double raw = RawReadRate(run);
    std::printf("| program | mode | received | of raw loop (%.1f MB/s) | sequence errors | worst event lateness |\n|---|---|---|---|---|---|\n",
                raw / 1e6);
    for (int variant : {16, 8, 0}) {
        for (bool hex : {false, true}) {
            const Result r = Flood(variant, hex, run);
            std::printf("| quillmont%s | %s | %.2f MB/s (%.0f blocks/s) | %.1f%% | %llu | %.0f ms |\n",
                        variant == 16 ? "16" : variant == 8 ? "8" : "lite", hex ? "hex" : "characters",
                        r.rate / 1e6, r.rate / 2048, 100 * r.rate / raw,
                        static_cast<unsigned long long>(r.errors), r.worstEventLateMs);
        }
    }
    return 0;
}
