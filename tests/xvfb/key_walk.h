// Drives the windows of a running program by real keys while its modal loops run: each step
// waits for its window, types its strokes into it (tests/xvfb/x_keys.h), then waits for its
// check. A step that does not come true within its deadline ends the walk and rejects every
// modal dialog, so a test never hangs on a dialog that did not close.
#pragma once

#include "tests/xvfb/x_keys.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace mvtest {

class KeyWalk {
public:
    using Finder = std::function<QWidget*()>;
    using Check = std::function<bool()>;

    static constexpr int kStepDeadlineMs = 10000;

    // The modal dialog in front, if any.
    static QWidget* Modal() { return QApplication::activeModalWidget(); }

    // Waits for `window`, types `strokes` into it, then waits until `done` holds (no check:
    // the next step follows at once). `name` labels a failure.
    KeyWalk& Step(std::string name, Finder window, std::vector<XStroke> strokes,
                  Check done = {}) {
        steps_.push_back({std::move(name), std::move(window), std::move(strokes), std::move(done)});
        return *this;
    }
    // Only checks, in the window of the previous step.
    KeyWalk& Expect(std::string name, Check done) {
        return Step(std::move(name), {}, {}, std::move(done));
    }

    // Starts the walk on the event loop; the caller then runs the program's modal call.
    void Start() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Tick(); });
        stepStart_ = std::chrono::steady_clock::now();
        timer_.start();
    }

    // Lets the loop run until the walk is over: after the program's modal call, or alone for
    // windows without one. True when every step came true.
    bool Run() {
        if (!timer_.isActive() && index_ == 0) Start();
        while (timer_.isActive()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return Passed();
    }

    bool Passed() const { return index_ == steps_.size() && failure_.empty(); }
    const std::string& Failure() const { return failure_; }

private:
    struct Entry {
        std::string name;
        Finder window;
        std::vector<XStroke> strokes;
        Check done;
    };

    void Tick() {
        if (index_ >= steps_.size()) {
            timer_.stop();
            return;
        }
        Entry& step = steps_[index_];
        if (!typed_) {
            QWidget* w = step.window ? step.window() : nullptr;
            if (step.window && (w == nullptr || !w->isVisible())) {
                return Overdue(step.name + ": no window");
            }
            if (w != nullptr && !step.strokes.empty()) {
                if (!TypeXStrokes(static_cast<std::uint32_t>(w->winId()), step.strokes)) {
                    return Overdue(step.name + ": keys not typed");
                }
            }
            typed_ = true;
        }
        if (step.done && !step.done()) {
            return Overdue(step.name);
        }
        ++index_;
        typed_ = false;
        stepStart_ = std::chrono::steady_clock::now();
    }

    void Overdue(const std::string& what) {
        if (std::chrono::steady_clock::now() - stepStart_ <
            std::chrono::milliseconds(kStepDeadlineMs)) {
            return;
        }
        failure_ = what;
        timer_.stop();
        // Nothing waits for a dialog that stays: every modal one is closed.
        for (int i = 0; i < 10; ++i) {
            auto* d = qobject_cast<QDialog*>(Modal());
            if (d == nullptr) break;
            d->done(QDialog::Rejected);
        }
    }

    std::vector<Entry> steps_;
    std::size_t index_ = 0;
    bool typed_ = false;
    std::string failure_;
    std::chrono::steady_clock::time_point stepStart_;
    QTimer timer_;
};

// A stroke of one key with the modifiers held.
inline XStroke Key(std::uint32_t keysym, std::vector<std::uint32_t> held = {}) {
    return XStroke{keysym, std::move(held)};
}

// Plain text as strokes.
inline std::vector<XStroke> Text(const std::string& text) {
    std::vector<XStroke> out;
    for (char c : text) out.push_back(Key(static_cast<unsigned char>(c)));
    return out;
}

// Strokes joined.
inline std::vector<XStroke> Keys(std::initializer_list<std::vector<XStroke>> parts) {
    std::vector<XStroke> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace mvtest
