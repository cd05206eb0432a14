/*
 * Collects calling options in a loop over the statement's tokens and leaves the parser on the
 * first token that is none. The library entry is looked up only after the loop, so LINK counts
 * whether it stands before or after LIB.
 */
#include "compiler/statements/call_options.h"

#include <cstdio>

#include "common/datatype.h"
#include "common/error_codes.h"
#include "compiler/driver/compile_job.h"
#include "compiler/input/token_source.h"
#include "compiler/scanner/token_codes.h"
#include "compiler/statements/statement_parser.h"
#include "compiler/symbols/symbol.h"
#include "compiler/symbols/symbol_table.h"

namespace mirel {

void ReadCallOptions(StatementParser* parser, CallOptions& options, bool linkAllowed) {
  char library[128] = "";
  for (;;) {
    uint16_t token = parser->token;
    if (token == TK_LIB) {
      NextStatementToken(parser);
      if (parser->token != TK_STRING) {
        StatementError(ERR_SYNTAX, nullptr, parser);
        // The offending token is not skipped but tried as an option itself: LIB CDECL reports the
        // error and then still sets CK_CDECL.
        continue;
      }
      std::snprintf(library, sizeof library, "%s", Job().tokenSource->TokenText());
      // Only CK_BASIC changes, so a CDECL written before LIB survives.
      if (options.convention == CK_BASIC) options.convention = CK_PASCAL;
    } else if (token == TK_LINK && linkAllowed) {
      NextStatementToken(parser);
      double number = Job().tokenSource->TokenValue();
      if (parser->token != TK_NUMBER || number < 1.0 || number > INTEGER_HIGHEST) {
        StatementError(ERR_SYNTAX, nullptr, parser);
        continue;
      }
      // The range test above makes the cast fit; a fraction is cut, 2.7 giving 2.
      options.link = int16_t(number);
    } else if (token == TK_CDECL) {
      options.convention = CK_CDECL;
    } else if (token == TK_PASCAL) {
      options.convention = CK_PASCAL;
      options.pascalNamed = true;
    } else if (token == TK_EXTERN) {
      options.convention = CK_BUILTIN;
    } else {
      break;
    }
    NextStatementToken(parser);
  }
  if (library[0] == 0) return;
  Symbol* entry = Job().libraryTable->FindAny(library);
  if (entry == nullptr) {
    // Only a new entry gets this type; one found keeps its own.
    entry = Symbol::CreateLibraryEntry(Job().libraryTable, library,
                                       options.link != 0 ? DT_LONG : DT_INTEGER);
  }
  if (entry != nullptr) options.library = int16_t(entry->index);
}

}  // namespace mirel
