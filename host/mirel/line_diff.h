// A unified diff of two texts, line by line (the form of `diff -u`), for
// `mirel fmt --check`.
#pragma once
#include <string>
#include <string_view>

namespace mirel::host {

// The hunks with three lines of context under the header lines "--- " +
// oldName and "+++ " + newName; empty when the texts are equal.
std::string unifiedDiff(std::string_view oldText, std::string_view newText,
                        const std::string& oldName, const std::string& newName);

}  // namespace mirel::host
