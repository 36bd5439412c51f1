// SPDX-License-Identifier: MIT
#include "shortcuts/ui/ShortcutResolver.h"

#include "platform/Clipboard.h"
#include "platform/Logging.h"
#include "platform/PasteKeys.h"
#include "platform/SyntheticKeys.h"
#include "platform/VirtualKeys.h"
#include "shortcuts/ShortcutItem.h"
#include "shortcuts/ui/KnownWordSelection.h"

namespace shortcuts {

namespace vk = platform::vk;
using Content = platform::Clipboard::Content;

ShortcutResolver::ShortcutResolver(platform::Clipboard& clipboard, platform::SyntheticKeys& keys,
                                   Find find, std::function<void()> suspendHook,
                                   std::function<void()> resumeHook)
    : m_clipboard(clipboard), m_keys(keys), m_find(std::move(find)),
      m_suspendHook(std::move(suspendHook)), m_resumeHook(std::move(resumeHook))
{
}

bool ShortcutResolver::ResolveShortcut()
{
    // Our own keystrokes must not come back to us as hot keys.
    m_suspendHook();
    const bool expanded = resolve();
    // The clipboard's later changes answer other inputs than this hot key.
    m_clipboard.useEventTime(0);
    if (m_primary)
        m_primary->useEventTime(0);
    m_resumeHook();
    qCInfo(lcClipboard) << "resolution done:" << (expanded ? "expanded" : "nothing expanded");
    return expanded;
}

void ShortcutResolver::mark(const char* step) const
{
    qCDebug(lcClipboard) << step << "at" << m_steps.nsecsElapsed() / 1000 << "us";
}

bool ShortcutResolver::resolve()
{
    m_steps.start();
    // The keys held are asked while the target is probed: the two answers travel together.
    m_keys.askHeldModifiers();
    const ExpansionTarget target = m_probe ? m_probe() : ExpansionTarget{};
    m_window = target.window;
    // Every ownership below answers the hot key.
    m_clipboard.useEventTime(target.time);
    if (m_primary)
        m_primary->useEventTime(target.time);
    mark("probed");
    if (target.terminal)
        return expandInTerminal(*target.terminal, target);
    if (target.word) {
        if (const ShortcutItem* item = m_find(target.word->text))
            return expandKnownWord(*item, *target.word);
    }
    // The word is not known, or what was typed is no abbreviation while the application's
    // own word before the caret may still be one: ask the application.
    return copyAndExpand();
}

// What could not be read could not be given back: better no expansion than a lost clipboard.
// Nothing has been changed (a selection made is let go of); the user is told why nothing
// happened.
void ShortcutResolver::refuseUnsaved(const platform::ClipboardSnapshot& saved)
{
    qCWarning(lcClipboard) << "nothing expanded, the clipboard was left as it is:"
                           << QString::fromStdString(saved.why);
    if (m_report)
        m_report("Scrivlet did not expand the abbreviation: " + saved.why +
                 ", and the clipboard could not be saved whole. The clipboard was left as it is.");
}

PlaceholderText ShortcutResolver::fill(const std::string& stored,
                                       const std::string& userClipboard) const
{
    return fillPlaceholders(stored, {userClipboard, m_now(), QLocale()});
}

void ShortcutResolver::moveCaretBack(std::size_t steps)
{
    if (steps == 0)
        return;
    // Sent once the application has fetched the text: a paste that is still on its way
    // would be overtaken by the keys.
    for (std::size_t i = 0; i < steps; ++i)
        m_keys.tap(vk::Left);
    m_keys.flush();
}

bool ShortcutResolver::pasteThrough(
    platform::Clipboard& selection, const std::string& stored,
    const std::function<std::string(const platform::ClipboardSnapshot&)>& userClipboard,
    const KeySteps& keys)
{
    const platform::ClipboardSnapshot saved = selection.save();
    mark("saved");
    if (!saved.complete) {
        refuseUnsaved(saved);
        return false;
    }
    const PlaceholderText filled =
        hasPlaceholders(stored) ? fill(stored, userClipboard(saved)) : PlaceholderText{stored, 0};
    // These keys are on their way to the application while the selection is taken.
    if (keys.beforeTaking)
        keys.beforeTaking();
    if (!selection.setText(filled.text, Content::Transient)) {
        qCWarning(lcClipboard) << "could not take the clipboard: nothing pasted";
        if (keys.undo)
            keys.undo();
        if (!selection.restore(saved))
            qCWarning(lcClipboard) << "could not give the clipboard back";
        return false;
    }
    mark("text set");
    keys.paste();
    selection.fencePaste(m_window);
    mark("keys sent");
    const bool fetched = selection.waitForFetched(m_timing.fetchQuiet, m_timing.fetchTimeout);
    mark("fetched");
    if (!fetched)
        qCWarning(lcClipboard) << "the application did not fetch the text to paste";
    else
        moveCaretBack(filled.caretBack);
    if (!selection.restore(saved))
        qCWarning(lcClipboard) << "could not give the clipboard back";
    return fetched;
}

bool ShortcutResolver::expandKnownWord(const ShortcutItem& item,
                                       const platform::TypingTracker::Word& word)
{
    const bool asOneWord = knownWordSelection(word) == KnownWordSelection::AsOneWord;
    qCInfo(lcClipboard) << "the typed word is known:" << word.text.c_str()
                        << (asOneWord ? "(selected as one word)" : "(selected by character)");
    // The word is selected once the clipboard is saved (a clipboard that cannot be saved
    // leaves the text untouched), and the application selects it while the clipboard is
    // taken. The save's round trip comes first so that it does not wait behind the editor's
    // drawing of the selection. Every key goes out in one batch, so that the editor shows the
    // selection once. Should nothing be pasted, Right (without Shift) lets go of the selection
    // with the caret where it stood, and the text is as it was.
    auto savedText = [](const platform::ClipboardSnapshot& saved) { return saved.text; };
    KeySteps keys;
    keys.beforeTaking = [this, asOneWord, characters = word.characters] {
        m_keys.releaseHeldModifiers();
        m_keys.key(vk::Shift, true);
        if (asOneWord) {
            m_keys.key(vk::Control, true);
            m_keys.tap(vk::Left);
            m_keys.key(vk::Control, false);
        } else {
            for (std::size_t i = 0; i < characters; ++i)
                m_keys.tap(vk::Left);
        }
        m_keys.key(vk::Shift, false);
        m_keys.send();
        mark("selection keys sent");
    };
    keys.paste = [this] { platform::sendPaste(m_keys, std::nullopt); };
    keys.undo = [this] {
        m_keys.tap(vk::Right);
        m_keys.flush();
    };
    return pasteThrough(m_clipboard, item.text, savedText, keys);
}

bool ShortcutResolver::expandInTerminal(platform::TerminalPaste paste,
                                        const ExpansionTarget& target)
{
    // A terminal's word cannot be selected or copied without keys that its program would
    // take as signals or control characters: only a word known for certain is expanded, one
    // typed after a white space or at the start of a line. (After a click or a focus change
    // the line may hold more of it: erasing only what was typed would leave a piece.)
    if (!target.word || !target.word->bounded) {
        qCInfo(lcClipboard) << "a terminal, and the word before the caret is not known for "
                               "certain: nothing sent";
        return false;
    }
    const ShortcutItem* item = m_find(target.word->text);
    if (!item) {
        qCInfo(lcClipboard) << "a terminal, and the typed word is no abbreviation";
        return false;
    }
    const bool primary = paste == platform::TerminalPaste::PrimaryShiftInsert;
    platform::Clipboard* selection = primary ? m_primary : &m_clipboard;
    if (!selection)
        return false;
    qCInfo(lcClipboard) << "the typed word is known, in a terminal:" << target.word->text.c_str();
    const std::size_t characters = target.word->characters;
    // Through PRIMARY the clipboard itself is not touched: its text is read as it stands.
    auto userClipboard = [this, primary](const platform::ClipboardSnapshot& saved) {
        return primary ? m_clipboard.text() : saved.text;
    };
    // The word is erased only once the text to paste is on the selection: erased, it could
    // not be given back should the selection not be taken.
    KeySteps keys;
    keys.paste = [this, paste, characters] {
        m_keys.releaseHeldModifiers();
        for (std::size_t i = 0; i < characters; ++i)
            m_keys.tap(vk::Back);
        platform::sendPaste(m_keys, paste);
    };
    return pasteThrough(*selection, item->text, userClipboard, keys);
}

bool ShortcutResolver::copyAndExpand()
{
    const platform::ClipboardSnapshot saved = m_clipboard.save();
    mark("saved");
    if (!saved.complete) {
        refuseUnsaved(saved);
        return false;
    }
    auto giveBack = [&] {
        if (!m_clipboard.restore(saved))
            qCWarning(lcClipboard) << "could not give the clipboard back";
    };

    // The marker tells a copy that produced nothing from one that did, should an
    // application take the clipboard without putting text on it.
    m_clipboard.setText(kMarker, Content::Transient);
    mark("marker set");
    const auto before = m_clipboard.foreignOwnerChanges();
    selectWordAndCopy();
    mark("copy keys sent");
    const bool copied =
        m_clipboard.waitForCopy(before, m_window, m_timing.copyTimeout, m_timing.copyFenceTimeout);
    mark("copied");
    if (!copied) {
        qCInfo(lcClipboard) << "the application copied nothing";
        giveBack();
        return false;
    }
    const std::string word = m_clipboard.text();
    if (word.empty() || word == kMarker) {
        giveBack();
        return false;
    }

    const ShortcutItem* item = m_find(word);
    mark("word read");
    if (!item) {
        // Its shape only, never its text: what the user selects may be a secret.
        const bool spaced = word.find_first_of(" \t\r\n") != std::string::npos;
        qCInfo(lcClipboard) << "the copied word is no abbreviation:" << word.size() << "bytes"
                            << (spaced ? "holding white space" : "without white space");
        deselectWord();
        giveBack();
        return false;
    }

    const PlaceholderText filled =
        hasPlaceholders(item->text) ? fill(item->text, saved.text) : PlaceholderText{item->text, 0};
    m_clipboard.setText(filled.text, Content::Transient);
    mark("text set");
    paste();
    m_clipboard.fencePaste(m_window);
    mark("paste keys sent");
    const bool fetched = m_clipboard.waitForFetched(m_timing.fetchQuiet, m_timing.fetchTimeout);
    mark("fetched");
    if (!fetched)
        qCWarning(lcClipboard) << "the application did not fetch the text to paste";
    else
        moveCaretBack(filled.caretBack);
    giveBack();
    return fetched;
}

void ShortcutResolver::selectWordAndCopy()
{
    // The user still holds Ctrl for the hot key, perhaps more: none of it may change what
    // the keys below mean.
    m_keys.releaseHeldModifiers();
    m_keys.key(vk::Shift, true);
    m_keys.key(vk::Control, true);
    m_keys.tap(vk::Left);
    m_keys.key(vk::Control, false);
    m_keys.key(vk::Shift, false);
    m_keys.key(vk::Control, true);
    m_keys.tap('C');
    m_keys.key(vk::Control, false);
    m_keys.flush();
}

void ShortcutResolver::paste()
{
    m_keys.releaseHeldModifiers();
    platform::sendPaste(m_keys, std::nullopt);
}

void ShortcutResolver::deselectWord()
{
    m_keys.releaseHeldModifiers();
    m_keys.key(vk::Shift, true);
    m_keys.key(vk::Control, true);
    m_keys.tap(vk::Right);
    m_keys.key(vk::Control, false);
    m_keys.key(vk::Shift, false);
    m_keys.flush();
}

} // namespace shortcuts
