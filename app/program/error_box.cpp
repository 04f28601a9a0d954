#include "app/program/error_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QScopeGuard>
#include <algorithm>
#include <deque>

namespace quill::app {
namespace {

// The window thread's only: the report runs from handlers.
struct BoxQueue {
    bool showing = false;
    QString shown;
    std::deque<QString> waiting;
};

BoxQueue& Queue() {
    static BoxQueue queue;
    return queue;
}

void RunBox(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.exec();
}

// Keeps a text for after the showing box, unless it says what is already
// on the screen or in line.
void Wait(BoxQueue& queue, const QString& text) {
    if (text == queue.shown || queue.waiting.size() >= kErrorsWaiting) return;
    if (std::ranges::find(queue.waiting, text) != queue.waiting.end()) return;
    queue.waiting.push_back(text);
}

}  // namespace

void ShowErrorBox(const QString& text) {
    BoxQueue& queue = Queue();
    if (queue.showing) return Wait(queue, text);
    queue.showing = true;
    const auto done = qScopeGuard([&queue] {
        queue.showing = false;
        queue.shown.clear();
        queue.waiting.clear();
    });
    queue.shown = text;
    for (;;) {
        RunBox(queue.shown);
        if (queue.waiting.empty()) break;
        queue.shown = std::move(queue.waiting.front());
        queue.waiting.pop_front();
    }
}

}  // namespace quill::app
