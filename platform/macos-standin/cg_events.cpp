// Quartz keyboard events of the stand-in: made, flagged and posted through
// the simulated desktop, whose trace records what was posted and whose world
// says whether this process may post them.
#include "platform/macos-standin/objects.h"
#include "platform/macos-standin/system.h"

namespace {

__CGEvent& event(CGEventRef ref, const char* function) {
    return const_cast<__CGEvent&>(standin::as<__CGEvent>(ref, standin::kEventType, function));
}

}  // namespace

extern "C" {

CGEventRef CGEventCreateKeyboardEvent(CGEventSourceRef, CGKeyCode virtualKey, bool keyDown) {
    std::unique_ptr<platform::KeyEvent> key = standin::desktop().createKeyboardEvent(virtualKey, keyDown);
    if (!key) return nullptr;
    return standin::created(std::make_unique<__CGEvent>(std::move(key)));
}

void CGEventSetFlags(CGEventRef ref, CGEventFlags flags) {
    standin::desktop().setFlags(*event(ref, "CGEventSetFlags").event, flags);
}

void CGEventPostToPid(pid_t pid, CGEventRef ref) {
    standin::desktop().postToPid(pid, *event(ref, "CGEventPostToPid").event);
}

bool CGPreflightPostEventAccess(void) { return standin::desktop().mayPostEvents(); }

}  // extern "C"
