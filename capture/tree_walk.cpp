#include "capture/tree_walk.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace capture {

void TreeWalk::walkApplication(const platform::Element& application) {
    const Branch branches[] = {{"AXMenuBar", std::max(limits_.depth, limits_.menuLevels)},
                               {"AXWindows", limits_.depth}};
    enter(application, 0, limits_.depth, branches);
}

std::optional<ElementIndex> TreeWalk::visit(const platform::Element& handle, int level, int limit) {
    const Branch children[] = {{"AXChildren", limit}};
    return enter(handle, level, limit, children);
}

std::optional<ElementIndex> TreeWalk::enter(const platform::Element& handle, int level, int limit,
                                            std::span<const Branch> branches) {
    if (level > limit) return std::nullopt;
    std::vector<platform::AttributeResult> reads;
    reads.reserve(kRecordedAttributes.size());
    for (std::string_view attribute : kRecordedAttributes) reads.push_back(reader_.read(handle, attribute));

    const std::string key = identityKey(reads);
    if (std::optional<ElementIndex> known = identity_.find(os_, key, handle, elements_)) return known;
    const ElementIndex index = elements_.size();
    elements_.push_back({handle, {}});
    identity_.add(key, index);

    // Built aside: the descent below adds to the table.
    std::vector<RecordedAttribute> attributes;
    for (std::size_t i = 0; i < reads.size(); ++i) {
        if (reads[i].code == platform::kAttributeUnsupported) continue;
        attributes.push_back({std::string(kRecordedAttributes[i]),
                              record(std::move(reads[i]), level, limit), false});
    }
    for (const Branch& branch : branches) {
        if (level >= branch.limit) continue;
        platform::AttributeResult read = reader_.read(handle, branch.attribute);
        if (read.code == platform::kAttributeUnsupported) continue;
        attributes.push_back({std::string(branch.attribute),
                              record(std::move(read), level, branch.limit), true});
    }
    elements_[index].attributes = std::move(attributes);
    return index;
}

RecordedValue TreeWalk::record(platform::AttributeResult read, int level, int limit) {
    if (read.code != platform::kSuccess) return ReadFailure{read.code};
    if (!read.value) return NoValue{};
    return std::visit(
        [&](auto& v) -> RecordedValue {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, platform::Element>) {
                if (!v) return NoValue{};
                std::optional<ElementIndex> index = visit(v, level + 1, limit);
                if (!index) return platform::OtherValue{std::string(kBeyondTheDepth)};
                return ElementLink{*index};
            } else if constexpr (std::is_same_v<T, std::vector<platform::Element>>) {
                if (level + 1 > limit && !v.empty())
                    return platform::OtherValue{std::string(kBeyondTheDepth)};
                ElementLinks links;
                links.reserve(v.size());
                // A null item has no form in a world file; it is left out.
                for (const platform::Element& item : v) {
                    if (!item) continue;
                    if (std::optional<ElementIndex> index = visit(item, level + 1, limit))
                        links.push_back({*index});
                }
                return links;
            } else {
                return std::move(v);
            }
        },
        *read.value);
}

}  // namespace capture
