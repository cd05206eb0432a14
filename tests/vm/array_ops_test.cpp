// Arrays, object arrays, record blocks and DATA/READ, as little programs.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runtime/values/mrarray.h"
#include "tests/support/assembler.h"

using corekit::FAR_NULL;
using corekit::FarPtr;
using namespace mirel;
using namespace mirel::test;

namespace {

using Bounds = std::vector<std::pair<int16_t, int16_t>>;  // (lower, upper) per dimension

// The cast keeps the bit pattern of a negative value: a lower bound of -2 goes into the operand as
// 0xFFFE and is read back as -2 by the INTEGER push.
void pushInt(Assembler& a, int16_t v) { a.emit(OP_PUSHI + DT_INTEGER, AM_IMM, uint16_t(v)); }

// DIM of the array variable at `cell`, as the compiler emits it: bounds from
// the last dimension to the first (upper, then lower), element size, count,
// class table in the accumulator.
void emitDim(Assembler& a, uint16_t cell, uint8_t type, const Bounds& bounds, int16_t elementSize,
             uint16_t classTable = 0, uint8_t mode = AM_DATA) {
  // For (1 TO 3, 0 TO 1) the pushes are 1, 0, 3, 1, then the element size and the count 2. The
  // first dimension therefore lies nearest the top of the stack, right below the size and the
  // count.
  for (auto it = bounds.rbegin(); it != bounds.rend(); ++it) {
    pushInt(a, it->second);
    pushInt(a, it->first);
  }
  pushInt(a, elementSize);
  pushInt(a, int16_t(bounds.size()));
  // The load comes after the pushes and directly before DIM, so nothing can change the accumulator
  // in between. 0 stands for an array without a class.
  a.emit(OP_LDIMM, AM_IMM, classTable);
  a.emit(OP_DIM + type, mode, cell);
}

// Opens a reference to the array at `cell` with constant subscripts.
void emitReference(Assembler& a, uint16_t cell, const std::vector<int16_t>& subscripts) {
  // The reference stays open after the last subscript. The caller goes on with an AM_ELEMENT
  // access, which uses the reference and closes it.
  a.emit(OP_ARRAY, AM_DATA, cell);
  for (int16_t s : subscripts) a.emit(OP_INDEX + DT_INTEGER, AM_IMM, uint16_t(s));
}

// Null when the cell holds FAR_NULL, which is how the tests see that a DIM was refused. The
// pointer must not be used after release() or ERASE.
MRARRAY* arrayIn(Assembler& a, uint16_t cell) { return arrayAt(load<FarPtr>(a.data(cell, 4))); }

// Reads the element storage directly, without the machine. The index is the zero-based position in
// storage, not a subscript: in an array 1 TO 3, index 0 is element 1.
double elementDouble(MRARRAY* array, int index) {
  return load<double>(corekit::farResolve(corekit::farAdd(array->data, 8 * index), 8));
}

// Every test gives back the far memory it takes: arrays are released with
// release() before the program goes.
class ArrayOps : public ::testing::Test {
 protected:
  void SetUp() override { blocksBefore_ = corekit::farLiveBlocks(); }
  // The locals of the test body are destroyed before this runs, so far blocks held by its machine
  // or assembler do not count as leaks. An array whose pointer lies in a data cell has no such
  // owner and has to be released by hand.
  void TearDown() override {
    EXPECT_EQ(corekit::farLiveBlocks(), blocksBefore_) << "far blocks leaked";
  }
  // Clearing the cell as well keeps a later arrayIn() from following a pointer to a destroyed
  // array.
  static void release(Assembler& a, uint16_t cell) {
    destroyArrayObject(load<FarPtr>(a.data(cell, 4)));
    store<FarPtr>(a.data(cell, 4), 0);
  }
  size_t blocksBefore_ = 0;
};

// The last subscript runs fastest: (2, 1) of (1 TO 3, 0 TO 1) is (2 - 1) * 2 + (1 - 0) = 3. A
// subscript out of range, on either side, raises an error and leaves the reference on the last
// element, here 3. A subscript beyond the dimensions has no effect on the index, so (2, 1) of (0
// TO 3) stays at 2.
TEST_F(ArrayOps, SubscriptsBuildTheRowMajorIndex) {
  const struct {
    const char* name;
    Bounds bounds;
    std::vector<int16_t> subscripts;
    int index;
    short error;
  } cases[] = {
      {"(2, 1) of (1 TO 3, 0 TO 1)", {{1, 3}, {0, 1}}, {2, 1}, 3, 0},
      {"first element", {{1, 3}, {0, 1}}, {1, 0}, 0, 0},
      {"last element", {{1, 3}, {0, 1}}, {3, 1}, 5, 0},
      {"negative lower bound", {{-2, 2}}, {-1}, 1, 0},
      {"above the upper bound", {{0, 3}}, {5}, 3, ERR_BAD_INDEX},
      {"below the lower bound", {{0, 3}}, {-1}, 3, ERR_BAD_INDEX},
      {"more subscripts than dimensions", {{0, 3}}, {2, 1}, 2, 0},
  };
  for (const auto& c : cases) {
    Assembler a;
    emitDim(a, 0, DT_DOUBLE, c.bounds, 8);
    emitReference(a, 0, c.subscripts);
    a.emit(OP_LDIMM, AM_IMM, 42);
    a.emit(OP_ST + DT_DOUBLE, AM_ELEMENT);
    a.emit(OP_END);
    // The machine is built here rather than by runProgram() because the error cases call RUN twice
    // on it.
    VM vm(nullptr, &a.build());
    EXPECT_EQ(vm.RUN(), c.error) << c.name;
    // After a bad subscript the element access still hits an element.
    if (c.error) {
      // The first RUN stopped at the bad subscript. This one carries on behind it with the load
      // and the store, and ends normally.
      EXPECT_EQ(vm.RUN(), 0) << c.name;
    }
    MRARRAY* array = arrayIn(a, 0);
    ASSERT_NE(array, nullptr) << c.name;
    // All elements are compared, so a store that hits a second place fails the test too.
    for (int i = 0; i < array->count; ++i)
      EXPECT_EQ(elementDouble(array, i), i == c.index ? 42.0 : 0.0) << c.name << " element " << i;
    release(a, 0);
  }
}

TEST_F(ArrayOps, SubscriptOperandsAreTruncatedTo16Bits) {
  const struct {
    const char* name;
    uint8_t type;
    uint8_t mode;
    uint16_t a, b;
    double constant;
    int index;
  } cases[] = {
      {"LONG 65538", DT_LONG, AM_IMM, 2, 1, 0, 2},
      {"DOUBLE 2.9", DT_DOUBLE, AM_CONST, 0, 0, 2.9, 2},
      {"DOUBLE -0.5", DT_DOUBLE, AM_CONST, 0, 0, -0.5, 0},
  };
  for (const auto& c : cases) {
    Assembler a;
    emitDim(a, 0, DT_DOUBLE, {{0, 9}}, 8);
    a.emit(OP_ARRAY, AM_DATA, 0);
    // A DOUBLE does not fit into the operand words, so it goes into the constants and the operand
    // is its place there. A LONG is given directly, low word in a and high word in b.
    uint16_t operand = c.mode == AM_CONST ? a.constDouble(c.constant) : c.a;
    a.emit(OP_INDEX + c.type, c.mode, operand, c.b);
    a.emit(OP_LDIMM, AM_IMM, 1);
    a.emit(OP_ST + DT_DOUBLE, AM_ELEMENT);
    a.emit(OP_END);
    EXPECT_EQ(runProgram(a), 0) << c.name;
    EXPECT_EQ(elementDouble(arrayIn(a, 0), c.index), 1.0) << c.name;
    release(a, 0);
  }
}

TEST_F(ArrayOps, ElementInsideASubscriptRestoresTheOuterReference) {
  // A(2) = 7: B(A(2)) = 99
  Assembler a;
  emitDim(a, 0, DT_INTEGER, {{0, 4}}, 2);
  // Cell 4, because the far pointer of A takes the four bytes from 0.
  emitDim(a, 4, DT_DOUBLE, {{0, 9}}, 8);
  emitReference(a, 0, {2});
  a.emit(OP_LDIMM, AM_IMM, 7);
  a.emit(OP_ST + DT_INTEGER, AM_ELEMENT);
  // B's reference is opened first and is still without a subscript when the next OP_ARRAY opens
  // A's. The machine has to set it aside until A's element has been read.
  a.emit(OP_ARRAY, AM_DATA, 4);
  emitReference(a, 0, {2});
  a.emit(OP_LD + DT_INTEGER, AM_ELEMENT);  // closes A's reference, B's comes back
  a.emit(OP_INDEX + DT_DOUBLE, AM_ACC);    // B's subscript is A(2)
  a.emit(OP_LDIMM, AM_IMM, 99);
  a.emit(OP_ST + DT_DOUBLE, AM_ELEMENT, 0);
  a.emit(OP_END);
  VM* vm;
  ASSERT_EQ(runProgram(a, &vm), 0);
  // 1024 is where the stack pointer starts with a default Assembler. Being back there shows that
  // the saved reference of B was taken off the stack again.
  EXPECT_EQ(vm->sp, 1024);
  EXPECT_EQ(vm->arrayNesting, 0);
  delete vm;
  MRARRAY* b = arrayIn(a, 4);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(elementDouble(b, i), i == 7 ? 99.0 : 0.0) << i;
  release(a, 0);
  release(a, 4);
}

TEST_F(ArrayOps, RecordFieldsOfAnElementUseTheDisplacement) {
  // Elements of 10 bytes: an INTEGER at 0 and a DOUBLE at 2.
  Assembler a;
  emitDim(a, 0, DT_POINTER, {{0, 2}}, 10);
  emitReference(a, 0, {1});
  a.emit(OP_LDIMM, AM_IMM, 5);
  // The last operand is the displacement inside the element. The access type comes from the
  // opcode, not from the type the array was dimensioned with.
  a.emit(OP_ST + DT_DOUBLE, AM_ELEMENT, 0, 2);
  a.emit(OP_END);
  ASSERT_EQ(runProgram(a), 0);
  MRARRAY* array = arrayIn(a, 0);
  // Element 1 starts at 1 * 10, and the field lies 2 bytes into it: 12.
  EXPECT_EQ(load<double>(corekit::farResolve(corekit::farAdd(array->data, 12), 8)), 5.0);
  release(a, 0);
}

// 0 TO 8125 has 8126 elements of 8 bytes, 65008 in all and just past the limit; 0 TO 8124 would be
// exactly 65000. Either failure must still take the bounds off the stack and leave the cell null.
TEST_F(ArrayOps, DimFailuresStoreNothing) {
  const struct {
    const char* name;
    Bounds bounds;
    int16_t elementSize;
    short error;
  } cases[] = {
      {"upper below lower", {{5, 4}}, 8, ERR_BAD_INDEX},
      {"more than 65000 bytes", {{0, 8125}}, 8, ERR_OUT_OF_MEMORY},
  };
  for (const auto& c : cases) {
    Assembler a;
    emitDim(a, 0, DT_DOUBLE, c.bounds, c.elementSize);
    a.emit(OP_END);
    VM* vm;
    EXPECT_EQ(runProgram(a, &vm), c.error) << c.name;
    EXPECT_EQ(vm->sp, 1024) << c.name;
    EXPECT_EQ(load<FarPtr>(a.data(0, 4)), FAR_NULL) << c.name;
    delete vm;
  }
}

TEST_F(ArrayOps, DimTwiceKeepsTheFirstArray) {
  Assembler a;
  emitDim(a, 0, DT_DOUBLE, {{0, 3}}, 8);
  emitReference(a, 0, {1});
  a.emit(OP_LDIMM, AM_IMM, 3);
  a.emit(OP_ST + DT_DOUBLE, AM_ELEMENT);
  // The larger bounds make the outcome visible: a count of 4 and the stored 3.0 prove that the
  // first array was neither replaced nor cleared.
  emitDim(a, 0, DT_DOUBLE, {{0, 9}}, 8);
  a.emit(OP_END);
  a.build();
  VM vm(nullptr, &a.build());
  EXPECT_EQ(vm.RUN(), ERR_ALREADY_DIMENSIONED);
  MRARRAY* array = arrayIn(a, 0);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->count, 4);
  EXPECT_EQ(elementDouble(array, 1), 3.0);
  release(a, 0);
}

TEST_F(ArrayOps, DimTakesSixtyDimensionsAndRefusesMore) {
  for (int dims : {60, 61}) {
    // The second argument is the size of the stack, so the stack pointer starts at 2048 here and
    // must return there.
    Assembler a(256, 2048);
    // Each dimension is 0 TO 0 and holds one element, so the count is 1 however many dimensions
    // there are.
    emitDim(a, 0, DT_INTEGER, Bounds(size_t(dims), {0, 0}), 2);
    a.emit(OP_END);
    VM* vm;
    EXPECT_EQ(runProgram(a, &vm), dims == 60 ? 0 : ERR_ILLEGAL_CALL) << dims;
    EXPECT_EQ(vm->sp, 2048) << dims;  // the bounds are gone from the stack either way
    delete vm;
    MRARRAY* array = arrayIn(a, 0);
    if (dims == 60) {
      ASSERT_NE(array, nullptr);
      short lower, upper;
      // Dimensions are numbered from 1, so 60 asks for the last one.
      EXPECT_TRUE(array->GETBOUNDS(60, lower, upper));
      EXPECT_EQ(array->count, 1);
      release(a, 0);
    } else {
      EXPECT_EQ(array, nullptr);
    }
  }
}

// The caller pushes the address of its cell and calls a procedure that runs DIM through that
// parameter. The new array must appear in the caller's cell 0, not in the parameter.
TEST_F(ArrayOps, DimOfAnArrayParameterDimensionsTheCallersArray) {
  Assembler a;
  a.emit(OP_PUSHADDR + DT_POINTER, AM_DATA, 0);
  uint16_t call = a.emit(OP_CALL, AM_IMMCODE, 0);
  a.emit(OP_END);
  // The procedure starts behind OP_END, so it is reached through the call alone; its address is
  // known just now.
  a.patchA(call, a.here());
  emitDim(a, 0, DT_INTEGER, {{1, 5}}, 2, 0, AM_BYREF);
  // Drops the four bytes of the pushed address on return.
  a.emit(OP_RET, AM_IMM, 4);
  ASSERT_EQ(runProgram(a), 0);
  MRARRAY* array = arrayIn(a, 0);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->count, 5);
  release(a, 0);
}

// The program has two parts, each closed by OP_END, and the second RUN continues behind the first
// one. The element owns a text when the array is erased, so the leak check in TearDown also covers
// the release of element strings. No release() is needed, as ERASE has done its work.
TEST_F(ArrayOps, EraseDestroysTheArrayAndLaterAccessIsError10) {
  Assembler a;
  emitDim(a, 0, DT_STRING, {{0, 2}}, 6);
  emitReference(a, 0, {1});
  a.emit(OP_LD + DT_STRING, AM_CONST, a.constString("kept in the element"));
  a.emit(OP_ST + DT_STRING, AM_ELEMENT);
  a.emit(OP_ERASE, AM_DATA, 0);
  a.emit(OP_ERASE, AM_DATA, 0);  // erasing an erased array does nothing
  a.emit(OP_END);
  emitReference(a, 0, {1});
  a.emit(OP_LD + DT_DOUBLE, AM_ELEMENT);
  a.emit(OP_END);
  VM vm(nullptr, &a.build());
  EXPECT_EQ(vm.RUN(), 0);
  EXPECT_EQ(load<FarPtr>(a.data(0, 4)), FAR_NULL);
  // ERASE must also clear the array register; otherwise it would still point to the destroyed
  // array.
  EXPECT_EQ(vm.arrayReg, FAR_NULL);
  EXPECT_EQ(vm.RUN(), ERR_NO_ARRAY);
}

TEST_F(ArrayOps, ElementStorageThatCannotBeMadeIs991) {
  Assembler a;
  // 8000 elements of 8 bytes stay below the limit of 65000, so DIM itself succeeds.
  emitDim(a, 0, DT_DOUBLE, {{0, 7999}}, 8);  // 64000 bytes, made at the first access
  emitReference(a, 0, {0});
  a.emit(OP_LD + DT_DOUBLE, AM_ELEMENT);
  a.emit(OP_END);
  VM vm(nullptr, &a.build());
  size_t cap = corekit::farCap();
  // Set after the machine is built, so its own blocks are already counted. The remaining 1000
  // bytes are enough for DIM but not for the 64000 bytes of the elements.
  corekit::farSetCap(corekit::farInUse() + 1000);
  short result = vm.RUN();
  // Restored before the checks, because the cap is global and would carry over into other tests.
  corekit::farSetCap(cap);
  EXPECT_EQ(result, ERR_OUT_OF_MEMORY);
  release(a, 0);
}

TEST_F(ArrayOps, NoRoomToSaveAnEnclosingReferenceIs990) {
  // A stack of 6 bytes: the first OP_ARRAY has nothing to save, while the second must save the
  // open reference and finds too little room.
  Assembler a(64, 6);
  a.emit(OP_ARRAY, AM_DATA, 0);
  a.emit(OP_ARRAY, AM_DATA, 4);
  a.emit(OP_END);
  EXPECT_EQ(runProgram(a), ERR_STACK_OVERFLOW);
}

// An object array with a class table whose constructor numbers the objects
// in the order of the calls (counter at data 100, into the object's field
// at 2) and whose destructor does the same with the counter at data 102.
struct ObjectArrayProgram {
  Assembler a;
  uint16_t table = 0;
  static constexpr uint16_t MARKER = 104;  // incremented after the operation

  explicit ObjectArrayProgram(bool withDestructor) {
    // Jumps over the class table and the two methods. The target is patched at the end of the
    // constructor, so code emitted later by a test is what runs first.
    uint16_t start = a.emit(OP_JMP, AM_IMMCODE, 0);
    table = a.emit(OP_VTABLE, AM_IMMCODE, 0, 2);
    uint16_t slots = a.here();
    // Placeholders for the constructor and the destructor, whose addresses are known once their
    // code has been emitted.
    a.word(0), a.word(0);
    a.align();
    a.patchA(table, a.here());
    uint16_t ctor = emitNumbering(100);
    uint16_t dtor = emitNumbering(102);
    a.patchWord(slots, ctor);
    // A zero in the second slot means that the class has no destructor.
    a.patchWord(uint16_t(slots + 2), withDestructor ? dtor : 0);
    a.patchA(start, a.here());
  }
  // Emits a method that counts up first and then stores the count in the object, so the first
  // object gets 1. The object's address is the one parameter, and the return drops its four bytes.
  // The result is the entry address for the class table.
  uint16_t emitNumbering(uint16_t counter) {
    uint16_t entry = a.emit(OP_INC + DT_INTEGER, AM_DATA, counter);
    a.emit(OP_LD + DT_INTEGER, AM_DATA, counter);
    a.emit(OP_ST + DT_INTEGER, AM_BYREF, 0, 2);
    a.emit(OP_RET, AM_IMM, 4);
    return entry;
  }
  // Word k (0: class table, 1: number) of element i, 4-byte elements.
  uint16_t word(int i, int k) {
    // Goes straight to the storage: word 1 of element 2 is at 4 * 2 + 2 * 1 = 10. This fits arrays
    // that hold the objects themselves, not arrays of pointers.
    MRARRAY* array = arrayIn(a, 0);
    return load<uint16_t>(corekit::farResolve(corekit::farAdd(array->data, 4 * i + 2 * k), 2));
  }
};

TEST_F(ArrayOps, ConstructAllAscendsAndDestructAllDescends) {
  ObjectArrayProgram p(true);
  Assembler& a = p.a;
  // With DT_POINTER the elements are the objects themselves: a class table word followed by the
  // number.
  emitDim(a, 0, DT_POINTER, {{0, 3}}, 4, p.table);
  a.emit(OP_CONSTRUCTALL, AM_DATA, 0);
  a.emit(OP_END);
  a.emit(OP_DESTRUCTALL, AM_DATA, 0);
  a.emit(OP_END);
  VM vm(nullptr, &a.build());

  ASSERT_EQ(vm.RUN(), 0);
  EXPECT_EQ(a.dataInt(100), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p.word(i, 0), p.table) << i;
    EXPECT_EQ(p.word(i, 1), i + 1) << "constructed " << i;
  }
  EXPECT_EQ(vm.sp, 1024);

  // The second RUN starts behind the first OP_END and does the destruction.
  ASSERT_EQ(vm.RUN(), 0);
  EXPECT_EQ(a.dataInt(102), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p.word(i, 0), 0) << "dead " << i;
    // The destructor writes into the same field as the constructor. Element 3 goes first and gets
    // 1, element 0 goes last and gets 4.
    EXPECT_EQ(p.word(i, 1), 4 - i) << "destructed " << i;
  }
  EXPECT_EQ(vm.sp, 1024);
  EXPECT_EQ(int(arrayIn(a, 0)->iterationCounter), 0);
  release(a, 0);
}

// With DT_LONG the elements are far pointers, and the constructor must receive the object pointed
// to. The first RUN does just the DIM, so that the test can fill in the pointers before the second
// one constructs.
TEST_F(ArrayOps, ConstructAllOfPointerArrayCallsThePointedObjects) {
  ObjectArrayProgram p(true);
  Assembler& a = p.a;
  emitDim(a, 0, DT_LONG, {{0, 1}}, 4, p.table);
  a.emit(OP_END);
  a.emit(OP_CONSTRUCTALL, AM_DATA, 0);
  a.emit(OP_END);
  VM vm(nullptr, &a.build());
  ASSERT_EQ(vm.RUN(), 0);
  MRARRAY* array = arrayIn(a, 0);
  const uint16_t objects[2] = {200, 210};
  for (int i = 0; i < 2; ++i) {
    // The objects lie in the data area, outside the array, so the test writes their class table
    // word itself.
    store<uint16_t>(a.data(objects[i], 2), p.table);
    store<FarPtr>(corekit::farResolve(array->GETELEMENT(short(i)), 4), a.dataFar(objects[i]));
  }
  ASSERT_EQ(vm.RUN(), 0);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(a.dataInt(uint16_t(objects[i] + 2)), i + 1) << i;
    EXPECT_EQ(load<FarPtr>(corekit::farResolve(array->GETELEMENT(short(i)), 4)),
              a.dataFar(objects[i]))
        << "the element keeps its pointer";
  }
  release(a, 0);
}

// A missing array is an error for the constructors but not for the destructors. Without a class
// table or a destructor there is nothing to call, and the program must go on with the next
// instruction.
TEST_F(ArrayOps, ConstructAllAndDestructAllWithoutCalls) {
  const struct {
    const char* name;
    uint8_t op;
    bool dimensioned;
    bool classTable;
    bool withDestructor;
    short error;
  } cases[] = {
      {"construct without an array", OP_CONSTRUCTALL, false, true, true, ERR_INTERNAL},
      {"destruct without an array", OP_DESTRUCTALL, false, true, true, 0},
      {"construct without a class table", OP_CONSTRUCTALL, true, false, true, 0},
      {"destruct without a class table", OP_DESTRUCTALL, true, false, true, 0},
      {"destruct of a class without destructor", OP_DESTRUCTALL, true, true, false, 0},
  };
  for (const auto& c : cases) {
    ObjectArrayProgram p(c.withDestructor);
    Assembler& a = p.a;
    if (c.dimensioned) emitDim(a, 0, DT_POINTER, {{0, 3}}, 4, c.classTable ? p.table : 0);
    a.emit(c.op, AM_DATA, 0);
    a.emit(OP_INC + DT_INTEGER, AM_DATA, ObjectArrayProgram::MARKER);
    a.emit(OP_END);
    VM* vm;
    EXPECT_EQ(runProgram(a, &vm), c.error) << c.name;
    EXPECT_EQ(a.dataInt(100) + a.dataInt(102), 0) << c.name << ": no method ran";
    if (!c.error) {
      // The marker shows that execution went on behind the operation rather than ending early.
      EXPECT_EQ(a.dataInt(ObjectArrayProgram::MARKER), 1) << c.name;
      EXPECT_EQ(vm->sp, 1024) << c.name;
    }
    delete vm;
    // Null in the two cases without DIM, where there is nothing to release.
    if (MRARRAY* array = arrayIn(a, 0)) {
      EXPECT_EQ(int(array->iterationCounter), 0) << c.name;
      if (c.classTable) {
        // This is the case without a destructor. The class words stay in place, unlike after a
        // real destruction, which sets them to 0.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(p.word(i, 0), p.table) << c.name << " " << i;
      }
      release(a, 0);
    }
  }
}

TEST_F(ArrayOps, ClearReleasesAStringArrayWithItsTexts) {
  Assembler a;
  emitDim(a, 0, DT_STRING, {{1, 3}}, 6);
  for (int16_t i = 1; i <= 3; ++i) {
    emitReference(a, 0, {i});
    a.emit(OP_LD + DT_STRING, AM_CONST, a.constString("text " + std::to_string(i)));
    a.emit(OP_ST + DT_STRING, AM_ELEMENT);
  }
  a.emit(OP_END);
  a.build();
  // Counted after build() and outside the scope of the machine, so the comparison at the end
  // covers the array and its texts and not the program's own blocks.
  size_t before = corekit::farLiveBlocks();
  {
    VM vm(nullptr, &a.build());
    ASSERT_EQ(vm.RUN(), 0);
    auto* third = reinterpret_cast<MRSTRING*>(corekit::farResolve(arrayIn(a, 0)->GETELEMENT(3), 6));
    // The element must own its text; otherwise the test would not show that CLEAR releases the
    // texts along with the array.
    ASSERT_TRUE(third->owned());
    EXPECT_EQ(std::string(third->chars()), "text 3");
    // Each entry names an offset from the given address and what lies there; CLEAN_END closes the
    // list.
    const CleanupEntry cleanup[] = {{0, CLEAN_ARRAY}, {0, CLEAN_END}};
    VM::CLEAR(a.dataFar(0), cleanup);
    EXPECT_EQ(load<FarPtr>(a.data(0, 4)), FAR_NULL);
  }
  EXPECT_EQ(corekit::farLiveBlocks(), before);
}

TEST_F(ArrayOps, NewMakesAZeroedRecordForTheObjectRegister) {
  Assembler a;
  pushInt(a, 12);
  // NEW takes the size from the stack and puts the new pointer both into the cell and into the
  // object register, which the next store uses through AM_OBJECT.
  a.emit(OP_NEW, AM_DATA, 0);
  a.emit(OP_LDIMM, AM_IMM, 5);
  a.emit(OP_ST + DT_INTEGER, AM_OBJECT, 0, 4);
  a.emit(OP_END);
  VM* vm;
  ASSERT_EQ(runProgram(a, &vm), 0);
  FarPtr record = load<FarPtr>(a.data(0, 4));
  EXPECT_EQ(vm->objectReg, record);
  EXPECT_EQ(vm->sp, 1024);
  delete vm;
  ASSERT_EQ(corekit::farBlockSize(record), 12u);
  const unsigned char* bytes = corekit::farResolve(record, 12);
  // Just the word at displacement 4 was written, so the others must still be zero.
  for (int i = 0; i < 12; i += 2) EXPECT_EQ(load<int16_t>(bytes + i), i == 4 ? 5 : 0) << i;
  // The record outlives the machine, which is already deleted, and has to be freed by hand.
  corekit::farFree(record);
}

TEST_F(ArrayOps, NewWithoutMemoryIs991AndLeavesNull) {
  Assembler a;
  pushInt(a, 30000);
  a.emit(OP_NEW, AM_DATA, 0);
  a.emit(OP_END);
  a.build();
  // A value other than null beforehand, so that the check at the end proves that NEW wrote the
  // null.
  store<FarPtr>(a.data(0, 4), 0x12340000);  // the old value goes
  VM vm(nullptr, &a.build());
  size_t cap = corekit::farCap();
  corekit::farSetCap(corekit::farInUse() + 100);
  short result = vm.RUN();
  corekit::farSetCap(cap);
  EXPECT_EQ(result, ERR_OUT_OF_MEMORY);
  EXPECT_EQ(load<FarPtr>(a.data(0, 4)), FAR_NULL);
}

// DISPOSE accepts the exact start of a live record block. It refuses other kinds of blocks, inner
// pointers and released blocks with the same error and leaves them as they are. The cell becomes
// null in each case, also after an error.
TEST_F(ArrayOps, DisposeReleasesNewBlocksOnly) {
  enum Pointer { NONE, FRESH, STALE, INNER };
  const struct {
    const char* name;
    Pointer pointer;
    corekit::FarKind kind;
    short error;
  } cases[] = {
      {"null pointer", NONE, corekit::FAR_KIND_RECORD, ERR_BAD_POINTER},
      {"block of NEW", FRESH, corekit::FAR_KIND_RECORD, 0},
      {"block already released", STALE, corekit::FAR_KIND_RECORD, ERR_BAD_POINTER},
      {"pointer into a block", INNER, corekit::FAR_KIND_RECORD, ERR_BAD_POINTER},
      {"string text", FRESH, corekit::FAR_KIND_STRING, ERR_BAD_POINTER},
      {"array object", FRESH, corekit::FAR_KIND_ARRAY_HEADER, ERR_BAD_POINTER},
      {"machine block", FRESH, corekit::FAR_KIND_MACHINE, ERR_BAD_POINTER},
  };
  for (const auto& c : cases) {
    Assembler a;
    a.emit(OP_DISPOSE, AM_DATA, 0);
    a.emit(OP_END);
    a.build();
    FarPtr block = corekit::farAllocZero(16, c.kind);
    FarPtr pointer = c.pointer == FRESH   ? block
                     : c.pointer == INNER ? corekit::farAdd(block, 4)
                     : c.pointer == STALE ? block
                                          : FAR_NULL;
    // Released before the program runs while the cell still gets the old pointer.
    if (c.pointer == STALE) corekit::farFree(block);
    store<FarPtr>(a.data(0, 4), pointer);
    EXPECT_EQ(runProgram(a), c.error) << c.name;
    EXPECT_EQ(load<FarPtr>(a.data(0, 4)), FAR_NULL) << c.name;
    // A block size of 0 tells that the block is no longer live.
    bool released = corekit::farBlockSize(block) == 0;
    EXPECT_EQ(released, c.error == 0 || c.pointer == STALE) << c.name;
    // The blocks that DISPOSE refused are still live and would fail the leak check.
    corekit::farFree(block);
  }
}

// The DATA items stand behind OP_END and are not run in the normal flow. READ searches the code
// forward for the next one, passes over other instructions and loads the value into the
// accumulator, from where the following store takes it.
TEST_F(ArrayOps, ReadLoadsTheDataItemsInOrder) {
  Assembler a;
  a.emit(OP_READ + DT_INTEGER);
  a.emit(OP_ST + DT_INTEGER, AM_DATA, 0);
  a.emit(OP_READ + DT_LONG);
  a.emit(OP_ST + DT_LONG, AM_DATA, 2);
  a.emit(OP_READ + DT_SINGLE);  // SINGLE reads as DOUBLE
  a.emit(OP_ST + DT_DOUBLE, AM_DATA, 8);
  a.emit(OP_READ + DT_STRING);
  a.emit(OP_ST + DT_STRING, AM_DATA, 16);
  a.emit(OP_END);
  a.emit(OP_DATA + DT_INTEGER, AM_IMM, uint16_t(-5));
  a.emit(OP_DATA + DT_LONG, AM_IMM, 0x1170, 1);             // 70000
  a.emit(OP_LD + DT_DOUBLE, AM_CONST, a.constDouble(9.0));  // no DATA item: skipped
  a.emit(OP_DATA + DT_DOUBLE, AM_CONST, a.constDouble(2.5));
  a.emit(OP_DATA + DT_STRING, AM_CONST, a.constString("item"));
  VM* vm;
  ASSERT_EQ(runProgram(a, &vm), 0);
  EXPECT_EQ(a.dataInt(0), -5);
  EXPECT_EQ(a.dataLong(2), 70000);
  EXPECT_EQ(a.dataDouble(8), 2.5);
  EXPECT_EQ(a.dataString(16), "item");
  // After the last item the data position is right behind it, which here is the end of the code.
  EXPECT_EQ(a.build().dataPointer, a.here());
  delete vm;
  // The string variable owns its text, which would otherwise count as a leak.
  reinterpret_cast<MRSTRING*>(a.data(16, 6))->DELETE();
}

// Three items, 1.0, 2.0 and 3.0, with a label between the first two. Four reads run out of items
// and the variable keeps 3.0. A string read of a number stores nothing, so the value stays 0.
// After RESTORE to the label the first item is passed over and the read gives 2.0.
TEST_F(ArrayOps, ReadFailuresAndRestore) {
  const struct {
    const char* name;
    uint8_t readType;
    bool restoreToLabel;
    int reads;
    short error;
    double value;  // the last number read
  } cases[] = {
      {"past the last item", DT_DOUBLE, false, 4, 4, 3.0},
      {"number into a string", DT_STRING, false, 1, ERR_TYPE_MISMATCH, 0},
      {"RESTORE to a label", DT_DOUBLE, true, 1, 0, 2.0},
  };
  for (const auto& c : cases) {
    Assembler a;
    // Target 0 is the start of the code, so unless it is patched the first read finds the first
    // item.
    uint16_t restore = a.emit(OP_RESTORE, AM_IMMCODE, 0);
    for (int i = 0; i < c.reads; ++i) {
      a.emit(OP_READ + c.readType);
      if (c.readType == DT_DOUBLE) a.emit(OP_ST + DT_DOUBLE, AM_DATA, 0);
    }
    a.emit(OP_END);
    a.emit(OP_DATA + DT_DOUBLE, AM_CONST, a.constDouble(1.0));
    // Gives the label an address of its own between two items.
    uint16_t label = a.emit(OP_NOP);
    a.emit(OP_DATA + DT_DOUBLE, AM_CONST, a.constDouble(2.0));
    a.emit(OP_DATA + DT_DOUBLE, AM_CONST, a.constDouble(3.0));
    uint16_t end = a.here();
    if (c.restoreToLabel) a.patchA(restore, label);
    VM* vm;
    EXPECT_EQ(runProgram(a, &vm), c.error) << c.name;
    EXPECT_EQ(a.dataDouble(0), c.value) << c.name;
    if (c.error == 4) {
      // A READ that finds no item must not move the position, which stays behind the last item.
      EXPECT_EQ(a.build().dataPointer, end) << c.name << ": position unchanged";
    }
    delete vm;
  }
}

TEST_F(ArrayOps, ReadOfAStringIntoANumberIsError13) {
  Assembler a;
  a.emit(OP_READ + DT_DOUBLE);
  a.emit(OP_END);
  a.emit(OP_DATA + DT_STRING, AM_CONST, a.constString("not a number"));
  EXPECT_EQ(runProgram(a), ERR_TYPE_MISMATCH);
}

// READ evaluates the operand of the DATA item, and that fails. The error must count as one of
// READ: the handler runs once and the resume position lies behind READ, not behind the DATA item.
TEST_F(ArrayOps, ErrorOfADataItemEntersTheHandlerOnceFromRead) {
  Assembler a;
  uint16_t onError = a.emit(OP_ONERROR, AM_IMMCODE, 0);
  a.emit(OP_READ + DT_DOUBLE);
  uint16_t afterRead = a.here();
  a.emit(OP_INC + DT_INTEGER, AM_DATA, 42);
  a.emit(OP_END);
  a.emit(OP_DATA + DT_DOUBLE, AM_OBJECT, 0, 0);  // no object: error 101
  // The handler starts here, behind the DATA item, and ends with OP_END instead of resuming.
  a.patchA(onError, a.here());
  a.emit(OP_INC + DT_INTEGER, AM_DATA, 40);
  a.emit(OP_END);
  VM* vm;
  // 0, because the handler caught the error.
  EXPECT_EQ(runProgram(a, &vm), 0);
  EXPECT_EQ(a.dataInt(40), 1);
  // The instruction after READ was not reached.
  EXPECT_EQ(a.dataInt(42), 0);
  EXPECT_EQ(vm->GETERR(), ERR_BAD_POINTER);
  // Still set, as no resume took place.
  EXPECT_EQ(vm->inHandler, 1);
  EXPECT_EQ(vm->resumePC, afterRead);
  delete vm;
}

}  // namespace
