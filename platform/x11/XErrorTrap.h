// SPDX-License-Identifier: MIT
#pragma once

#include <X11/Xlib.h>

namespace platform::x11 {

// X errors never end the program: the process-wide handler records them for the thread that
// caused them. Install it before any thread opens a connection.
void installErrorHandler();

// Catches the errors of a stretch of requests on one thread. error() syncs first, so that
// every error of the stretch has arrived before it is read.
class XErrorTrap
{
public:
    explicit XErrorTrap(Display* display);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // The first error code caught, 0 for none.
    int error();

private:
    Display* m_display;
    XErrorTrap* m_outer;
    int m_code = 0;
    friend int handleError(Display*, XErrorEvent*);
};

// Owns a connection of its own; closed with the holder.
class DisplayHandle
{
public:
    DisplayHandle() = default;
    explicit DisplayHandle(Display* display) : m_display(display) {}
    ~DisplayHandle() { reset(); }
    DisplayHandle(DisplayHandle&& other) noexcept : m_display(other.release()) {}
    DisplayHandle& operator=(DisplayHandle&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_display = other.release();
        }
        return *this;
    }
    DisplayHandle(const DisplayHandle&) = delete;
    DisplayHandle& operator=(const DisplayHandle&) = delete;

    static DisplayHandle open();
    Display* get() const { return m_display; }
    explicit operator bool() const { return m_display != nullptr; }
    Display* release()
    {
        Display* d = m_display;
        m_display = nullptr;
        return d;
    }
    void reset()
    {
        if (m_display)
            XCloseDisplay(m_display);
        m_display = nullptr;
    }

private:
    Display* m_display = nullptr;
};

// Frees Xlib memory when it goes.
template <typename T> class XPtr
{
public:
    XPtr() = default;
    explicit XPtr(T* p) : m_p(p) {}
    ~XPtr()
    {
        if (m_p)
            XFree(m_p);
    }
    XPtr(const XPtr&) = delete;
    XPtr& operator=(const XPtr&) = delete;
    T* get() const { return m_p; }
    T** out()
    {
        if (m_p)
            XFree(m_p);
        m_p = nullptr;
        return &m_p;
    }

private:
    T* m_p = nullptr;
};

} // namespace platform::x11
