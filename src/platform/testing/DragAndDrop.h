#pragma once

#include <string>
#include <vector>

// A drag source of the tests' own: drops URIs on a window of a display the way a file
// manager does (the XDND protocol, version 5). Test builds only.

namespace platform {

// Drags `uris` (text/uri-list) over the X window `target` of the display named
// `display` (":N") and drops them there. True when the target accepted the drag and
// reported the drop finished; otherwise false with the reason.
bool testDropUris(const std::string& display, unsigned long target, const std::vector<std::string>& uris,
                  std::string& reason);

}  // namespace platform
