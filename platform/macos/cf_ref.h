// The one owner of CoreFoundation references in the macOS backend.
//
// Whatever a Create or Copy call hands out is adopted (released exactly once,
// when the owner goes); whatever is kept from a Get call is retained first.
// Raw references never outlive the statement that produced them.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <utility>

namespace platform::macos {

template <typename Ref>
class CFRef {
public:
    CFRef() = default;
    // Takes over a reference from a Create or Copy call (null is fine).
    static CFRef adopt(Ref ref) { return CFRef(ref); }
    // Keeps a reference from a Get call, which does not transfer ownership.
    static CFRef retain(Ref ref) {
        if (ref != nullptr) CFRetain(ref);
        return CFRef(ref);
    }

    ~CFRef() { reset(); }
    CFRef(const CFRef& other) : ref_(other.ref_) {
        if (ref_ != nullptr) CFRetain(ref_);
    }
    CFRef(CFRef&& other) noexcept : ref_(std::exchange(other.ref_, nullptr)) {}
    CFRef& operator=(CFRef other) noexcept {
        std::swap(ref_, other.ref_);
        return *this;
    }

    Ref get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

    void reset() {
        if (ref_ != nullptr) CFRelease(std::exchange(ref_, nullptr));
    }

private:
    explicit CFRef(Ref ref) : ref_(ref) {}
    Ref ref_ = nullptr;
};

}  // namespace platform::macos
