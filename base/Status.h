// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <utility>

namespace base {

// The outcome of an operation that can fail, with the reason shown to the user when it did.
class [[nodiscard]] Status
{
public:
    static Status ok() { return Status(); }
    static Status error(std::string message) { return Status(std::move(message)); }
    // A failure the database engine reported, with its result code.
    static Status engineError(std::string message, int code)
    {
        Status status(std::move(message));
        status.m_code = code;
        return status;
    }

    bool isOk() const { return !m_failed; }
    explicit operator bool() const { return isOk(); }
    const std::string& message() const { return m_message; }
    // The engine's result code for a failure it reported; 0 for every other outcome.
    int code() const { return m_code; }

private:
    Status() = default;
    explicit Status(std::string message) : m_failed(true), m_message(std::move(message)) {}

    bool m_failed = false;
    int m_code = 0;
    std::string m_message;
};

} // namespace base
