// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <utility>

namespace app {

// The outcome of an operation that can fail, with the reason shown to the user when it did.
class [[nodiscard]] Status
{
public:
    static Status ok() { return Status(); }
    static Status error(std::string message) { return Status(std::move(message)); }

    bool isOk() const { return !m_failed; }
    explicit operator bool() const { return isOk(); }
    const std::string& message() const { return m_message; }

private:
    Status() = default;
    explicit Status(std::string message) : m_failed(true), m_message(std::move(message)) {}

    bool m_failed = false;
    std::string m_message;
};

} // namespace app
