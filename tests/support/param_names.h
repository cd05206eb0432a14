// Readable names for parameterized test cases, so that a case is named by
// what it tests rather than by the bytes of its parameter.
#pragma once
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <type_traits>

namespace mirel::test {

// `text` as a test-name part: letters and digits kept, everything else '_'.
inline std::string Identifier(const std::string& text) {
  std::string name;
  for (unsigned char c : text) name += std::isalnum(c) ? char(c) : '_';
  return name.empty() ? "empty" : name;
}

// The text of a field (a text or a number) as a test-name part.
template <class Value>
std::string FieldIdentifier(const Value& value) {
  if constexpr (std::is_arithmetic_v<Value>) {
    return Identifier(std::to_string(value));
  } else {
    return Identifier(value);
  }
}

// Names a case by its `name` field, which must be unique in its suite.
struct ByName {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    return Identifier(info.param.name);
  }
};

// Names a case by its index and one field; the index keeps names unique
// when the field's texts map to the same identifier.
template <auto Field>
struct ByField {
  template <class Param>
  std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
    return std::to_string(info.index) + "_" + FieldIdentifier(info.param.*Field);
  }
};

// For the PrintTo of a case type: shows the case by the same field, so that
// messages and the discovered test names carry no parameter bytes.
template <auto Field, class Param>
void PrintCase(const Param& param, std::ostream* out) {
  *out << FieldIdentifier(param.*Field);
}

}  // namespace mirel::test
