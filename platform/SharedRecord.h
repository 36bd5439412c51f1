// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace platform {

// A small named record that every process of the current user on the same display can read:
// a shared-memory object of mode 0600 whose name carries the user id and the display, so
// that another user can neither read nor replace it and two users never collide.
class SharedRecord
{
public:
    // Creates (or takes over our own stale) record with these bytes. nullopt and a reason in
    // error when it cannot be made.
    static std::optional<SharedRecord> publish(const std::string& name, const void* bytes,
                                               std::size_t size, std::string& error);
    // Copies the current user's record into out; false when there is none of that size.
    static bool read(const std::string& name, void* out, std::size_t size);
    // The object's name in the system's namespace.
    static std::string systemName(const std::string& name);

    SharedRecord(SharedRecord&& other) noexcept;
    SharedRecord& operator=(SharedRecord&& other) noexcept;
    SharedRecord(const SharedRecord&) = delete;
    SharedRecord& operator=(const SharedRecord&) = delete;
    // Removes the name: the hook then finds no record and passes every key on.
    ~SharedRecord();

private:
    explicit SharedRecord(std::string systemName) : m_systemName(std::move(systemName)) {}
    std::string m_systemName;
};

} // namespace platform
