// One window as sync-helper judges it: new or not, blocking or not and why.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "element_index.h"
#include "run.h"
#include "windows.h"

namespace explain {

struct WindowVerdict {
    Element window;
    std::string role;
    std::string subrole;
    std::string title;
    bool isNew = false;
    Blocking blocking;
};

WindowVerdict judgeWindow(Run& run, const Element& window);
// The same with newness already known, from an index of `run.before`.
WindowVerdict judgeWindow(Run& run, const Element& window, bool isNew);

// The verdicts on the windows open at one moment, in the window list's
// order, each found by its window without going through the list. A verdict
// is shared, not copied, by the moments that keep it.
class Verdicts {
public:
    using Kept = std::shared_ptr<const WindowVerdict>;

    // The verdicts as a list of WindowVerdict.
    class List {
    public:
        class Iterator {
        public:
            explicit Iterator(std::vector<Kept>::const_iterator at) : at_(at) {}
            const WindowVerdict& operator*() const { return **at_; }
            Iterator& operator++() {
                ++at_;
                return *this;
            }
            bool operator!=(const Iterator& other) const { return at_ != other.at_; }

        private:
            std::vector<Kept>::const_iterator at_;
        };

        explicit List(const std::vector<Kept>& items) : items_(items) {}
        Iterator begin() const { return Iterator(items_.begin()); }
        Iterator end() const { return Iterator(items_.end()); }
        bool empty() const { return items_.empty(); }

    private:
        const std::vector<Kept>& items_;
    };

    explicit Verdicts(platform::sim::SimDesktop& desktop)
        : index_(elementMap<std::size_t>(desktop)) {}

    void add(WindowVerdict verdict) { add(std::make_shared<const WindowVerdict>(std::move(verdict))); }
    void add(Kept verdict);
    List list() const { return List(list_); }
    // The first verdict on this window; null when it is not open.
    const WindowVerdict* find(const Element& window) const;

private:
    std::vector<Kept> list_;
    ElementMap<std::size_t> index_;
};

// `AXWindow/AXDialog "Synchronize Clips"`, or `untitled AXWindow/AXDialog`.
std::string windowName(const WindowVerdict& verdict);

// "blocking: ..." or "not blocking: ...", naming the test and what it read.
std::string blockingReason(const Blocking& blocking);

}  // namespace explain
