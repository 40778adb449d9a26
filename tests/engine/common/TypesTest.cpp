#include <gtest/gtest.h>

#include <type_traits>

#include "engine/common/Types.h"

using namespace Orvex;

// Engine text is handed to the wide Win32 API by a cast, which is only sound
// while the text unit has wchar_t's size there; natively it must stay 16-bit.
TEST(Types, TextUnitIsSixteenBit) {
  EXPECT_EQ(sizeof(_char), 2u);
#ifdef _WIN32
  EXPECT_EQ(sizeof(_char), sizeof(wchar_t));
#endif
  EXPECT_EQ(sizeof(_dword), 4u);
  EXPECT_EQ(sizeof(void*), sizeof(std::uintptr_t));
}
