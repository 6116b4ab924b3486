// Checked reads of world-file JSON: each names the JSON path of a bad value
// in its WorldError, so that a faulty world says exactly where it is wrong.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/sim/sim_clock.h"
#include "platform/sim/sim_desktop.h"

namespace platform::sim::json_checks {

// Key order is kept, so a value of another kind reads back as it was written.
using json = nlohmann::ordered_json;

// Where a value sits in the file, as a JSON path ("$.apps[1].pid"). Paths
// live on the stack of the descent and are only rendered on failure.
class Path {
public:
    Path() = default;
    Path key(std::string_view key) const { return Path(this, key, kNoIndex); }
    Path at(std::size_t index) const { return Path(this, {}, index); }

    std::string str() const {
        if (parent_ == nullptr) return "$";
        std::string out = parent_->str();
        if (index_ != kNoIndex) return out + "[" + std::to_string(index_) + "]";
        if (isIdentifier(key_)) return out + "." + std::string(key_);
        return out + "[" + json(std::string(key_)).dump() + "]";
    }

private:
    static constexpr std::size_t kNoIndex = std::numeric_limits<std::size_t>::max();
    Path(const Path* parent, std::string_view key, std::size_t index)
        : parent_(parent), key_(key), index_(index) {}

    static bool isIdentifier(std::string_view s) {
        if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
        for (char c : s) {
            bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      (c >= '0' && c <= '9') || c == '_';
            if (!ok) return false;
        }
        return true;
    }

    const Path* parent_ = nullptr;
    std::string_view key_;
    std::size_t index_ = kNoIndex;
};

[[noreturn]] inline void fail(const Path& path, const std::string& what) {
    throw WorldError(path.str() + ": " + what);
}

inline std::string jsonQuoted(std::string_view s) { return json(std::string(s)).dump(); }

inline std::int32_t int32(const json& v, const Path& path) {
    if (v.is_number_unsigned()) {
        if (v.get<std::uint64_t>() <= std::numeric_limits<std::int32_t>::max()) {
            return static_cast<std::int32_t>(v.get<std::uint64_t>());
        }
    } else if (v.is_number_integer()) {
        auto n = v.get<std::int64_t>();
        if (n >= std::numeric_limits<std::int32_t>::min() &&
            n <= std::numeric_limits<std::int32_t>::max()) {
            return static_cast<std::int32_t>(n);
        }
    }
    fail(path, "expected a 32-bit integer");
}

inline bool boolean(const json& v, const Path& path) {
    if (!v.is_boolean()) fail(path, "expected true or false");
    return v.get<bool>();
}

// Latencies and event times past this are mistakes: a run lasts minutes, and
// the clock must stay far from the end of its microsecond range.
inline constexpr double kMaxSeconds = 1'000'000;

inline std::uint64_t seconds(const json& v, const Path& path) {
    if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= kMaxSeconds)) {
        fail(path, "expected a number of seconds from 0 to 1000000");
    }
    return toMicros(v.get<double>());
}

inline const json* member(const json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

inline const json& required(const json& object, const char* key, const Path& path) {
    const json* v = member(object, key);
    if (v == nullptr) fail(path, std::string("missing ") + jsonQuoted(key));
    return *v;
}

template <std::size_t N>
void onlyKeys(const json& object, const std::array<const char*, N>& allowed,
              const Path& path, const std::string& what) {
    for (const auto& item : object.items()) {
        bool ok = false;
        for (const char* key : allowed) ok = ok || item.key() == key;
        if (!ok) fail(path.key(item.key()), "unexpected key in " + what);
    }
}

}  // namespace platform::sim::json_checks
