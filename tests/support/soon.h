#pragma once

#include <QTest>

#include <gtest/gtest.h>

// Waits as QTRY_VERIFY and QTRY_COMPARE do, processing events, but fails the
// gtest when the time runs out: a QTRY_* macro reports its timeout to QtTest,
// which a gtest never hears of, so the test would pass without looking.
#define EXPECT_SOON(condition, timeoutMs)                                                                              \
    EXPECT_TRUE(QTest::qWaitFor([&] { return bool(condition); }, timeoutMs))                                           \
        << "waited " << (timeoutMs) << " ms for " #condition

#define EXPECT_EQ_SOON(actual, expected, timeoutMs)                                                                    \
    do {                                                                                                               \
        [[maybe_unused]] const bool arrived = QTest::qWaitFor([&] { return (actual) == (expected); }, timeoutMs);      \
        EXPECT_EQ(actual, expected) << "after " << (timeoutMs) << " ms";                                               \
    } while (false)
