// A program that opens the station's serial port, reads and closes it, again and again, with
// the baud search: the station behind the pseudo-terminal at 9600 baud must not answer the
// requests sent at the other speeds of the search, however closely they follow the speed
// changes, so the search finds 9600 every time. The library runs in-process with a clock that
// skips the pauses between attempts; the attempts' read time-outs stay real.
#include "platform/clock.h"
#include "portwire/core/portwire_app.h"
#include "tests/sim/pty_station_server.h"
#include "tests/sim/station_presets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int kCom = 6;
constexpr int kCycles = 8;

TEST(PtyBaudSearch, OpenReadCloseCyclesFindTheStationEveryTime)
{
    x740sim::Station station;
    ASSERT_TRUE(x740sim::applyPreset(station, "default"));
    station.setInputs(0, {0x5A});
    x740sim::PtyStationServer server(station);
    std::string error;
    ASSERT_TRUE(server.start(9600, &error)) << error;
    const std::string variable = "PORTWIRE_COM" + std::to_string(kCom);
    ::setenv(variable.c_str(), server.slavePath().c_str(), 1);

    mv::FakeClock clock;
    portwire::CPortwireApp::Services services;
    services.clock = &clock;
    portwire::CPortwireApp app(services);
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        const std::uint32_t handle = app.Open(kCom);
        ASSERT_NE(handle, 0u) << "cycle " << cycle;
        {
            const auto link = app.FindLink(handle);
            ASSERT_NE(link, nullptr);
            // Found at the third attempt (9600 baud), which keeps its 1000 ms time-out.
            EXPECT_EQ(link->Timeout(), 1000) << "cycle " << cycle;
            ASSERT_TRUE(link->ReadInputs()) << "cycle " << cycle;
            EXPECT_EQ(link->InputImage()[2], 0x5A);  // behind the 2-byte head
        }
        app.Close(handle);
    }
    // The request at 38400 baud was dropped every time.
    EXPECT_GE(server.ignoredBytes(), 13L * kCycles);
    ::unsetenv(variable.c_str());
}

} // namespace
