// --log and --trace: what the handlers hand the traffic record. The record
// writes on threads of its own; a file it cannot write is reported here,
// once, in the message window.
#include <QMetaObject>

#include "app/window/form1.h"

namespace quill::app {
namespace {

// "115200 8N1", as a bench user writes a line's settings.
std::string LineText(const comm::TComm& comm) {
    static constexpr char kParity[] = {'N', 'O', 'E', 'M', 'S'};
    static constexpr const char* kStop[] = {"1", "1.5", "2"};
    const char parity = comm.ParityCheck() ? kParity[static_cast<int>(comm.Parity())] : 'N';
    return std::to_string(comm.BaudRate()) + ' ' +
           std::to_string(5 + static_cast<int>(comm.ByteSize())) + parity +
           kStop[static_cast<int>(comm.StopBits())];
}

}  // namespace

void TForm1::StartRecord() {
    if (start_.logFile.empty() && start_.traceFile.empty()) return;
    // Called on a writer's thread: it only posts.
    auto failed = [this](const std::string& path, const std::string& error) {
        const QString text =
            QStringLiteral("记录文件写入失败：%1（%2）")
                .arg(QString::fromLocal8Bit(path.c_str()), QString::fromLocal8Bit(error.c_str()));
        QMetaObject::invokeMethod(
            this, [this, text] { ShowNotice(text, QStringLiteral("错误！")); },
            Qt::QueuedConnection);
    };
    try {
        record_ =
            std::make_unique<TrafficRecord>(RecordFiles{start_.logFile, start_.traceFile}, failed);
    } catch (const RecordOpenError& error) {
        // The command line opened it a moment ago; it went since.
        ShowNotice(QStringLiteral("记录文件无法打开：%1").arg(QString::fromLocal8Bit(error.what())),
                   QStringLiteral("错误！"));
        return;
    }
    if (start_.traceFile.empty()) return;
    Comm1.OnReceiveError = [this](comm::TComm&, uint32_t errors) {
        record_->LineEvents(errors, 0);
    };
    Comm1.OnModemStateChange = [this](comm::TComm&, uint32_t modem) {
        record_->LineEvents(0, modem);
    };
}

void TForm1::NoteOpen(const char* what, const std::string& device) {
    if (!record_) return;
    record_->Event(std::string(what) + ' ' + ComboBox1.currentText().toStdString() + ' ' + device +
                   ' ' + LineText(Comm1));
}

void TForm1::NoteEvent(const char* what) {
    if (record_) record_->Event(what);
}

void TForm1::NoteReceived(const uint8_t* bytes, size_t count) {
    if (record_) record_->Received(bytes, count);
}

void TForm1::NoteSent(const uint8_t* bytes, size_t count, bool refused) {
    if (!record_) return;
    if (count > 0) record_->Sent(bytes, count);
    if (refused) record_->Event("send failed");
}

}  // namespace quill::app
