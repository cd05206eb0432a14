// The calling options after the name of a DECLARE, SUB or FUNCTION header
// and of a CLASS header: LIB "file", CDECL, PASCAL, EXTERN, and for
// procedures LINK n.
#pragma once
#include <cstdint>

namespace mirel {

class StatementParser;

struct CallOptions {
  int16_t convention;        // in: the convention so far; LIB makes BASIC into PASCAL
  int16_t library = 0;       // the library table entry of the last LIB, 0 without
  int16_t link = 0;          // the number of LINK n, 0 without
  bool pascalNamed = false;  // PASCAL was written
};

// Reads options while the current token starts one (LINK only when
// linkAllowed). A LIB without its string or a LINK without a number from 1
// to 32767 reports ERR_SYNTAX, and reading goes on at that token. The
// library's entry is an INTEGER, or a LONG when LINK is given.
void ReadCallOptions(StatementParser* parser, CallOptions& options, bool linkAllowed);

}  // namespace mirel
