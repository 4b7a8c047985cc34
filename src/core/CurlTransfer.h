#pragma once
// One libcurl transfer run to its end on the program's event loop, so a
// window keeps painting while a slow server answers. Used by the SMS
// gateway, the mail transport and the web reports' uploads alike.

#include <curl/curl.h>

namespace zemlo {

// Performs `easy` (fully set up by the caller, who also cleans it up) and
// answers its result code; CURLE_OUT_OF_MEMORY when no multi handle can be
// made.
CURLcode PerformOnEventLoop(CURL* easy);

} // namespace zemlo
