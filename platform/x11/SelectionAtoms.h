// SPDX-License-Identifier: MIT
// The atoms of the selection protocol, interned once for both sides of the clipboard.
#pragma once

#include <X11/Xlib.h>

#include <iterator>

namespace platform::x11 {

// Holds one display's selection atoms; every field is set only by intern, so none is valid before
// it runs.
struct Atoms
{
    Atom clipboard, targets, timestamp, multiple, incr, utf8, string, text, textPlainUtf8,
        passwordHint, atom, integer, property, saveTargets, deleteAtom, insertSelection,
        insertProperty, wmProtocols, ping;

    // clipboard is the selection served, CLIPBOARD or PRIMARY.
    void intern(Display* display, const char* selection)
    {
        // The order of these names must match the order of the field pointers below: entry i is
        // stored into field i, so a new atom needs a slot at the same position in both arrays.
        const char* names[] = {selection,
                               "TARGETS",
                               "TIMESTAMP",
                               "MULTIPLE",
                               "INCR",
                               "UTF8_STRING",
                               "STRING",
                               "TEXT",
                               "text/plain;charset=utf-8",
                               "x-kde-passwordManagerHint",
                               "ATOM",
                               "INTEGER",
                               "_SCRIVLET_SELECTION",
                               "SAVE_TARGETS",
                               "DELETE",
                               "INSERT_SELECTION",
                               "INSERT_PROPERTY",
                               "WM_PROTOCOLS",
                               "_NET_WM_PING"};
        Atom values[std::size(names)] = {};
        // Interns all names in one request; with onlyIfExists False, names the server lacks are
        // created rather than returned as None.
        XInternAtoms(display, const_cast<char**>(names), static_cast<int>(std::size(names)), False,
                     values);
        Atom* fields[] = {&clipboard,      &targets,      &timestamp,  &multiple,
                          &incr,           &utf8,         &string,     &text,
                          &textPlainUtf8,  &passwordHint, &atom,       &integer,
                          &property,       &saveTargets,  &deleteAtom, &insertSelection,
                          &insertProperty, &wmProtocols,  &ping};
        for (std::size_t i = 0; i < std::size(fields); ++i)
            *fields[i] = values[i];
    }

    // True for targets that ask about or act on the selection rather than carry its content, so
    // readers can skip them when copying formats; None counts as one.
    bool isMeta(Atom target) const
    {
        return target == targets || target == timestamp || target == multiple ||
               target == saveTargets || target == deleteAtom || target == insertSelection ||
               target == insertProperty || target == None;
    }
};

} // namespace platform::x11
