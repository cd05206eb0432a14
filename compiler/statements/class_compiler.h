// The class compiler's services for the statement compilers: the class whose
// members are being declared or whose methods are being compiled, virtual
// tables, the methods the compiler makes by itself, and the construction and
// destruction of objects (variables, arrays, records reached by pointers).
#pragma once
#include <cstdint>

namespace mirel {

class Symbol;
class RecordSymbol;
class ProcedureSymbol;
class StatementParser;

// The class being declared (between CLASS and END CLASS), or null.
RecordSymbol* DeclaringClass();
void SetDeclaringClass(RecordSymbol* definition);
// The class of an object variable, element or pointer target, or null.
RecordSymbol* ClassOf(const Symbol* symbol);
void SetCurrentClass(RecordSymbol* definition);
// The method whose body is being compiled (null outside methods).
void SetCompilingMethod(const ProcedureSymbol* method);

// Loads the class's table address into the accumulator, emitting the table
// first when needed; false (nothing emitted) when the class has no slots.
bool LoadVTable(RecordSymbol& definition);
// The method of the class or its bases that occupies `slot`, or null.
ProcedureSymbol* MethodBySlot(int slot, RecordSymbol* definition);

// Objects whose storage was just created or is about to go.
void ConstructVariable(Symbol& variable);
void DestructVariable(Symbol& variable);
void ConstructArray(Symbol& array);
// A STATIC object: constructed the first time the statement runs (while its
// table word is still 0), destroyed when the program ends.
void ConstructStaticVariable(Symbol& variable);
void DestructStaticObjects();
void DestructArray(Symbol& array);
// Every object of a procedure's locals (or the main program's variables)
// destroyed, last first.
void DestructScopeObjects(const Symbol* exceptThis);

// Constructor and destructor bodies: the work lists are opened when the body
// starts; the pending constructor calls run before the first statement that
// is neither a constructor CALL nor an assignment to a member (or at the end
// of the body); a destructor's member and base destructors follow its body.
void BeginMethodBody(ProcedureSymbol& method, StatementParser* body);
void EmitPendingConstructorCalls(StatementParser* body);
void EndMethodBody(ProcedureSymbol& method, StatementParser* body);
// A CALL of a constructor or destructor inside a body: false when it was
// refused (the diagnostic is reported); `object` is the called-on member.
bool AcceptConstructorCall(ProcedureSymbol& called, Symbol* member, StatementParser* body);
// A method of the current class's base called from a method: compiled
// directly, not through the table.
bool CallsBaseDirectly(const ProcedureSymbol& called);

// End of CLASS: the compiler-made constructor or destructor (which 0 or 1).
void MakeDefaultMethod(RecordSymbol& definition, int which);

}  // namespace mirel
