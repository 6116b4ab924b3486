/*
 * Walks an application's tree depth first and records each element once in the shared table
 * elements_. walkApplication starts at level 0 with the menu bar and window branches. For each
 * element, enter reads every recorded attribute through the reader and looks the result up in
 * identity_. It appends the element before descending, then fills in its attributes. record turns
 * each read into a written value, and an element value is visited one level down through visit,
 * which re-enters enter.
 */
#include "capture/tree_walk.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "capture/stopping_platform.h"

namespace capture {

namespace {

// Reads that are not written: what the element does not have, and what was
// not asked.
bool leftOut(const platform::AttributeResult& read) {
    return read.code == platform::kAttributeUnsupported || read.code == kNotAsked;
}

}  // namespace

void TreeWalk::walkApplication(const platform::Element& application) {
    // The menu branch goes to the larger of the two limits. With the defaults, 12 and 64, menus go
    // to level 64 and windows to level 12.
    const Branch branches[] = {{"AXMenuBar", std::max(limits_.depth, limits_.menuLevels)},
                               {"AXWindows", limits_.depth}};
    // true: the table gets its first element even when a stop left every read kNotAsked.
    enter(application, 0, limits_.depth, branches, true);
}

TreeWalk::Visit TreeWalk::visit(const platform::Element& handle, int level, int limit) {
    const Branch children[] = {{"AXChildren", limit}};
    return enter(handle, level, limit, children);
}

TreeWalk::Visit TreeWalk::enter(const platform::Element& handle, int level, int limit,
                                std::span<const Branch> branches, bool evenIfNotRead) {
    // Nothing is read, and the caller writes kBeyondTheDepth in its place.
    if (level > limit) return {Visit::BeyondTheDepth};
    std::vector<platform::AttributeResult> reads;
    reads.reserve(kRecordedAttributes.size());
    for (std::string_view attribute : kRecordedAttributes) reads.push_back(reader_.read(handle, attribute));

    // True only when every read was cut off by a stop.
    const bool notRead = std::all_of(reads.begin(), reads.end(), [](const auto& r) { return r.code == kNotAsked; });
    if (notRead && !evenIfNotRead) {
        // Its branches are not asked either; the reader counts them with the rest.
        for (const Branch& branch : branches)
            if (level < branch.limit) reader_.read(handle, branch.attribute);
        return {Visit::NotRead};
    }
    const std::string key = identityKey(reads);
    // A key made only of kNotAsked reads says nothing of identity, so only an element that was
    // read is matched to one already recorded.
    if (!notRead) {
        if (std::optional<ElementIndex> known = identity_.find(os_, key, handle, elements_))
            return {Visit::Recorded, *known};
    }
    // The element is added and keyed before its values are recorded. A cycle that leads back to it
    // then finds this index instead of recording it again.
    const ElementIndex index = elements_.size();
    elements_.push_back({handle, {}});
    identity_.add(key, index);

    // Built aside: the descent below adds to the table.
    std::vector<RecordedAttribute> attributes;
    for (std::size_t i = 0; i < reads.size(); ++i) {
        // Unsupported and unasked reads are not written.
        if (leftOut(reads[i])) continue;
        // nullopt, an element value of which nothing was read, drops the attribute.
        if (std::optional<RecordedValue> value = record(std::move(reads[i]), level, limit))
            attributes.push_back({std::string(kRecordedAttributes[i]), std::move(*value), false});
    }
    for (const Branch& branch : branches) {
        // At level 12 with a limit of 12 the branch is not asked, so an element at the last level
        // keeps no children.
        if (level >= branch.limit) continue;
        platform::AttributeResult read = reader_.read(handle, branch.attribute);
        if (leftOut(read)) continue;
        // The branch's own limit is passed, so the menu bar descends past the window depth.
        if (std::optional<RecordedValue> value = record(std::move(read), level, branch.limit))
            attributes.push_back({std::string(branch.attribute), std::move(*value), true});
    }
    // Written by index: the descent may have grown elements_.
    elements_[index].attributes = std::move(attributes);
    return {Visit::Recorded, index};
}

std::optional<RecordedValue> TreeWalk::record(platform::AttributeResult read, int level, int limit) {
    // The failure code is kept so that it is written.
    if (read.code != platform::kSuccess) return ReadFailure{read.code};
    if (!read.value) return NoValue{};
    return std::visit(
        [&](auto& v) -> std::optional<RecordedValue> {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, platform::Element>) {
                if (!v) return NoValue{};
                const Visit visited = visit(v, level + 1, limit);
                if (visited.kind == Visit::NotRead) return std::nullopt;
                // The linked element lay past the limit.
                if (visited.kind == Visit::BeyondTheDepth) return platform::OtherValue{std::string(kBeyondTheDepth)};
                return ElementLink{visited.index};
            } else if constexpr (std::is_same_v<T, std::vector<platform::Element>>) {
                // At level 12 with a limit of 12, a non-empty list becomes the marker text without
                // a visit. An empty list stays an empty list.
                if (level + 1 > limit && !v.empty())
                    return platform::OtherValue{std::string(kBeyondTheDepth)};
                ElementLinks links;
                links.reserve(v.size());
                // A null item has no form in a world file, nor has an element
                // of which nothing was read: both are left out.
                for (const platform::Element& item : v) {
                    if (!item) continue;
                    // Unread items are dropped, so the list can be shorter than the platform's.
                    if (const Visit visited = visit(item, level + 1, limit); visited.kind == Visit::Recorded)
                        links.push_back({visited.index});
                }
                return links;
            } else {
                // Plain values are written as read.
                return std::move(v);
            }
        },
        *read.value);
}

}  // namespace capture
