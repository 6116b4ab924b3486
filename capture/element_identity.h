// Which recorded element a new handle names. The platform can only say
// whether two handles are equal, so handles are bucketed by what was read
// from them and compared only within their bucket: no scan over the whole
// table, while two distinct elements that read alike stay distinct. An
// element whose reads changed between two meetings is recorded twice; the
// depth limit still ends any cycle.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "capture/captured_application.h"
#include "platform/platform.h"

namespace capture {

class ElementIdentity {
public:
    // The recorded element in `key`'s bucket that the platform calls equal to
    // `handle`; none when there is none.
    std::optional<ElementIndex> find(platform::Platform& os, const std::string& key,
                                     const platform::Element& handle,
                                     const std::vector<CapturedElement>& elements);
    void add(const std::string& key, ElementIndex element);

    // Equality questions asked so far.
    std::uint64_t comparisons() const { return comparisons_; }

private:
    std::unordered_map<std::string, std::vector<ElementIndex>> buckets_;
    std::uint64_t comparisons_ = 0;
};

// The bucket key of an element: its reads, with element values reduced to
// their kind (a handle says nothing comparable by itself).
std::string identityKey(const std::vector<platform::AttributeResult>& reads);

}  // namespace capture
