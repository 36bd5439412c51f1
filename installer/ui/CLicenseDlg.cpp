// SPDX-License-Identifier: MIT
#include "installer/ui/CLicenseDlg.h"

#include "installer/ui/AbortGuard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace installer::ui {

CLicenseDlg::CLicenseDlg(const QString& licenseText, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Crateline installer"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Please review the following license agreement:")));
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("license"));
    m_text->setReadOnly(true);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // CR LF line ends show as plain line breaks.
    QString text = licenseText;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_text->setPlainText(text);
    layout->addWidget(m_text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* accept = new QPushButton(QStringLiteral("Accept"), this);
    accept->setObjectName(QStringLiteral("accept"));
    accept->setDefault(true);
    auto* rejectButton = new QPushButton(QStringLiteral("Reject"), this);
    rejectButton->setObjectName(QStringLiteral("reject"));
    buttons->addWidget(accept);
    buttons->addWidget(rejectButton);
    layout->addLayout(buttons);
    connect(accept, &QPushButton::clicked, this, &QDialog::accept);
    connect(rejectButton, &QPushButton::clicked, this, &CLicenseDlg::reject);
    resize(560, 400);
    accept->setFocus();
}

QString CLicenseDlg::shownText() const
{
    return m_text->toPlainText();
}

void CLicenseDlg::reject()
{
    if (confirmAbort(this))
        QDialog::reject();
}

} // namespace installer::ui
