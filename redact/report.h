// What ax-redact tells the person who sends the file: what it replaced, by
// kind and count (never the names themselves), and every text it kept, so
// that they see what leaves.
#pragma once

#include <string>

#include "redact/redaction.h"

namespace redact {

// Lines ending in line feeds; the world's texts with their control
// characters escaped.
std::string reportText(const Redaction& redaction);

}  // namespace redact
