// SPDX-License-Identifier: MIT
#include "platform/wayland/SelectionFormats.h"

#include <QString>

#include <algorithm>
#include <unistd.h>

namespace platform::wayland::formats {
namespace {

const char kMarkPrefix[] = "application/x-scrivlet-source;id=";

} // namespace

const std::vector<std::string>& textTypes()
{
    static const std::vector<std::string> types{
        "text/plain;charset=utf-8", "UTF8_STRING", "text/plain", "TEXT", "STRING",
    };
    return types;
}

std::string preferredText(const std::vector<std::string>& offered)
{
    for (const std::string& type : textTypes())
        if (std::find(offered.begin(), offered.end(), type) != offered.end())
            return type;
    return {};
}

std::string decodeText(const std::string& type, const QByteArray& data)
{
    // STRING is Latin-1 by its definition; the others are UTF-8 in practice.
    if (type == "STRING")
        return QString::fromLatin1(data).toStdString();
    return data.toStdString();
}

bool isSecret(const QByteArray& hint)
{
    return hint.trimmed() == "secret";
}

std::string ownMark(std::uint64_t source)
{
    return kMarkPrefix + std::to_string(::getpid()) + "." + std::to_string(source);
}

bool isOwnMark(const std::string& type)
{
    return type.rfind(kMarkPrefix, 0) == 0;
}

bool isContent(const std::string& type)
{
    return type != kPasswordHint && !isOwnMark(type);
}

} // namespace platform::wayland::formats
