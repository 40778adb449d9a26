/*
 * Checks how a named Variable holds a scalar, text, block, record or array, and what writes,
 * copies and resets do to it. The type decides which setters take effect, and a variable of type
 * _VAR_ANY takes the type of the value set. An array keeps its elements as children beside a count
 * node and, when they are records, a template from which later elements are copied. A failed
 * lookup gives a variable of type _VAR_ANY instead of null, so callers tell a miss by its type.
 */
#include "engine/common/Variable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>


using namespace Orvex;

namespace {

// Copies the text so that expectations compare contents, not pointers.
std::u16string Str(StringPtr text) { return std::u16string(text.Str()); }

}  // namespace

// The count lives in a node of its own named "#", outside the children: a new array has that node
// and still a ChildCount of 0. Only arrays of records have a template, so it is null here.
TEST(Variable, ArrayKeepsCountNodeAndNamesElements) {
  Variable list(u"list", _VAR_ARRAY | _VAR_INT32);
  ASSERT_NE(list.CountNode(), nullptr);
  EXPECT_EQ(Str(list.CountNode()->Name()), u"#");
  EXPECT_EQ(list.CountNode()->Type(), _VAR_UINT32);
  EXPECT_EQ(list.CountNode()->AsUInt32(), 0u);
  EXPECT_EQ(list.Template(), nullptr);
  EXPECT_EQ(list.ChildCount(), 0u);

  list.AddElements(3);
  ASSERT_EQ(list.ChildCount(), 3u);
  for (_dword i = 0; i < 3; ++i) {
    // Adding i to '0' gives a single digit, so this holds for indexes 0 to 9 only.
    EXPECT_EQ(Str(list.Child(i).Name()), u"[" + std::u16string(1, _char(u'0' + i)) + u"]");
    EXPECT_EQ(list.Child(i).Type(), _VAR_INT32);
  }
  EXPECT_EQ(list.CountNode()->AsUInt32(), 3u);

  // Nothing for 0, -1 or any negative count, nor for a variable that is no array.
  list.AddElements(0);
  list.AddElements(-1);
  list.AddElements(-7);
  EXPECT_EQ(list.ChildCount(), 3u);
  Variable record(u"r", _VAR_RECORD);
  record.AddElements(2);
  EXPECT_EQ(record.ChildCount(), 0u);
  EXPECT_EQ(record.CountNode(), nullptr);
}

TEST(Variable, FieldAddedToArrayOfRecordsReachesTemplateAndEveryElement) {
  Variable rows(u"rows", _VAR_ARRAY | _VAR_RECORD);
  ASSERT_NE(rows.Template(), nullptr);
  EXPECT_EQ(rows.Template()->Type(), _VAR_RECORD);
  rows.AddElements(2);

  Variable& x = rows.GetOrCreateField(u"x", _VAR_DOUBLE);
  EXPECT_EQ(x.Type(), _VAR_DOUBLE);
  // The reference returned for an array is the template's field, not an element's. Setting x to
  // 1.5 below therefore decides what the next added element starts with.
  EXPECT_EQ(&x, &rows.Template()->Child(0));
  for (_dword i = 0; i < 2; ++i) {
    ASSERT_EQ(rows.Child(i).ChildCount(), 1u);
    EXPECT_EQ(rows.Child(i).Field(u"x").Type(), _VAR_DOUBLE);
  }
  // The same field again is found, not added twice.
  EXPECT_EQ(&rows.GetOrCreateField(u"x", _VAR_DOUBLE), &x);
  EXPECT_EQ(rows.Child(0).ChildCount(), 1u);

  // A later element is a copy of the template, named by its position.
  x.SetDouble(1.5);
  rows.AddElements(1);
  const Variable& third = rows.Child(2);
  EXPECT_EQ(Str(third.Name()), u"[2]");
  EXPECT_EQ(third.Type(), _VAR_RECORD);
  EXPECT_EQ(third.Field(u"x").AsDouble(), 1.5);
  EXPECT_EQ(rows.CountNode()->AsUInt32(), 3u);
}

TEST(Variable, GetOrCreateFieldOnRecordsOnly) {
  Variable record(u"r", _VAR_RECORD);
  Variable& a = record.GetOrCreateField(u"a", _VAR_INT32);
  a.SetInt32(7);
  // The type asked for counts only when the field is created: "a" stays _VAR_INT32 and keeps its 7
  // although a string is requested.
  EXPECT_EQ(record.GetOrCreateField(u"a", _VAR_STRING).AsInt32(), 7);
  EXPECT_EQ(record.ChildCount(), 1u);
  // Names are case-sensitive.
  record.GetOrCreateField(u"A", _VAR_BOOL);
  EXPECT_EQ(record.ChildCount(), 2u);

  Variable scalar(u"n", _VAR_INT32);
  Variable& none = scalar.GetOrCreateField(u"a", _VAR_INT32);
  EXPECT_EQ(none.Type(), _VAR_ANY);
  EXPECT_EQ(scalar.ChildCount(), 0u);
  // A write through a missed lookup changes nothing shared.
  none.SetText(u"junk");
  // SetText turns a _VAR_ANY variable into a string, so if the missed lookup had handed out the
  // shared invalid variable, its type would now be _VAR_STRING.
  EXPECT_EQ(Variable::Invalid().Type(), _VAR_ANY);
  EXPECT_EQ(Str(Variable::Invalid().Text()), u"");
  EXPECT_EQ(record.Field(u"missing").Type(), _VAR_ANY);
}

TEST(Variable, LookupsOutsideGiveTheInvalidVariable) {
  Variable record(u"r", _VAR_RECORD);
  record.GetOrCreateField(u"one", _VAR_INT32);
  record.GetOrCreateField(u"two", _VAR_INT32);
  const Variable& constRecord = record;
  // Const lookups can be checked by address, since a miss returns the one shared object. The
  // non-const lookup below is checked by type only; its index 2 is the first past the two fields.
  EXPECT_EQ(&constRecord.Child(5), &Variable::Invalid());
  EXPECT_EQ(&constRecord.Field(u"One"), &Variable::Invalid());
  EXPECT_EQ(record.Child(2).Type(), _VAR_ANY);
  EXPECT_EQ(Str(constRecord.Child(1).Name()), u"two");
  EXPECT_EQ(Variable::Void().Type(), _VAR_VOID);
  EXPECT_EQ(Str(Variable::Void().Name()), u"");
}

TEST(Variable, CopyIsDeep) {
  Variable source(u"s", _VAR_STRING);
  source.SetText(u"hello");
  Variable copy(source);
  copy.SetText(u"changed");
  EXPECT_EQ(Str(source.Text()), u"hello");
  EXPECT_EQ(Str(copy.Text()), u"changed");
  EXPECT_EQ(Str(copy.Name()), u"s");

  const _byte bytes[] = {1, 2, 3};
  Variable block(u"b", _VAR_BINARY);
  block.SetBlock(bytes, 3);
  Variable blockCopy;
  blockCopy = block;
  ASSERT_EQ(blockCopy.BlockLength(), 3u);
  // The copy needs a buffer of its own, or changing or destroying one variable would affect the
  // other.
  EXPECT_NE(blockCopy.Block(), block.Block());
  EXPECT_EQ(blockCopy.Block()[2], 3);

  Variable rows(u"rows", _VAR_ARRAY | _VAR_RECORD);
  rows.AddElements(2);
  rows.GetOrCreateField(u"name", _VAR_STRING);
  rows.Child(1).Field(u"name").SetText(u"second");
  rows.SetKeyNumber(4);
  Variable rowsCopy(rows);
  // The source is edited and grown after the copy was taken, so the copy must still show "second"
  // and two elements while the source has "edited" and three.
  rows.Child(1).Field(u"name").SetText(u"edited");
  rows.AddElements(1);
  EXPECT_EQ(rowsCopy.ChildCount(), 2u);
  EXPECT_EQ(rowsCopy.CountNode()->AsUInt32(), 2u);
  EXPECT_NE(rowsCopy.CountNode(), rows.CountNode());
  ASSERT_NE(rowsCopy.Template(), nullptr);
  EXPECT_EQ(rowsCopy.Template()->Field(u"name").Type(), _VAR_STRING);
  EXPECT_EQ(Str(rowsCopy.Child(1).Field(u"name").Text()), u"second");
  EXPECT_TRUE(rowsCopy.KeyIsNumber());
  EXPECT_EQ(rowsCopy.KeyNumber(), 4);
}

TEST(Variable, CopyFromItselfOrItsOwnChild) {
  Variable record(u"r", _VAR_RECORD);
  record.GetOrCreateField(u"inner", _VAR_RECORD).GetOrCreateField(u"t", _VAR_STRING).SetText(u"kept");
  // Clearing the target before reading the source would destroy the nested record here, as both
  // are the same object.
  record = *&record;
  EXPECT_EQ(Str(record.Field(u"inner").Field(u"t").Text()), u"kept");
  // The source lives below the target: it is copied before the target is cleared.
  record = record.Field(u"inner");
  // Assignment takes over the source's name as well as its contents.
  EXPECT_EQ(Str(record.Name()), u"inner");
  EXPECT_EQ(Str(record.Field(u"t").Text()), u"kept");
}

TEST(Variable, ResetAndClear) {
  Variable v(u"v", _VAR_STRING);
  v.SetText(u"x");
  v.SetKeyNumber(2);
  v.Reset(u"list", _VAR_ARRAY | _VAR_UINT8);
  EXPECT_EQ(Str(v.Name()), u"list");
  EXPECT_EQ(v.Type(), _VAR_ARRAY | _VAR_UINT8);
  // Reset drops the key number set above along with the old value.
  EXPECT_FALSE(v.KeyIsNumber());
  EXPECT_NE(v.CountNode(), nullptr);
  // Reset keeping the variable's own name.
  v.AddElements(2);
  // The name passed in belongs to the variable being reset, so it has to be secured before the old
  // contents are released.
  v.Reset(v.Name(), _VAR_RECORD);
  EXPECT_EQ(Str(v.Name()), u"list");
  EXPECT_EQ(v.ChildCount(), 0u);
  EXPECT_EQ(v.CountNode(), nullptr);

  v.Clear();
  EXPECT_EQ(v.Type(), _VAR_ANY);
  EXPECT_EQ(Str(v.Name()), u"");
}

// A setter of another type is ignored without conversion or error: after text, 2.5 and a block,
// the int32 still holds 5.
TEST(Variable, TypedSettersIgnoreOtherTypesAndAnyTakesTheType) {
  Variable number(u"n", _VAR_INT32);
  number.SetInt32(5);
  number.SetText(u"text");
  number.SetDouble(2.5);
  number.SetBlock("ab", 2);
  EXPECT_EQ(number.Type(), _VAR_INT32);
  EXPECT_EQ(number.AsInt32(), 5);
  EXPECT_EQ(Str(number.Text()), u"");
  EXPECT_EQ(number.Block(), nullptr);

  Variable any;
  any.SetText(u"abc");
  EXPECT_EQ(any.Type(), _VAR_STRING);
  EXPECT_EQ(Str(any.Text()), u"abc");
  any.SetText(u"");
  EXPECT_EQ(Str(any.Text()), u"");
  // The argument may point into the storage that the setter is about to replace.
  any.SetText(any.Text());

  // An array's element type is no scalar type of the array itself.
  Variable texts(u"t", _VAR_ARRAY | _VAR_STRING);
  texts.SetText(u"no");
  EXPECT_EQ(Str(texts.Text()), u"");

  Variable block(u"b", _VAR_BINARY);
  block.SetBlock("xyz", 3);
  // A null block of length 0 discards the three bytes and leaves a null pointer, not an empty
  // allocation.
  block.SetBlock(nullptr, 0);
  EXPECT_EQ(block.Block(), nullptr);
  EXPECT_EQ(block.BlockLength(), 0u);

  int target = 0;
  Variable object(u"o", _VAR_OBJECT);
  // The variable keeps the bare pointer and does not own the target, which lives on the stack.
  object.SetObject(&target);
  EXPECT_EQ(object.Object(), &target);
  EXPECT_EQ(number.Object(), nullptr);
  Variable flag(u"f", _VAR_BOOL);
  flag.SetBool(true);
  EXPECT_TRUE(flag.Bool());
  EXPECT_FALSE(number.Bool());
}

// Each row: how the variable is made, then as signed 64, as signed 32, as
// unsigned 32 and as double.
struct ConversionCase {
  const char* what;
  // Receives a default variable of type _VAR_ANY, so the setter called also fixes the type.
  std::function<void(Variable&)> make;
  // Fractions are cut toward zero (-2.7 gives -2) and doubles out of range are clamped (1e30 gives
  // INT64_MAX), while an unsigned 64-bit maximum keeps its bits and reads as -1.
  _large int64;
  // The low 32 bits of the signed 64-bit result: 2^40+5 gives 5, and 4000000000 gives 4000000000 -
  // 2^32 = -294967296. For 1e30 the clamped INT64_MAX has all low bits set, hence -1.
  _long int32;
  // The same low 32 bits read as unsigned, so -3 gives 0xFFFFFFFD and -1e30, clamped to INT64_MIN,
  // gives 0.
  _dword uint32;
  // Comes from the stored value, not from the 64-bit integer: -2.7 keeps its fraction and the
  // unsigned maximum stays positive.
  _double real;
};

TEST(Variable, ConversionsFollowTheTypesMeaning) {
  const _double kNaN = std::numeric_limits<_double>::quiet_NaN();
  const ConversionCase cases[] = {
      {"bool", [](Variable& v) { v.SetBool(true); }, 1, 1, 1u, 1.0},
      {"wchar", [](Variable& v) { v.SetWChar(0xFFFF); }, 65535, 65535, 65535u, 65535.0},
      {"int8 -1", [](Variable& v) { v.SetInt8(-1); }, -1, -1, 0xFFFFFFFFu, -1.0},
      {"int16 -2", [](Variable& v) { v.SetInt16(-2); }, -2, -2, 0xFFFFFFFEu, -2.0},
      {"int32 -1", [](Variable& v) { v.SetInt32(-1); }, -1, -1, 0xFFFFFFFFu, -1.0},
      {"int64 2^40+5", [](Variable& v) { v.SetInt64((_large(1) << 40) + 5); }, (_large(1) << 40) + 5, 5, 5u,
       1099511627781.0},
      {"int64 -3", [](Variable& v) { v.SetInt64(-3); }, -3, -3, 0xFFFFFFFDu, -3.0},
      {"uint8 255", [](Variable& v) { v.SetUInt8(255); }, 255, 255, 255u, 255.0},
      {"uint16 65535", [](Variable& v) { v.SetUInt16(65535); }, 65535, 65535, 65535u, 65535.0},
      {"uint32 4e9", [](Variable& v) { v.SetUInt32(4000000000u); }, 4000000000LL, -294967296, 4000000000u,
       4000000000.0},
      {"uint64 max", [](Variable& v) { v.SetUInt64(UINT64_MAX); }, -1, -1, 0xFFFFFFFFu, 18446744073709551615.0},
      {"float 3.9", [](Variable& v) { v.SetFloat(3.9f); }, 3, 3, 3u, _double(3.9f)},
      {"double -2.7", [](Variable& v) { v.SetDouble(-2.7); }, -2, -2, 0xFFFFFFFEu, -2.7},
      {"double 4294967295", [](Variable& v) { v.SetDouble(4294967295.0); }, 4294967295LL, -1, 0xFFFFFFFFu,
       4294967295.0},
      {"double 1e30", [](Variable& v) { v.SetDouble(1e30); }, INT64_MAX, -1, 0xFFFFFFFFu, 1e30},
      {"double -1e30", [](Variable& v) { v.SetDouble(-1e30); }, INT64_MIN, 0, 0u, -1e30},
      {"function -2", [](Variable& v) { v.SetFunction(-2); }, -2, -2, 0xFFFFFFFEu, -2.0},
      {"string", [](Variable& v) { v.SetText(u"12"); }, 0, 0, 0u, 0.0},
      {"binary", [](Variable& v) { v.SetBlock("\x01\x02", 2); }, 0, 0, 0u, 0.0},
      {"object", [](Variable& v) { v.SetObject(&v); }, 0, 0, 0u, 0.0},
      {"record", [](Variable& v) { v.Reset(u"", _VAR_RECORD); }, 0, 0, 0u, 0.0},
      {"array", [](Variable& v) { v.Reset(u"", _VAR_ARRAY | _VAR_INT32); }, 0, 0, 0u, 0.0},
      {"void", [](Variable& v) { v.Reset(u"", _VAR_VOID); }, 0, 0, 0u, 0.0},
      {"any", [](Variable&) {}, 0, 0, 0u, 0.0},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh variable for each row, because one that already has a type would ignore the setters
    // of other types.
    Variable v;
    c.make(v);
    EXPECT_EQ(v.AsInt64(), c.int64);
    EXPECT_EQ(v.AsInt32(), c.int32);
    EXPECT_EQ(v.AsUInt32(), c.uint32);
    EXPECT_EQ(v.AsDouble(), c.real);
  }

  // NaN is unequal even to itself, so it cannot be a row compared with EXPECT_EQ. Casting it to an
  // integer is undefined in C++, so the conversion needs a case of its own, giving 0.
  Variable nan(u"", _VAR_DOUBLE);
  nan.SetDouble(kNaN);
  EXPECT_EQ(nan.AsInt64(), 0);
  EXPECT_EQ(nan.AsUInt32(), 0u);
  EXPECT_TRUE(std::isnan(nan.AsDouble()));
}

// Numbers are not formatted on demand: 12 reads as empty text, just like a string never set.
TEST(Variable, TextOfOtherTypesIsEmpty) {
  Variable number(u"n", _VAR_INT32);
  number.SetInt32(12);
  EXPECT_EQ(Str(number.Text()), u"");
  Variable text(u"t", _VAR_STRING);
  EXPECT_EQ(Str(text.Text()), u"");
}
