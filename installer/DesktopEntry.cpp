// SPDX-License-Identifier: MIT
#include "installer/DesktopEntry.h"

#include <filesystem>
#include <fstream>

namespace installer {

namespace {

// Builds and writes desktop entry files for the menu and startup shortcuts. stringValue and
// execValue turn raw text into escaped key values, or refuse it when it holds a control character.
// desktopEntryText assembles the entry, createLink writes it and reports each refused value and a
// failed save, and createShortcuts makes the folders and calls createLink once or twice per plan.
bool hasControlCharacter(const std::string& text, const std::string& allowed = {})
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 || byte == 0x7F) && allowed.find(c) == std::string::npos)
            return true;
    }
    return false;
}

} // namespace

std::optional<std::string> stringValue(const std::string& text)
{
    // Newline, tab and carriage return have escapes, so only the other control bytes refuse the
    // text.
    if (hasControlCharacter(text, "\n\t\r"))
        return std::nullopt;
    std::string value;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Only a leading space needs \s: " a\b" becomes "\sa\\b".
        if (c == '\\')
            value += "\\\\";
        else if (c == '\n')
            value += "\\n";
        else if (c == '\t')
            value += "\\t";
        else if (c == '\r')
            value += "\\r";
        else if (c == ' ' && i == 0)
            value += "\\s";
        else
            value += c;
    }
    return value;
}

std::optional<std::string> execValue(const std::string& program)
{
    if (program.empty() || hasControlCharacter(program))
        return std::nullopt;
    // A program path that holds any of these characters is wrapped in double quotes.
    static const std::string reserved = " \t\"'\\><~|&;$*?#()`=";
    const bool quote = program.find_first_of(reserved) != std::string::npos;
    std::string argument;
    for (const char c : program) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
            argument += '\\';
        if (c == '%')
            argument += '%';
        argument += c;
    }
    if (quote)
        argument = '"' + argument + '"';
    // The value itself is a string: its backslashes are escaped once more.
    std::string value;
    // Example: /a$b is quoted as "/a\$b", then its backslash is doubled, giving "/a\\$b".
    for (const char c : argument) {
        if (c == '\\')
            value += '\\';
        value += c;
    }
    return value;
}

std::string desktopEntryText(const std::string& name, const std::string& exec,
                             const std::string& path)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           name + "\nExec=" + exec + "\nPath=" + path + "\nTerminal=false\n";
}

void createLink(const std::string& name, const std::string& target, const std::string& linkPath,
                const std::string& workingDirectory,
                const std::function<void(const std::string&)>& report)
{
    const auto exec = execValue(target);
    if (!exec)
        report("SetPath failed!");
    const auto path = stringValue(workingDirectory);
    if (!path)
        report("SetWorkingFolder failed!");
    const auto shownName = stringValue(name);
    std::string text =
        desktopEntryText(shownName.value_or("Application"), exec.value_or(""), path.value_or(""));
    // With no usable path, the Path line is cut out from "Path=" through the newline before
    // Terminal, which is 6 bytes for the empty value.
    if (!path)
        text.erase(text.find("Path="), text.find("\nTerminal") - text.find("Path=") + 1);
    // Any existing file at linkPath is truncated and replaced.
    std::ofstream file(linkPath, std::ios::binary | std::ios::trunc);
    file << text;
    file.flush();
    // Checking the stream after flush catches both a failed open and a failed write.
    if (!file)
        report("Save failed!");
}

void createShortcuts(const ShortcutPlan& plan, const std::string& name,
                     const std::function<void(const std::string&)>& report)
{
    // A plan with make unset writes nothing and reports nothing.
    if (!plan.make)
        return;
    std::error_code error;
    // A new user has no menu folder yet: every missing level is made.
    std::filesystem::create_directories(plan.groupFolder, error);
    createLink(name, plan.target, plan.groupLink, plan.workingDirectory, report);
    // An empty startupLink means only the group entry is made.
    if (!plan.startupLink.empty()) {
        std::filesystem::create_directories(std::filesystem::path(plan.startupLink).parent_path(),
                                            error);
        createLink(name, plan.target, plan.startupLink, plan.workingDirectory, report);
    }
}

} // namespace installer
