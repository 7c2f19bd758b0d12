/*
 * Checks that trimHalfWidth strips half-width spaces from both ends only, keeps inner spaces and
 * full-width U+3000, and turns an all-space string empty.
 */
#include "common/trim.h"

#include <gtest/gtest.h>

using tarbek::common::trimHalfWidth;

namespace {

TEST(TrimHalfWidth, KeepsFullWidthSpaces)
{
    EXPECT_EQ(trimHalfWidth(QStringLiteral("  馬 名  ")), QStringLiteral("馬 名"));
    EXPECT_EQ(trimHalfWidth(QStringLiteral("\u3000")), QStringLiteral("\u3000"));
    EXPECT_EQ(trimHalfWidth(QStringLiteral("\u3000名\u3000 ")), QStringLiteral("\u3000名\u3000"));
    EXPECT_EQ(trimHalfWidth(QStringLiteral("   ")), QString());
}

} // namespace
