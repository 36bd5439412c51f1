// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace installer {

// A value, or the reason there is none, in words a user can read.
template <typename T> class [[nodiscard]] Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    static Result failure(std::string reason)
    {
        Result result;
        result.m_reason = std::move(reason);
        return result;
    }

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return *m_value; }
    T& value() & { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    const std::string& reason() const { return m_reason; }

private:
    Result() = default;
    std::optional<T> m_value;
    std::string m_reason;
};

// The outcome of an operation that gives nothing back.
class [[nodiscard]] Outcome
{
public:
    static Outcome success() { return Outcome(); }
    static Outcome failure(std::string reason) { return Outcome(std::move(reason)); }
    bool ok() const { return m_reason.empty(); }
    explicit operator bool() const { return ok(); }
    const std::string& reason() const { return m_reason; }

private:
    Outcome() = default;
    explicit Outcome(std::string reason) : m_reason(std::move(reason))
    {
        if (m_reason.empty())
            m_reason = "failed";
    }
    std::string m_reason;
};

} // namespace installer
