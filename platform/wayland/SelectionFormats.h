// SPDX-License-Identifier: MIT
// The MIME types of a Wayland selection as the clipboard uses them: which carry text and how
// it is decoded, which mark the content secret, and the mark by which our own content is
// told from other programs' when the compositor announces it back to us.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::wayland::formats {

// Password managers offer it with the value "secret".
inline constexpr const char* kPasswordHint = "x-kde-passwordManagerHint";

// The types our text is offered in, in this order.
const std::vector<std::string>& textTypes();
// The best type to read text from among those offered; empty when none carries text.
std::string preferredText(const std::vector<std::string>& offered);
// The text of data read in type, as UTF-8.
std::string decodeText(const std::string& type, const QByteArray& data);
bool isSecret(const QByteArray& hint);

// The type that marks a source of ours: unique for each source this process offers.
std::string ownMark(std::uint64_t source);
bool isOwnMark(const std::string& type);
// A request for this type is an application taking the content itself (what a paste does),
// not a look at its marks.
bool isContent(const std::string& type);

} // namespace platform::wayland::formats
