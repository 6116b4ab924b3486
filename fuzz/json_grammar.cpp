/*
 * Walks the text once, with a cursor and a stack of open containers in place of recursion. The
 * main loop alternates between two states: first a value is due, then a value has ended, and
 * commas or closing brackets decide what is due next. Object members read their key and colon
 * through member() before their value. Small helpers match scalars, strings and numbers, advance
 * the cursor, and return false at the first byte that breaks the grammar.
 */
#include "json_grammar.h"

#include <cstddef>
#include <vector>

namespace fuzz {

namespace {

// Iterative, so that deep nesting cannot exhaust the checker's own stack.
class Checker {
public:
    explicit Checker(std::string_view text) : s_(text) {}

    bool text() {
        if (s_.substr(0, 3) == "\xEF\xBB\xBF") i_ = 3;
        std::vector<char> open;  // '{' or '[' for each container entered
        for (;;) {
            // A value is due.
            space();
            if (at('{')) {
                ++i_;
                space();
                if (at('}')) {
                    ++i_;
                } else {
                    open.push_back('{');
                    if (!member()) return false;
                    // After '{', the first key and colon are read here, so the loop's next pass
                    // sees the member's value as due. After '[', the element itself is that value.
                    continue;
                }
            } else if (at('[')) {
                ++i_;
                space();
                if (at(']')) {
                    ++i_;
                } else {
                    open.push_back('[');
                    continue;
                }
            } else if (!scalar()) {
                return false;
            }
            // A value ended: close what it ends, or go on to the next one.
            for (;;) {
                space();
                // Once every container is closed, anything but the end of the text fails, such as
                // a second value after the first.
                if (open.empty()) return i_ == s_.size();
                if (at(',')) {
                    ++i_;
                    // A comma in an object must be followed by a key. The value then comes from
                    // the outer loop, so a trailing comma as in [1,] fails there, because ']' is
                    // no value.
                    if (open.back() == '{' && !member()) return false;
                    break;
                }
                // Anything else must be the closer of the innermost container, so [1} fails here.
                if (!at(open.back() == '{' ? '}' : ']')) return false;
                ++i_;
                open.pop_back();
            }
        }
    }

private:
    bool at(char c) const { return i_ < s_.size() && s_[i_] == c; }
    bool digit() const { return i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9'; }

    void space() {
        while (at(' ') || at('\t') || at('\n') || at('\r')) ++i_;
    }

    // A key and its colon; the value follows.
    bool member() {
        space();
        if (!at('"') || !string()) return false;
        space();
        if (!at(':')) return false;
        ++i_;
        return true;
    }

    bool scalar() {
        if (at('"')) return string();
        if (at('-') || digit()) return number();
        for (std::string_view word : {"true", "false", "null"}) {
            if (s_.substr(i_, word.size()) == word) {
                i_ += word.size();
                return true;
            }
        }
        return false;
    }

    bool digits() {
        std::size_t start = i_;
        while (digit()) ++i_;
        return i_ > start;
    }

    bool number() {
        if (at('-')) ++i_;
        // A leading 0 stands alone, so in 01 the 1 is left over and fails in the after-value
        // check.
        if (at('0')) {
            ++i_;
        } else if (!digits()) {
            return false;
        }
        if (at('.')) {
            ++i_;
            if (!digits()) return false;
        }
        if (at('e') || at('E')) {
            ++i_;
            if (at('+') || at('-')) ++i_;
            if (!digits()) return false;
        }
        return true;
    }

    bool hex() {
        if (i_ >= s_.size()) return false;
        char c = s_[i_++];
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    bool string() {
        ++i_;  // the opening quote
        while (i_ < s_.size()) {
            const auto c = static_cast<unsigned char>(s_[i_]);
            if (c == '"') {
                ++i_;
                return true;
            }
            // Raw control characters must be escaped.
            if (c < 0x20) return false;
            if (c == '\\') {
                ++i_;
                if (i_ >= s_.size()) return false;
                const char e = s_[i_++];
                if (e == 'u') {
                    if (!hex() || !hex() || !hex() || !hex()) return false;
                } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                    return false;
                }
            } else if (c < 0x80) {
                ++i_;
            } else if (!utf8()) {
                return false;
            }
        }
        return false;
    }

    // One well-formed UTF-8 sequence of two bytes or more (Unicode table 3-7).
    bool utf8() {
        const auto c = static_cast<unsigned char>(s_[i_++]);
        int more;
        unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
        // Lead bytes C0, C1 and F5 to FF, and stray continuation bytes, take the else branch. The
        // narrowed second-byte ranges exclude overlong forms after E0 and F0, surrogates after ED,
        // and code points past U+10FFFF after F4.
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        for (int k = 0; k < more; ++k) {
            if (i_ >= s_.size()) return false;
            const auto b = static_cast<unsigned char>(s_[i_++]);
            // Only the first continuation byte has the narrowed range; later ones may be any byte
            // from 80 to BF.
            if (b < (k == 0 ? low : 0x80) || b > (k == 0 ? high : 0xBF)) return false;
        }
        return true;
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

}  // namespace

bool isJsonText(std::string_view text) { return Checker(text).text(); }

}  // namespace fuzz
