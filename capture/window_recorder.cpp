#include "capture/window_recorder.h"

#include <cmath>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "capture/attribute_reader.h"
#include "capture/element_identity.h"
#include "capture/one_window_view.h"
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

class Recorder {
public:
    Recorder(platform::Platform& os, const WalkLimits& limits, Recording& recording)
        : os_(os), view_(os), reader_(view_), limits_(limits), recording_(recording) {
        const std::vector<CapturedElement>& elements = recording.initial.elements;
        application_ = elements.at(0).handle;
        for (const RecordedAttribute& attribute : elements[0].attributes) {
            const auto* windows = std::get_if<ElementLinks>(&attribute.value);
            if (attribute.name != "AXWindows" || windows == nullptr) continue;
            for (ElementLink link : *windows) {
                open_.push_back({elements[link.element].handle, recording.windows.size(),
                                 recordedLook(elements[link.element])});
                recording.windows.push_back({link.element, 0, std::nullopt});
            }
        }
    }

    RecordingEnd run(long long start, int seconds, const std::function<bool()>& stopRequested) {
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
            if (stopRequested()) return RecordingEnd::Interrupted;
            poll(static_cast<double>(sinceStart(start)) / 1e6);
            if (reader_.unasked() > 0) return RecordingEnd::Unanswered;
            due += period;
        }
    }

    // Reads that reached the platform.
    std::uint64_t reads() const { return view_.reads(); }

private:
    struct OpenWindow {
        Element handle;
        std::size_t window;  // in Recording::windows
        std::string look;
    };
    struct Sighting {
        Element handle;
        std::string look;
        bool inFront;  // listed before every window already open
    };

    long long sinceStart(long long start) {
        return microseconds(guarded(0.0, [&] { return os_.now(); })) - start;
    }

    void poll(double at) {
        ++recording_.polls;
        const platform::AttributeResult list = reader_.read(application_, "AXWindows");
        const auto* handles = list.code == platform::kSuccess && list.value
                                  ? std::get_if<std::vector<Element>>(&*list.value)
                                  : nullptr;
        if (handles == nullptr) return;  // nothing learnt; the next poll asks again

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
        std::vector<OpenWindow> stillOpen;
        for (std::size_t j = 0; j < open_.size(); ++j) {
            if (listed[j]) continue;
            recording_.windows[open_[j].window].closed = at;
            recording_.events.push_back({at, WindowChange::Closed, open_[j].window, {}});
        }
        for (std::size_t j : changed)
            recording_.events.push_back({at, WindowChange::Changed, open_[j].window, walk(open_[j].handle)});
        for (std::size_t j = 0; j < open_.size(); ++j) {
            if (listed[j]) stillOpen.push_back(std::move(open_[j]));
        }
        open_ = std::move(stillOpen);

        // Those in front go there last first, so that they keep their order.
        for (auto it = fresh.rbegin(); it != fresh.rend(); ++it) {
            if (it->inFront) opened(at, *it);
        }
        for (const Sighting& sighting : fresh) {
            if (!sighting.inFront) opened(at, sighting);
        }
    }

    static bool anyListed(const std::vector<bool>& listed) {
        for (bool l : listed) {
            if (l) return true;
        }
        return false;
    }

    void opened(double at, const Sighting& sighting) {
        const std::size_t window = recording_.windows.size();
        recording_.windows.push_back({std::nullopt, at, std::nullopt});
        recording_.events.push_back({at, sighting.inFront ? WindowChange::OpenedInFront : WindowChange::Opened,
                                     window, walk(sighting.handle)});
        open_.push_back({sighting.handle, window, sighting.look});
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

    CapturedApplication walk(const Element& window) {
        view_.show(window);
        TreeWalk walk(view_, reader_, limits_);
        walk.walkApplication(view_.application());
        CapturedApplication tree{recording_.initial.bundle, recording_.initial.pid, walk.takeElements()};
        recording_.elements += tree.elements.size() - 1;  // the stand-in is not the application's
        return tree;
    }

    platform::Platform& os_;
    OneWindowView view_;
    // Every read of the polls and walks, so that time-outs in a row count
    // across them (the stand-in's reads, answered at once, start a walk
    // afresh).
    AttributeReader reader_;
    WalkLimits limits_;
    Recording& recording_;
    Element application_;
    std::vector<OpenWindow> open_;
};

}  // namespace

RecordResult recordApplication(platform::Platform& os, const CaptureRequest& request, int seconds,
                               const std::function<bool()>& stopRequested) {
    RecordResult result;
    const long long start = microseconds(guarded(0.0, [&] { return os.now(); }));
    CaptureResult captured = captureApplication(os, request);
    result.status = captured.status;
    if (captured.status != CaptureStatus::Captured) return result;

    Recording& recording = result.recording;
    recording.initial = std::move(captured.application);
    recording.elements = captured.summary.elements;
    Recorder recorder(os, request.limits, recording);
    recording.end = captured.summary.unasked > 0 ? RecordingEnd::Unanswered
                                                 : recorder.run(start, seconds, stopRequested);
    recording.requests = captured.summary.requests + recorder.reads();
    recording.seconds =
        static_cast<double>(microseconds(guarded(0.0, [&] { return os.now(); })) - start) / 1e6;
    return result;
}

}  // namespace capture
