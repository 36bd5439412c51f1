// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace platform {

// The program's message boxes, all captioned "Scrivlet".
// Tests answer them through the seam below instead of a modal loop.
class MessageBox
{
public:
    enum class Answer
    {
        Ok,
        Yes,
        No,
        Retry,
        Quit
    };
    // The button that Enter presses.
    enum class Default
    {
        Yes,
        No
    };

    // Yes and No buttons with the question icon; true for Yes.
    static bool question(QWidget* parent, const QString& text, Default byDefault = Default::Yes);
    // Retry and Quit buttons with the warning icon; true for Retry.
    static bool retryOrQuit(QWidget* parent, const QString& text);
    // OK button with the warning (exclamation) icon.
    static void warning(QWidget* parent, const QString& text);
    // OK button with the error icon.
    static void critical(QWidget* parent, const QString& text);
    // OK button, no icon.
    static void plain(QWidget* parent, const QString& text);
    // A warning that does not wait for the user: the program goes on, and quits, while it
    // is on screen.
    static void notice(const QString& text);

    // The program is quitting on a signal: every open box closes at once with its safe
    // answer (No, Quit, OK) and every later one gets that answer without being shown.
    static void closeAllSafely();

    // Test seam. While set, boxes are not shown: their texts are recorded and each is
    // answered with the next queued answer, or with the automatic answer when none is queued.
    static void setAutomaticAnswer(std::optional<Answer> answer);
    static void queueAnswer(Answer answer);
    static QStringList takeShownTexts();

private:
    static std::optional<Answer> answerFromSeam(const QString& text);
};

} // namespace platform
