#include "capture/window_recorder.h"

#include <cmath>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "capture/attribute_reader.h"
#include "capture/element_identity.h"
#include "capture/one_window_view.h"
#include "platform/forwarding_platform.h"
#include "capture/stopping_platform.h"
#include "capture/tree_walk.h"
#include "platform/guarded.h"

namespace capture {

namespace {

using platform::Element;
using platform::guarded;

long long microseconds(double seconds) { return std::llround(seconds * 1e6); }

// A window's watched reads as one comparable text.
struct Look {
    std::string key;
    bool gone = false;        // the window closed after the list was read
    bool unanswered = false;  // a read did not complete: nothing to compare this time
};

// A watched attribute as the capture recorded it, in the form a poll reads
// it. Elements count only by their number, which is all a look compares; a
// list that the capture shortened (null items) differs, which costs one walk.
platform::AttributeResult asRead(const CapturedElement& element, std::string_view name) {
    for (const RecordedAttribute& attribute : element.attributes) {
        if (attribute.name != name) continue;
        return std::visit(
            [](const auto& v) -> platform::AttributeResult {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, NoValue>) {
                    return {platform::kSuccess, std::nullopt};
                } else if constexpr (std::is_same_v<T, ReadFailure>) {
                    return {v.code, std::nullopt};
                } else if constexpr (std::is_same_v<T, ElementLink>) {
                    return {platform::kSuccess, Element{}};
                } else if constexpr (std::is_same_v<T, ElementLinks>) {
                    return {platform::kSuccess, std::vector<Element>(v.size())};
                } else {
                    return {platform::kSuccess, platform::Value(v)};
                }
            },
            attribute.value);
    }
    return {platform::kAttributeUnsupported, std::nullopt};
}

std::string recordedLook(const CapturedElement& window) {
    std::vector<platform::AttributeResult> reads;
    for (std::string_view name : kWatchedAttributes) reads.push_back(asRead(window, name));
    return identityKey(reads);
}

// Written for a window list that answered with one element, not a list:
// that answer has no form that reads back the same without a walk of it.
constexpr std::string_view kElementNotAList = "an element, not a list";

// A number JSON cannot hold is written as its text: an answer takes that
// form at once, so that it compares equal to its replay's.
RecordedValue asReplayed(RecordedValue value) {
    if (const auto* number = std::get_if<double>(&value); number != nullptr && !std::isfinite(*number))
        return platform::OtherValue{std::to_string(*number)};
    return value;
}

// A window-list read that gave no list, as a replay is to give it back.
RecordedValue answerOf(const platform::AttributeResult& read) {
    if (read.code != platform::kSuccess) return ReadFailure{read.code};
    if (!read.value) return NoValue{};
    return std::visit(
        [](const auto& v) -> RecordedValue {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Element>) {
                if (!v) return NoValue{};
                return platform::OtherValue{std::string(kElementNotAList)};
            } else if constexpr (std::is_same_v<T, std::vector<Element>>) {
                return ElementLinks{};  // never asked: a list is read as the windows
            } else {
                return asReplayed(v);
            }
        },
        *read.value);
}

// How the capture's read of the window list answered, in the form of a
// poll's: none for a list.
std::optional<RecordedValue> answerAtTheStart(const CapturedElement& application) {
    for (const RecordedAttribute& attribute : application.attributes) {
        if (attribute.name != "AXWindows") continue;
        if (std::holds_alternative<ElementLinks>(attribute.value)) return std::nullopt;
        if (std::holds_alternative<ElementLink>(attribute.value))
            return platform::OtherValue{std::string(kElementNotAList)};
        return asReplayed(attribute.value);
    }
    return ReadFailure{platform::kAttributeUnsupported};
}

void noteFirstSight(RecordedWindow& window, const CapturedElement& element) {
    const auto text = [&](std::string_view attribute) {
        const std::string* value = recordedText(element, attribute);
        return value != nullptr ? *value : std::string();
    };
    window.role = text("AXRole");
    window.subrole = text("AXSubrole");
    window.title = text("AXTitle");
}

// Watches the capture's one read of the window list (the application
// element's "AXWindows"): whether it was asked, and whether it took the
// time-out. A capture that gave up before it did not ask it.
class WindowListWatch : public platform::ForwardingPlatform {
public:
    using platform::ForwardingPlatform::ForwardingPlatform;

    platform::AttributeResult copyAttributeValue(const Element& element, std::string_view attribute) override {
        if (attribute != "AXWindows") return inner_.copyAttributeValue(element, attribute);
        const double started = guarded(0.0, [&] { return inner_.now(); });
        platform::AttributeResult read = inner_.copyAttributeValue(element, attribute);
        asked_ = true;
        timedOut_ = read.code == platform::kCannotComplete &&
                    guarded(0.0, [&] { return inner_.now(); }) - started >= AttributeReader::kHangSeconds;
        return read;
    }

    // Whether the capture found the application busy: its window list
    // written as -25204 after a time-out, or after the capture gave up.
    bool busy(const CapturedApplication& captured) const {
        for (const RecordedAttribute& attribute : captured.elements.at(0).attributes) {
            const auto* failure = std::get_if<ReadFailure>(&attribute.value);
            if (attribute.name == "AXWindows" && failure != nullptr && failure->code == platform::kCannotComplete)
                return timedOut_ || !asked_;
        }
        return false;
    }

private:
    bool asked_ = false;
    bool timedOut_ = false;
};

class Recorder {
public:
    // `busyAtStart`: the capture's read of the window list took the time-out.
    Recorder(StoppingPlatform& os, const WalkLimits& limits, Recording& recording, bool busyAtStart)
        : os_(os), view_(os), reader_(view_), limits_(limits), recording_(recording) {
        if (busyAtStart) beginBusy(0);
        const std::vector<CapturedElement>& elements = recording.initial.elements;
        application_ = elements.at(0).handle;
        answer_ = answerAtTheStart(elements[0]);
        for (const RecordedAttribute& attribute : elements[0].attributes) {
            const auto* windows = std::get_if<ElementLinks>(&attribute.value);
            if (attribute.name != "AXWindows" || windows == nullptr) continue;
            for (ElementLink link : *windows) {
                open_.push_back({elements[link.element].handle, recording.windows.size(),
                                 recordedLook(elements[link.element]), nullptr});
                RecordedWindow window;
                window.initial = link.element;
                noteFirstSight(window, elements[link.element]);
                recording.windows.push_back(std::move(window));
            }
        }
    }

    RecordingEnd run(long long start, int seconds) {
        const long long last = static_cast<long long>(seconds) * 1'000'000;
        const long long period = static_cast<long long>(kPollMicroseconds);
        long long due = 0;
        for (;;) {
            long long elapsed = sinceStart(start);
            // A poll that ran late (a slow tree, a time-out) skips the times it missed.
            if (due < elapsed) due = (elapsed + period - 1) / period * period;
            if (due > last) return RecordingEnd::TimeUp;
            if (due > elapsed) {
                const auto pause = static_cast<std::uint64_t>(due - elapsed);
                guarded(0, [&] {
                    os_.sleepMicroseconds(pause);
                    return 0;
                });
            }
            if (os_.stopRequested()) return RecordingEnd::Interrupted;
            if (poll(static_cast<double>(sinceStart(start)) / 1e6)) return RecordingEnd::Quit;
            if (os_.stopRequested()) return RecordingEnd::Interrupted;
            due += period;
        }
    }

    // Reads that reached the platform.
    std::uint64_t reads() const { return view_.reads(); }

    // A busy stretch still going on when the recording ends at `at`.
    void endOfRecording(double at) {
        if (busy_) closeStretch(at, BusyStretch::End::RecordingEnded);
    }

private:
    using json = nlohmann::ordered_json;

    struct OpenWindow {
        Element handle;
        std::size_t window;  // in Recording::windows
        std::string look;
        json lastTree;  // below it at its last walk (treeBelow); null before its first
    };
    struct Sighting {
        Element handle;
        std::string look;
        bool inFront;  // listed before every window already open
    };

    long long sinceStart(long long start) {
        return microseconds(guarded(0.0, [&] { return os_.now(); })) - start;
    }

    // One look at the window list; true when the application has quit.
    bool poll(double at) {
        ++recording_.polls;
        reader_.askAgain();
        const platform::AttributeResult list = reader_.read(application_, "AXWindows");
        // A stop that came since the last check: nothing was asked, so
        // nothing is known of the list, not even that it failed.
        if (list.code == kNotAsked) return false;
        if (reader_.lastTimedOut()) {
            if (!busy_) beginBusy(at);
            return false;
        }
        const auto* handles = list.code == platform::kSuccess && list.value
                                  ? std::get_if<std::vector<Element>>(&*list.value)
                                  : nullptr;
        if (handles == nullptr) {
            if (list.code == platform::kInvalidElement || !processAlive()) {
                quit(at);
                return true;
            }
            answered(at, answerOf(list));
            return false;  // no windows to look at; the next poll asks again
        }
        answered(at, std::nullopt);

        std::vector<bool> listed(open_.size(), false);
        std::vector<std::size_t> changed;
        std::vector<Sighting> fresh;
        for (std::size_t i = 0; i < handles->size(); ++i) {
            const Element& handle = (*handles)[i];
            if (!handle) continue;
            const std::optional<std::size_t> known = match(handle, i, listed);
            const Look seen = look(handle);
            if (seen.gone) continue;
            if (!known) {
                // One that does not answer yet is looked at again next time.
                if (!seen.unanswered) fresh.push_back({handle, seen.key, !anyListed(listed)});
                continue;
            }
            listed[*known] = true;
            if (!seen.unanswered && seen.key != open_[*known].look) {
                open_[*known].look = seen.key;
                changed.push_back(*known);
            }
        }

        // Closings first: a replay then holds only the windows still open
        // when the new ones come.
        for (std::size_t j = 0; j < open_.size(); ++j) {
            if (listed[j]) continue;
            recording_.windows[open_[j].window].closed = at;
            recording_.events.push_back({at, Happening::Closed, open_[j].window, std::nullopt});
        }
        for (std::size_t j : changed) {
            std::optional<WalkedWindow> walked = walk(open_[j].handle, open_[j].lastTree, false, nullptr);
            if (os_.stopRequested()) return false;  // a walk cut short is not recorded
            recording_.events.push_back({at, Happening::Changed, open_[j].window, std::move(walked)});
        }
        std::vector<OpenWindow> stillOpen;
        for (std::size_t j = 0; j < open_.size(); ++j) {
            if (listed[j]) stillOpen.push_back(std::move(open_[j]));
        }
        open_ = std::move(stillOpen);

        // Those in front go there last first, so that they keep their order.
        for (auto it = fresh.rbegin(); it != fresh.rend(); ++it) {
            if (it->inFront && !opened(at, *it)) return false;
        }
        for (const Sighting& sighting : fresh) {
            if (!sighting.inFront && !opened(at, sighting)) return false;
        }
        return false;
    }

    // After a window list that could not be read: whether the application's
    // process still exists. Asked of the kernel, not of the running
    // applications: on a Mac that list is AppKit's, which this tool, never
    // running its main run loop, would go on seeing as it was at the start.
    bool processAlive() {
        return guarded(true, [&] { return os_.isProcessAlive(recording_.initial.pid); });
    }

    void beginBusy(double at) {
        busy_ = true;
        recording_.busy.push_back({at, 0, BusyStretch::End::RecordingEnded});
        recording_.events.push_back({at, Happening::BusyBegan, 0, std::nullopt});
    }

    void endBusy(double at) {
        closeStretch(at, BusyStretch::End::Answered);
        recording_.events.push_back({at, Happening::BusyEnded, 0, std::nullopt});
    }

    // The window list answered at `at`, with a list (none) or without one:
    // a busy stretch ends there, and an answer a replay would not give now
    // is noted.
    void answered(double at, std::optional<RecordedValue> answer) {
        const bool stretchEnds = busy_;
        if (busy_) endBusy(at);
        if (!stretchEnds && answer == answer_) return;
        answer_ = answer;
        recording_.events.push_back({at, Happening::ListAnswered, 0, std::nullopt, std::move(answer)});
    }

    void quit(double at) {
        if (busy_) closeStretch(at, BusyStretch::End::Quit);
        recording_.events.push_back({at, Happening::Quit, 0, std::nullopt});
    }

    // The busy stretch under way ends at `at`, as `end` says.
    void closeStretch(double at, BusyStretch::End end) {
        busy_ = false;
        recording_.busy.back().seconds = at - recording_.busy.back().began;
        recording_.busy.back().end = end;
    }

    static bool anyListed(const std::vector<bool>& listed) {
        for (bool l : listed) {
            if (l) return true;
        }
        return false;
    }

    // False when a stop cut its walk short: then it is not recorded.
    bool opened(double at, const Sighting& sighting) {
        RecordedWindow entry;
        entry.opened = at;
        json lastTree;
        std::optional<WalkedWindow> walked = walk(sighting.handle, lastTree, true, &entry);
        if (os_.stopRequested()) return false;
        const std::size_t window = recording_.windows.size();
        recording_.windows.push_back(std::move(entry));
        recording_.events.push_back({at, sighting.inFront ? Happening::OpenedInFront : Happening::Opened, window,
                                     std::move(walked)});
        open_.push_back({sighting.handle, window, sighting.look, std::move(lastTree)});
        return true;
    }

    // The open window that `handle` names, trying the one at the same place
    // in the list first: windows mostly keep their places.
    std::optional<std::size_t> match(const Element& handle, std::size_t position,
                                     const std::vector<bool>& listed) {
        auto same = [&](std::size_t j) {
            return !listed[j] && guarded(false, [&] { return os_.equal(open_[j].handle, handle); });
        };
        if (position < open_.size() && same(position)) return position;
        for (std::size_t j = 0; j < open_.size(); ++j) {
            if (j != position && same(j)) return j;
        }
        return std::nullopt;
    }

    Look look(const Element& window) {
        std::vector<platform::AttributeResult> reads;
        for (std::string_view name : kWatchedAttributes) {
            platform::AttributeResult read = reader_.read(window, name);
            if (read.code == platform::kInvalidElement) return {"", true, false};
            if (read.code == platform::kCannotComplete) return {"", false, true};
            reads.push_back(std::move(read));
        }
        return {identityKey(reads), false, false};
    }

    // Walks a window and keeps of the walk what will be written: of a walk
    // that found the tree below the window as it was at `lastTree` (the
    // window's previous walk), only the window's own attributes. The walk's
    // element table, and the handles in it, go when it is done.
    std::optional<WalkedWindow> walk(const Element& window, json& lastTree, bool opening, RecordedWindow* sight) {
        view_.show(window);
        TreeWalk walk(view_, reader_, limits_);
        walk.walkApplication(view_.application());
        const CapturedApplication tree{recording_.initial.bundle, recording_.initial.pid, walk.takeElements()};
        recording_.elements += tree.elements.size() - 1;  // the stand-in is not the application's
        if (sight != nullptr && tree.elements.size() > 1) noteFirstSight(*sight, tree.elements[1]);
        std::optional<WalkedWindow> walked = walkedWindow(tree);
        if (!walked) return walked;
        json below = treeBelow(*walked);
        if (!opening && !lastTree.is_null() && below == lastTree) {
            keepOnlyTheWindow(*walked);
        } else {
            lastTree = std::move(below);
        }
        return walked;
    }

    StoppingPlatform& os_;
    OneWindowView view_;
    // Every read of the polls and walks, so that time-outs in a row count
    // across them (the stand-in's reads, answered at once, start a walk
    // afresh); each poll asks afresh.
    AttributeReader reader_;
    WalkLimits limits_;
    Recording& recording_;
    Element application_;
    std::vector<OpenWindow> open_;
    bool busy_ = false;  // in a busy stretch: its window list last took the time-out
    // Outside a stretch, how its window list last answered: none for a list.
    std::optional<RecordedValue> answer_;
};

}  // namespace

RecordResult recordApplication(platform::Platform& os, const CaptureRequest& request, int seconds,
                               const std::function<bool()>& stopRequested) {
    RecordResult result;
    StoppingPlatform stoppable(os, stopRequested);
    WindowListWatch watched(stoppable);
    const long long start = microseconds(guarded(0.0, [&] { return os.now(); }));
    CaptureResult captured = captureApplication(watched, request);
    result.status = captured.status;
    if (captured.status != CaptureStatus::Captured) return result;

    Recording& recording = result.recording;
    recording.initial = std::move(captured.application);
    recording.elements = captured.summary.elements;
    recording.leftOut = captured.summary.leftOut;
    Recorder recorder(stoppable, request.limits, recording,
                      !stoppable.stopRequested() && watched.busy(recording.initial));
    recording.end = recorder.run(start, seconds);
    recording.requests = captured.summary.requests + recorder.reads();
    recording.seconds =
        static_cast<double>(microseconds(guarded(0.0, [&] { return os.now(); })) - start) / 1e6;
    recorder.endOfRecording(recording.seconds);
    return result;
}

}  // namespace capture
