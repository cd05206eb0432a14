// The one declaration parser of DIM, REDIM, STATIC, SHARED, COMMON, TYPE
// members and procedure parameters: a name with its suffix, optional
// dimensions and an optional AS clause, read into one declaration record.
// Also the bounds pushed for DIM.
#pragma once
#include <cstdint>

namespace mirel {

class StatementParser;
class RecordSymbol;
struct Expression;

enum DeclarationKind : int16_t {
  DECL_SCALAR = 0,
  DECL_ARRAY = 2,
  DECL_RECORD = 3,
};

struct DimensionBounds {
  Expression* lower;  // null when the bound is a constant
  Expression* upper;
  uint8_t lowerIsConstant;
  uint8_t upperIsConstant;
  uint8_t hasTo;
  int16_t lowerValue;
  int16_t upperValue;
};

struct Declaration {
  static constexpr int MAX_DIMENSIONS = 60;

  char name[41];
  char displayName[96];
  int16_t dataType;
  uint16_t size;
  int16_t kind;
  RecordSymbol* typeDef;  // TYPE/CLASS of a record or pointer
  uint8_t asGiven;
  uint8_t isPointer;
  uint8_t hasParentheses;  // `(` followed the name (an array, possibly `()`)
  int16_t suffixType;      // the name's own type suffix, 8 for none
  uint16_t dimCount;
  DimensionBounds dims[MAX_DIMENSIONS];
};

// The job's record DeclareItem fills; its expressions live until the next
// item (or the end of the job).
Declaration& CurrentDeclaration();

// Reads one item from the next token on. boundsAllowed: DIM and REDIM
// (`(1 TO 5, 3)`); otherwise the parentheses hold at most a dimension count.
// isParameter allows BASICSTRING and ANY. True when the item had no error.
// Afterwards parser->token is the token after the item.
bool DeclareItem(StatementParser* parser, bool boundsAllowed, bool isParameter);

// Pushes the bounds of the current declaration, last dimension first, the
// upper bound before the lower one, each as an INTEGER.
void EmitArrayBounds();

// Frees the bound expressions of the current declaration.
void ClearDeclaration();

}  // namespace mirel
