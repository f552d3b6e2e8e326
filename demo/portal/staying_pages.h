// Test pages whose navigations may leave them where they are: an anchor link, a leave-page
// question.
#pragma once

#include <string>

namespace portal {

// A link over the whole page to its own anchor (#end). When the address has moved to it, the
// page turns green (#00ff00) and says so: GET echo?via=anchor-done.
std::string AnchorPage();
// A page that asks before it is left (beforeunload), once the user has clicked it, as engines
// ask only then. Each click anywhere says so with its number: GET echo?via=leave-click-N, from 1.
std::string LeaveQuestionPage();

}  // namespace portal
