// PRINT, LPRINT and WRITE: each statement becomes a call of "@USNG" that
// opens it (format and channel), one helper call per item, and "@PRLN" or
// "@PREND" that closes it.
#pragma once

namespace mirel {

class StatementParser;
struct Expression;

void CompilePrint(StatementParser* parser);
void CompileLprint(StatementParser* parser);
void CompileWrite(StatementParser* parser);

// `#` channel [`,`]: the channel expression (owned by the caller), or null
// when no `#` follows. A constant channel outside 1..255 reports ERR_BAD_CHANNEL.
Expression* ChannelPrefix(StatementParser* parser);

}  // namespace mirel
