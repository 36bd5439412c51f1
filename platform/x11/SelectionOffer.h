// SPDX-License-Identifier: MIT
// What we offer while we own the selection: each format's target, type and bytes.
#pragma once

#include <QByteArray>
#include <QString>

#include "platform/x11/SelectionAtoms.h"

#include <string>
#include <vector>

namespace platform::x11 {

struct Format
{
    Atom target = None;
    Atom type = None;
    QByteArray data;
    // data is UTF-8 to be sent as Latin-1: converted only when an application asks for it,
    // so that a large text is not held twice.
    bool latin1FromUtf8 = false;

    QByteArray bytes() const { return latin1FromUtf8 ? QString::fromUtf8(data).toLatin1() : data; }
};

struct Offer
{
    std::vector<Format> formats;
    // UTF-8, shared with the text formats.
    QByteArray text;
};

// The offer's text in every text format, all sharing its one copy.
inline void addTextFormats(Offer& offer, const Atoms& atoms)
{
    const QByteArray& utf8 = offer.text;
    offer.formats.push_back({atoms.utf8, atoms.utf8, utf8});
    offer.formats.push_back({atoms.textPlainUtf8, atoms.textPlainUtf8, utf8});
    offer.formats.push_back({atoms.string, atoms.string, utf8, true});
    offer.formats.push_back({atoms.text, atoms.utf8, utf8});
}

inline std::string latin1ToUtf8(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes).toStdString();
}

} // namespace platform::x11
