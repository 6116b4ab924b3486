#include "platform/macos/name_strings.h"

#include "platform/macos/cf_value.h"

namespace platform::macos {

CFRef<CFStringRef> NameStrings::get(std::string_view name) {
    if (auto found = kept_.find(name); found != kept_.end()) return found->second;
    CFRef<CFStringRef> made = makeString(name);
    if (made && kept_.size() < kMostKept) kept_.emplace(std::string(name), made);
    return made;
}

}  // namespace platform::macos
