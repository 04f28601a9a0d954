// The main window.
//
// How it works: every control is a member named as on the form (Edit1,
// Button10, ...), laid out at fixed pixel positions. Each control event is
// wired to one handler (Button1Click, ComboBox3Change, ...) and every handler
// runs through Guarded(), so an exception ends that handler and is shown in
// the error box without crossing Qt's event loop. The state that outlives one
// event (PortOpen, RunningTotal, the two buffers and the captions of Button6,
// Button7 and Button13) lives here and is touched only on the window thread.
// Notices go to the message window through ShowNotice. The optional chart is
// the program's waveform variant; without one the window is 278 high. Where
// Qt's manners differ from the classic controls the window was laid out
// with, the classic ones are kept: the edits are TEdit, the lists follow the
// wheel only when focused, Enter and Esc are the plain keys, and a button
// that disables itself leaves no control focused (SetButtonEnabled).
//
// The serial port is Comm1. Its threads post what they receive to its
// notification queue; bridge_ raises those events on this thread through the
// event loop, so Comm1ReceiveData runs like any other handler; a hang-up
// request (the device gone) closes the port as Close COM does, with a
// notice. Data areas are GBK bytes: the send area is encoded before sending,
// a received block decoded for Edit5, and the sums read the GBK bytes of an
// area.
//
// The port list's tooltips are scanned off this thread by portTips_, at the
// start and whenever portWatch_ sees the device folders change, and go into
// the list when a scan ends; a drop-down shows the last ones found and never
// waits.
//
// Start applies what the command line asked (StartOptions); without options
// it is never called with anything set. record_ (--log, --trace) takes what
// the handlers saw and writes it on threads of its own; portReturn_
// (--reconnect) waits for a removed device to come back.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "app/controls/combo_box.h"
#include "app/controls/edit.h"
#include "app/controls/receive_area.h"
#include "app/controls/timer.h"
#include "app/controls/waveform_view.h"
#include "app/port/notify_bridge.h"
#include "app/port/port_return.h"
#include "app/port/port_tooltip_cache.h"
#include "app/port/port_watch.h"
#include "app/reconnect/device_identity.h"
#include "app/record/traffic_record.h"
#include "app/window/start_options.h"
#include "calc/outcome.h"
#include "comm/comm.h"

namespace quill::app {

class TForm2;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // scanPorts makes the port list's tooltips, on a thread of its own.
    TForm1(TForm2& form2, std::unique_ptr<WaveformView> chart,
           PortTooltipCache::Scan scanPorts = PortTooltips);
    ~TForm1() override;

    void ShowNotice(const QString& text, const QString& title);
    // The command line's selections; opens the port when it names one.
    void Start(const StartOptions& options);

    // Controls, in creation order.
    QLabel Label1{this}, Label2{this}, Label3{this}, Label4{this}, Label5{this}, Label6{this};
    TEdit Edit1{this}, Edit2{this}, Edit3{this};
    TComboBox ComboBox1{this}, ComboBox2{this}, ComboBox3{this}, ComboBox4{this}, ComboBox5{this};
    TEdit Edit4{this};
    TReceiveArea Edit5{this};
    QPushButton Button1{this}, Button2{this}, Button4{this}, Button5{this}, Button3{this},
        Button6{this}, Button7{this}, Button8{this}, Button9{this}, Button10{this}, Button11{this},
        Button12{this}, Button13{this};
    std::unique_ptr<WaveformView> Chart1;
    TTimer Timer1{this};
    comm::TComm Comm1;

    // State shared by the handlers.
    int32_t PortOpen = 0;
    double RunningTotal = 0.0;
    std::array<uint8_t, 2048> SendBuffer{};
    std::array<uint8_t, 2048> ReceiveBuffer{};

    // Handlers.
    void FormCreate();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void Button9Click();
    void Button10Click();
    void Button11Click();
    void Button12Click();
    void Button13Click();
    void ComboBox1Change();
    void ComboBox2Change();
    void ComboBox3Change();
    void ComboBox4Change();
    void ComboBox5Change();
    void Comm1ReceiveData(comm::TComm& Sender, const uint8_t* Buffer, uint16_t BufferLength);
    void Comm1RequestHangup(comm::TComm& Sender);
    void Timer1Timer();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    static Qt::WindowStates StatesToUndo();
    void BuildControls();
    void SetTabOrder();
    void WireHandlers();
    void RunCalculation(std::string_view sign);  // "" means the power
    void ShowOutcome(const calc::CalcOutcome& outcome);
    void SelectAllOfEdit1();
    bool CharacterMode() const;
    void ReopenWith(void (TForm1::*apply)());
    void ShowPortClosed();
    void OpenComm1();
    void RememberDevice();
    bool AwaitDevice();
    void StopAwaitingDevice();
    void DeviceBack(const QString& path);
    void StartRecord();
    void NoteOpen(const char* what, const std::string& device);
    void NoteEvent(const char* what);
    void NoteReceived(const uint8_t* bytes, size_t count);
    void NoteSent(const uint8_t* bytes, size_t count, bool refused);
    void SetButtonEnabled(QPushButton& button, bool enabled);
    void ApplyPort();
    void ApplyBaudRate();
    void SelectRate(uint32_t rate);
    std::optional<uint32_t> SelectedRate() const;
    void ApplyByteSize();
    void ApplyParity();
    void ApplyStopBits();
    void ShowPortTooltips();
    void ApplyPortTooltips();
    void SendBytes(const uint8_t* bytes, size_t count);

    TForm2& form2_;
    StartOptions start_;
    std::optional<uint32_t> extraRate_;  // a rate the list lacks, added at its end
    bool placed_ = false;
    // After Comm1: it uses Comm1, and clears Comm1's waker when it goes.
    NotifyBridge bridge_{Comm1, this};
    PortWatch portWatch_{this};
    PortTooltipCache portTips_;
    PortReturn portReturn_{portWatch_, this};
    std::optional<reconnect::DeviceIdentity> identity_;  // of the device last opened
    // Last: it goes first, so no writer outlives what its failure report posts to.
    std::unique_ptr<TrafficRecord> record_;
};

}  // namespace quill::app
