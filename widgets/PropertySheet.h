// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QWidget>

#include <functional>
#include <vector>

class QPushButton;
class QTabWidget;

namespace widgets {

class PropertySheet;

// One page of a property sheet. A page is told each time it is shown, and when the sheet is
// cancelled (Escape or the close box).
class PropertyPage : public QWidget
{
    Q_OBJECT
public:
    explicit PropertyPage(QWidget* parent = nullptr) : QWidget(parent) {}

    // Called each time the page becomes the visible one; list pages refill here.
    virtual void onSetActive() {}
    // Called when the sheet is cancelled while this page has been shown.
    virtual void onCancel() {}
    // Where the user works first on this page (its list, or its first field): it has the
    // keyboard focus whenever the page is shown.
    virtual QWidget* firstFocus() const { return nullptr; }

    PropertySheet* sheet() const { return m_sheet; }

private:
    friend class PropertySheet;
    PropertySheet* m_sheet = nullptr;
};

// A modal, topmost sheet of pages with a single "Close" button at its lower right and no
// Cancel, Apply or Help button. It closes itself within a second once the user has
// confirmed "Quit".
class PropertySheet : public QDialog
{
    Q_OBJECT
public:
    PropertySheet(const QString& caption, QWidget* parent, std::function<bool()> quitRequested);

    // The sheet takes ownership of the page.
    void addPage(PropertyPage* page, const QString& title);
    void setCurrentPage(int index);
    int currentPage() const;
    PropertyPage* page(int index) const;
    QPushButton* closeButton() const { return m_close; }

    // Runs the sheet modally, starting on the given page.
    int run(int startPage);

protected:
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    void activate(int index);
    void focusFirst();

    QTabWidget* m_tabs = nullptr;
    QPushButton* m_close = nullptr;
    std::vector<bool> m_shown;
};

} // namespace widgets
