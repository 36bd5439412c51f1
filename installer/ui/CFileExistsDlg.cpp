// SPDX-License-Identifier: MIT
#include "installer/ui/CFileExistsDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace installer::ui {

// An empty question falls back to the standard overwrite prompt, and question() reports whichever
// text is shown.
CFileExistsDlg::CFileExistsDlg(const QString& question, QWidget* parent)
    : QDialog(parent),
      m_question(question.isEmpty() ? QStringLiteral("A file already exists, Overwrite?")
                                    : question)
{
    setWindowTitle(QStringLiteral("File already exists"));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(m_question, this);
    text->setObjectName(QStringLiteral("question"));
    layout->addWidget(text);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const struct
    {
        const char* text;
        const char* name;
        Answer answer;
    } choices[] = {{"Yes", "yes", Yes}, {"No", "no", No}, {"Yes to all", "yesToAll", YesToAll}};
    for (const auto& choice : choices) {
        auto* button = new QPushButton(QString::fromLatin1(choice.text), this);
        button->setObjectName(QString::fromLatin1(choice.name));
        // Only Yes is the default button, so Enter answers Yes.
        button->setDefault(choice.answer == Yes);
        connect(button, &QPushButton::clicked, this,
                [this, answer = choice.answer] { done(answer); });
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
}

} // namespace installer::ui
