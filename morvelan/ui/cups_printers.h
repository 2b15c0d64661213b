// The print queues of CUPS, asked through libcups on a connection of our own: the server the
// environment names (CUPS_SERVER, client.conf, else the local one), every wait bounded, so a
// print server that accepts and never answers costs seconds, not minutes. Jobs are PDF files
// handed to a queue; the queue's refusal comes back with the server's own reason.
#pragma once

#include "morvelan/ui/printer_list.h"

#include <memory>

namespace morvelan {

// How long one step with the print service (connecting, one request) may wait.
inline constexpr int kPrintServiceTimeoutMs = 5000;

// The queues of the print service; timeoutMs bounds each wait.
std::unique_ptr<IPrinterSource> MakeCupsPrinterSource(int timeoutMs = kPrintServiceTimeoutMs);

} // namespace morvelan
