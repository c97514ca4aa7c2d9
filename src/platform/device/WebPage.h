#pragma once
// Opens a web page in the desktop's browser. The address goes to the
// desktop's opener as one argument, never through a shell; only http and
// https addresses are opened. Headless, the request is only recorded.
#include <string>

namespace eng {

// False for an address that is not http(s) or when the opener cannot start.
bool OpenWebPage(const std::string& url);
// Set by the app when there is no desktop to open pages on.
void SetWebPagesHeadless(bool headless);

}  // namespace eng
