// What each keyword and operator of the keyword table does, in one line of
// English as the user's guide says it: shown by the language server and in
// the guide's page of reserved names.
#pragma once

#include "compiler/scanner/keyword_table.h"

namespace mirel {

struct KeywordDescription {
  const char* spelling;     // as in KeywordTable
  const char* description;  // "FOR counter = first TO last ...: a counting loop"
};

// One row per KeywordTable entry, in the same order.
extern const KeywordDescription KeywordDescriptions[KEYWORD_COUNT];

// The description of a spelling of KeywordTable (exact, upper case), or null.
const char* DescribeKeyword(const char* spelling);

}  // namespace mirel
