// The simulated station a benchmark talks to: one of its presets, served on a free loopback
// TCP port, with its frame log off.
#pragma once

#include "tests/sim/station_presets.h"
#include "tests/sim/tcp_station_server.h"

#include <cstdio>
#include <string>

namespace bench {

class BenchStation {
public:
    explicit BenchStation(const char* preset) {
        x740sim::applyPreset(station, preset);
        station.setFrameLogEnabled(false);
    }
    // False, said on stderr after `who`, when no port could be had.
    bool Start(const char* who) {
        std::string error;
        if (server.start(0, &error))
            return true;
        std::fprintf(stderr, "%s: %s\n", who, error.c_str());
        return false;
    }

    x740sim::Station station;
    x740sim::TcpStationServer server{station};
};

} // namespace bench
