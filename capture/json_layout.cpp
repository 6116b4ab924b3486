#include "capture/json_layout.h"

#include "platform/json_line_safe.h"

namespace capture {

namespace {

using json = nlohmann::ordered_json;

// A world file is read line by line by people and tools alike: no text in it
// may carry a character that some reader takes for a line break.
std::string scalar(const json& value) {
    return json_text::escapeLineBreakers(
        value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Appends the value on one line, with a space after each colon and comma.
// Gives up (false) once the text passes `limit`, so that a large subtree is
// not spelled out at every level above it.
bool oneLine(const json& value, std::string& out, std::size_t limit) {
    if (value.is_object() || value.is_array()) {
        out += value.is_object() ? "{" : "[";
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (it != value.begin()) out += ", ";
            if (value.is_object()) out += scalar(json(it.key())) + ": ";
            if (out.size() > limit || !oneLine(*it, out, limit)) return false;
        }
        out += value.is_object() ? "}" : "]";
    } else {
        out += scalar(value);
    }
    return out.size() <= limit;
}

// Writes the value starting at `column` of a line indented by `indent`.
void write(const json& value, std::size_t indent, std::size_t column, std::size_t width,
           std::string& out) {
    std::string line;
    const bool container = value.is_object() || value.is_array();
    const std::size_t room = width > column ? width - column : 0;
    if (oneLine(value, line, container && !value.empty() ? room : std::string::npos)) {
        out += line;
        return;
    }
    const std::size_t inner = indent + 2;
    out += value.is_object() ? "{\n" : "[\n";
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (it != value.begin()) out += ",\n";
        std::string lead(inner, ' ');
        if (value.is_object()) lead += scalar(json(it.key())) + ": ";
        out += lead;
        write(*it, inner, lead.size(), width, out);
    }
    out += "\n" + std::string(indent, ' ') + (value.is_object() ? "}" : "]");
}

}  // namespace

std::string layOut(const json& value, std::size_t width) {
    std::string out;
    write(value, 0, 0, width, out);
    return out;
}

}  // namespace capture
