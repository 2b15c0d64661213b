// Stores and retrieves a 128 MiB file over loopback with pyftpdlib as the server: once by
// CFtpClient (the countdown after an upload runs on a clock that does not wait) and once by
// curl in active mode (curl -P 127.0.0.1), and prints the times and the ratios. Goal: the
// client within 1.25x of curl each way. curl is only the yardstick; without it the client's
// times alone are printed.
//
// Usage: ftp_bench [megabytes]   (default 128)
#include "panel/ftp/ftp_client.h"
#include "tests/ftp/ftp_peer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* kCurl = "/usr/bin/curl";

double Seconds(mv::MonoMs start) { return static_cast<double>(mv::monotonicNow() - start) / 1000.0; }

// Runs a command line; the wall time in seconds, negative when it failed.
double TimeCommand(const std::string& command) {
    const mv::MonoMs start = mv::monotonicNow();
    if (std::system(command.c_str()) != 0)
        return -1;
    return Seconds(start);
}

} // namespace

int main(int argc, char** argv) {
    long megabytes = 128;
    if (argc > 1) {
        char* end = nullptr;
        megabytes = std::strtol(argv[1], &end, 10);
        if (argc > 2 || *end != '\0' || megabytes < 1 || megabytes > 4000) {
            std::fprintf(stderr, "usage: ftp_bench [megabytes 1..4000]\n");
            return 2;
        }
    }
    setenv("MV_SOURCE_DIR", MV_BENCH_SOURCE_DIR, 0);
    ftptest::TempFolder folder;
    const std::string root = folder.Path() + "/root";
    std::filesystem::create_directories(root);
    const std::string local = folder.Path() + "/big.bin";
    {
        std::string block(1 << 20, '\0');
        std::mt19937_64 rng(42);
        FILE* f = std::fopen(local.c_str(), "wb");
        for (long i = 0; f && i < megabytes; ++i) {
            for (char& c : block)
                c = static_cast<char>(rng());
            std::fwrite(block.data(), 1, block.size(), f);
        }
        if (f)
            std::fclose(f);
    }
    ftptest::PyFtpdOptions options;
    options.root = root;
    ftptest::PyFtpd server(options);
    if (!server.Running()) {
        std::fprintf(stderr, "ftp_bench: %s\n", server.Error().c_str());
        return 1;
    }

    mv::FakeClock noWait;
    ftp::CFtpClient client;
    client.SetClock(&noWait);
    if (!client.Connect("127.0.0.1", "user", "password", server.Port())) {
        std::fprintf(stderr, "ftp_bench: cannot log in\n");
        return 1;
    }
    mv::MonoMs start = mv::monotonicNow();
    const bool stored = client.PutFile(local, "client.bin");
    const double clientStore = Seconds(start);
    start = mv::monotonicNow();
    const bool retrieved = client.GetFile("client.bin", folder.Path() + "/client-back.bin");
    const double clientRetrieve = Seconds(start);
    client.Quit();
    if (!stored || !retrieved) {
        std::fprintf(stderr, "ftp_bench: the client's transfer failed\n");
        return 1;
    }
    std::printf("%ld MiB over loopback\n", megabytes);
    std::printf("CFtpClient  store %.3f s  retrieve %.3f s\n", clientStore, clientRetrieve);

    if (::access(kCurl, X_OK) != 0) {
        std::printf("curl is missing (scripts/deps installs it): no comparison\n");
        return 0;
    }
    const std::string url = "ftp://user:password@127.0.0.1:" + std::to_string(server.Port());
    const double curlStore =
        TimeCommand(std::string(kCurl) + " -s -S -P 127.0.0.1 -T '" + local + "' " + url + "/curl.bin");
    const double curlRetrieve = TimeCommand(std::string(kCurl) + " -s -S -P 127.0.0.1 -o '" +
                                            folder.Path() + "/curl-back.bin' " + url + "/curl.bin");
    if (curlStore <= 0 || curlRetrieve <= 0) {
        std::fprintf(stderr, "ftp_bench: curl failed\n");
        return 1;
    }
    std::printf("curl -P     store %.3f s  retrieve %.3f s\n", curlStore, curlRetrieve);
    const double storeRatio = clientStore / curlStore;
    const double retrieveRatio = clientRetrieve / curlRetrieve;
    std::printf("ratio (client / curl): store %.2fx  retrieve %.2fx  (goal: at most 1.25x)\n",
                storeRatio, retrieveRatio);
    return 0;
}
