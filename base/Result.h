// SPDX-License-Identifier: MIT
#pragma once

#include "base/Status.h"

#include <optional>
#include <utility>

namespace base {

// The outcome of an operation that gives back a value when it succeeds: the value, or the
// Status that says why there is none. An operation that gives nothing back returns a Status.
template <typename T> class [[nodiscard]] Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    // The failure, carried on to the caller unchanged. A Status that is ok has no value to go
    // with it; it is kept as a failure so that value() is never reached without one.
    Result(Status failure) : m_status(std::move(failure))
    {
        if (m_status.isOk())
            m_status = Status::error("The operation gave no value.");
    }

    bool isOk() const { return m_value.has_value(); }
    explicit operator bool() const { return isOk(); }

    // The value; only when isOk().
    const T& value() const& { return *m_value; }
    T& value() & { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    const T* operator->() const { return &*m_value; }
    T* operator->() { return &*m_value; }
    const T& operator*() const& { return *m_value; }
    T& operator*() & { return *m_value; }

    // Ok when there is a value; otherwise the failure with its message and code.
    const Status& status() const { return m_status; }
    // The value, or fallback where a failure changes nothing for the caller.
    T valueOr(T fallback) const& { return m_value ? *m_value : std::move(fallback); }

private:
    std::optional<T> m_value;
    Status m_status = Status::ok();
};

} // namespace base
