// What the expression compiler needs from the class compiler: the class
// whose methods are being compiled, member and method lookup through the
// base classes, and the GET/SET hooks of member access.
#pragma once

namespace mirel {

class Symbol;
class RecordSymbol;
class ProcedureSymbol;
class VariableNode;

// The current class, or null outside class declarations and methods.
RecordSymbol* CurrentClass();
// A data member (kind 0 or 3) of the record type `definition` or of its
// bases, access-checked; null when there is none.
Symbol* FindMember(const char* name, RecordSymbol* definition);
// A method of `definition` or of its bases (access-checked when `check`).
ProcedureSymbol* FindMethod(const char* name, bool check, RecordSymbol* definition);
// Member access through an object variable of a class: GET is called before
// a member is read, SET after a member was stored (when the class has them).
void CallMemberGet(VariableNode& access);
void CallMemberSet(VariableNode& access);
// The GET or SET (name) an access to a member through `access` calls, or
// null (none, or inside GET and SET themselves); and its call, with the
// object's address on the stack.
ProcedureSymbol* MemberAccessor(const VariableNode& access, const char* name);
void EmitAccessorCall(ProcedureSymbol& accessor);

}  // namespace mirel
