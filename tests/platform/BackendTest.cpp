// SPDX-License-Identifier: MIT
#include "platform/Backend.h"

#include <gtest/gtest.h>

namespace {

using platform::Backend;
using platform::BackendProbe;

// Marks WAYLAND_DISPLAY as set and offers each named interface at version 2.
BackendProbe session(std::vector<std::string> interfaces)
{
    BackendProbe probe;
    probe.waylandDisplaySet = true;
    for (std::string& interface : interfaces)
        probe.offered.emplace_back(std::move(interface), 2u);
    return probe;
}

TEST(Backend, X11WithoutAWaylandSession)
{
    // With nothing set in the probe, X11 is chosen and the reason names the unset variable.
    const auto choice = platform::chooseBackend(BackendProbe{});
    EXPECT_EQ(choice.backend, Backend::X11);
    EXPECT_EQ(choice.why, "WAYLAND_DISPLAY is not set");
}

TEST(Backend, X11WhenTheConnectionFailsSaysWhy)
{
    BackendProbe probe;
    probe.waylandDisplaySet = true;
    // The connection error is passed on word for word as the reason.
    probe.connectionError = "cannot connect to the Wayland compositor at wayland-9: refused";
    const auto choice = platform::chooseBackend(probe);
    EXPECT_EQ(choice.backend, Backend::X11);
    EXPECT_EQ(choice.why, probe.connectionError);
}

TEST(Backend, WaylandOnlyWithEveryInterfaceItNeeds)
{
    const struct
    {
        std::vector<std::string> offered;
        Backend expected;
        std::string why;
    } cases[] = {
        {{"wl_seat", "zwlr_data_control_manager_v1", "zwp_virtual_keyboard_manager_v1"},
         Backend::Wayland,
         "the Wayland compositor offers data control and a virtual keyboard"},
        {{"wl_seat", "zwp_virtual_keyboard_manager_v1"},
         Backend::X11,
         "the Wayland compositor does not offer zwlr_data_control_manager_v1"},
        {{"zwlr_data_control_manager_v1"},
         Backend::X11,
         "the Wayland compositor does not offer zwp_virtual_keyboard_manager_v1"},
        {{"wl_seat"},
         Backend::X11,
         "the Wayland compositor does not offer zwlr_data_control_manager_v1 nor "
         "zwp_virtual_keyboard_manager_v1"},
    };
    for (const auto& c : cases) {
        const auto choice = platform::chooseBackend(session(c.offered));
        EXPECT_EQ(choice.backend, c.expected) << c.why;
        EXPECT_EQ(choice.why, c.why);
    }
}

TEST(Backend, TheFactoriesGiveX11UntilABackendIsSelected)
{
    // This expects that no earlier code in the process has selected a backend.
    EXPECT_EQ(platform::currentBackend(), Backend::X11);
}

} // namespace
