// Request headers as a before-navigate handler gets them and Navigate takes them: "Name: value"
// lines, each ended by CR LF.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace browser {

using HeaderField = std::pair<std::string, std::string>;  // name, value

// The fields of `lines`, in order. Throws tk::Error naming the first line that is no header
// field: a name that is not an HTTP token, a line break or control character inside a line, or
// text after the last CR LF.
std::vector<HeaderField> ParseHeaderLines(const std::string& lines);

}  // namespace browser
