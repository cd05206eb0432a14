// The table of every host command for the user's guide
// (docs/document-host.md), made from the document host's command table and
// the compiler's names and parameter letters: `mirel --command-table`
// prints it, and the guide's check compares the page with it.
#pragma once
#include <string>

#include "common/visibility.h"

namespace mirel::host {

MIREL_EXPORT std::string commandTablePage();

}  // namespace mirel::host
