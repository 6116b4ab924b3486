// The macOS backend's element handles and key events behind the platform types.
#pragma once

#include <ApplicationServices/ApplicationServices.h>

#include "platform/macos/cf_ref.h"
#include "platform/platform.h"

namespace platform::macos {

// Holds its own reference to the accessibility element.
class MacElement final : public ElementRef {
public:
    explicit MacElement(CFRef<AXUIElementRef> ref) : ref_(std::move(ref)) {}
    AXUIElementRef get() const { return ref_.get(); }

private:
    CFRef<AXUIElementRef> ref_;
};

class MacKeyEvent final : public KeyEvent {
public:
    explicit MacKeyEvent(CFRef<CGEventRef> ref) : ref_(std::move(ref)) {}
    CGEventRef get() const { return ref_.get(); }

private:
    CFRef<CGEventRef> ref_;
};

// The system's reference behind a handle, or null for a null handle or one
// of another backend.
inline AXUIElementRef axElement(const Element& element) {
    const auto* mine = dynamic_cast<const MacElement*>(element.get());
    return mine != nullptr ? mine->get() : nullptr;
}

}  // namespace platform::macos
