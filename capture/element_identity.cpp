/*
 * Buckets recorded elements by a key built from their reads. find asks the platform's equality
 * only within one bucket and counts every question asked. add appends an index to its bucket. The
 * caller is expected to look up with find before calling add.
 */
#include "capture/element_identity.h"

#include <type_traits>

#include "platform/number_text.h"

namespace capture {

std::optional<ElementIndex> ElementIdentity::find(platform::Platform& os, const std::string& key,
                                                  const platform::Element& handle,
                                                  const std::vector<CapturedElement>& elements) {
    auto bucket = buckets_.find(key);
    if (bucket == buckets_.end()) return std::nullopt;
    // Candidates are tried in the order they were added, and the first one the platform calls
    // equal wins.
    for (ElementIndex candidate : bucket->second) {
        ++comparisons_;
        bool same = false;
        try {
            // A throwing question counts as "different", so the handle becomes a new entry rather
            // than merging two elements.
            same = os.equal(elements[candidate].handle, handle);
        } catch (...) {
            same = false;  // an unanswered question keeps the elements apart
        }
        if (same) return candidate;
    }
    return std::nullopt;
}

void ElementIdentity::add(const std::string& key, ElementIndex element) {
    buckets_[key].push_back(element);
}

namespace {

void appendValue(std::string& key, const platform::Value& value) {
    std::visit(
        [&key](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // Each kind gets its own leading letter, so the integer 1 ("i1") and the text "1"
            // ("s1") never share a key.
            if constexpr (std::is_same_v<T, std::string>) {
                key.append("s").append(v);
            } else if constexpr (std::is_same_v<T, bool>) {
                key.append(v ? "t" : "f");
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                key.append("i").append(std::to_string(v));
            } else if constexpr (std::is_same_v<T, double>) {
                key.append("d").append(numbers::shortestText(v));
            } else if constexpr (std::is_same_v<T, platform::Element>) {
                // A handle is reduced to "e" and a list to its length, so two windows that read
                // alike share a bucket, and only equal tells them apart.
                key.append("e");
            } else if constexpr (std::is_same_v<T, std::vector<platform::Element>>) {
                key.append("l").append(std::to_string(v.size()));
            } else {
                key.append("o").append(v.description);
            }
        },
        value);
}

}  // namespace

std::string identityKey(const std::vector<platform::AttributeResult>& reads) {
    std::string key;
    for (const platform::AttributeResult& read : reads) {
        key.append(std::to_string(read.code));
        // Only a successful read adds its value. A failure contributes just its code, so two
        // failures with the same code match whatever was asked.
        if (read.code == platform::kSuccess && read.value) appendValue(key, *read.value);
        // A text holding the separator can at worst share a bucket, never an identity.
        key.push_back('\x1f');
    }
    return key;
}

}  // namespace capture
