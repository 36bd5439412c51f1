// SPDX-License-Identifier: MIT
#include "base/Result.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

using base::Result;
using base::Status;

// A plain string assigned to the Result makes a success, whose status is ok with an empty message
// and code 0.
TEST(ResultTest, AValueIsOkAndItsStatusIsOk)
{
    Result<std::string> result = std::string("abc");
    ASSERT_TRUE(result.isOk());
    EXPECT_TRUE(static_cast<bool>(result));
    EXPECT_EQ(result.value(), "abc");
    EXPECT_EQ(*result, "abc");
    EXPECT_EQ(result->size(), 3u);
    EXPECT_TRUE(result.status().isOk());
    EXPECT_EQ(result.status().message(), "");
    EXPECT_EQ(result.status().code(), 0);
}

TEST(ResultTest, AFailureKeepsItsMessageAndEngineCode)
{
    // engineError keeps both the text and the number 5, and the Result reports failure alike
    // through isOk, the bool conversion and its status.
    const Result<int> failed = Status::engineError("Cannot open the database file x: busy", 5);
    ASSERT_FALSE(failed.isOk());
    EXPECT_FALSE(static_cast<bool>(failed));
    EXPECT_FALSE(failed.status().isOk());
    EXPECT_EQ(failed.status().message(), "Cannot open the database file x: busy");
    EXPECT_EQ(failed.status().code(), 5);

    // Carried on to a result of another type unchanged.
    const Result<std::string> passedOn = failed.status();
    // A failing status put into a Result of another value type keeps its message and code
    // unchanged.
    EXPECT_EQ(passedOn.status().message(), failed.status().message());
    EXPECT_EQ(passedOn.status().code(), 5);
}

TEST(ResultTest, ValueOrGivesTheFallbackOnlyOnFailure)
{
    const Result<int> seven = 7;
    EXPECT_EQ(seven.valueOr(-1), 7);
    const Result<int> failed = Status::error("no");
    EXPECT_EQ(failed.valueOr(-1), -1);
}

TEST(ResultTest, AnOkStatusWithoutAValueIsAFailure)
{
    // A Result built from an ok status still holds no value, so it counts as a failure and
    // supplies its own fixed message.
    const Result<int> result = Status::ok();
    EXPECT_FALSE(result.isOk());
    EXPECT_FALSE(result.status().isOk());
    EXPECT_EQ(result.status().message(), "The operation gave no value.");
}

TEST(ResultTest, AValueThatOnlyMovesIsTakenOut)
{
    Result<std::unique_ptr<int>> result = std::make_unique<int>(42);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result.value(), 42);
    // The rvalue value() hands the unique_ptr out by move, which a copy could not do.
    std::unique_ptr<int> taken = std::move(result).value();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, 42);
}

TEST(ResultTest, AFalseOrZeroValueIsStillAValue)
{
    // Success depends on holding a value, not on what it is: false and 0 both count as ok.
    const Result<bool> no = false;
    EXPECT_TRUE(no.isOk());
    EXPECT_FALSE(no.value());
    const Result<std::int64_t> zero = std::int64_t{0};
    EXPECT_TRUE(zero.isOk());
    EXPECT_EQ(zero.value(), 0);
}

} // namespace
