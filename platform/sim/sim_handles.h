// The simulation's element handles and key events behind the platform types.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "platform/sim/sim_world.h"

namespace platform::sim {

// A handle names one element in one life. The application element of a pid
// that is not running names no node; every request on it fails.
class SimElement final : public ElementRef {
public:
    SimElement(const World* owner, NodeIndex node, std::uint32_t life, AppIndex app,
               std::int32_t pid)
        : owner(owner), node(node), life(life), app(app), pid(pid) {}

    const World* owner;  // handles of another desktop are not ours to answer
    NodeIndex node;      // kNoNode for a pid that is not running
    std::uint32_t life;
    AppIndex app;        // the application it was read from (kNoApp: none)
    std::int32_t pid;
};

class SimKeyEvent final : public KeyEvent {
public:
    SimKeyEvent(std::uint16_t code, bool down) : code(code), down(down) {}

    std::uint16_t code;
    bool down;
    std::uint64_t flags = 0;
};

}  // namespace platform::sim
