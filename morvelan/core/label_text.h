// Label texts that keep to their boxes. Their widths come from the metrics of the faces the
// labels print with (Arial's metrics, bold, which are also those of the sans serif face that
// stands in for it; Courier New's fixed pitch), not from a device, so the printer, the
// preview and the tests make a line smaller or cut it alike.
#pragma once

#include <string>
#include <string_view>

namespace mv {

// Width of a Windows-1252 text in a face at a character height, in the height's units
// (rounded up). Faces other than Courier New are measured as bold Arial, the widest the
// labels use.
int LabelTextWidth(std::string_view face, int height, std::string_view text);

// A line as it is drawn into a room of a given length.
struct FittedLine {
    int height = 0;
    std::string text;
};

// The line at `height` when it fits the room; else at the largest smaller height, down to
// `smallest`, at which it fits; else at `smallest`, cut after the last character that still
// fits (nothing when not even one does).
FittedLine FitLabelLine(std::string_view face, int height, int smallest, std::string_view text,
                        int room);

} // namespace mv
