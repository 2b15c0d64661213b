#include "morvelan/core/label_text.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace mv {
namespace {

// Advance widths of bold Arial in thousandths of the character height, for the
// Windows-1252 characters 0x20 to 0xFF (codes without a character count as a blank).
// clang-format off
constexpr std::array<short, 224> kBoldArialWidths = {
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556, 333, 333, 584, 584, 584, 611,
    975, 722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833, 722, 778,
    667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 333, 278, 333, 584, 556,
    333, 556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889, 611, 611,
    611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500, 389, 280, 389, 584, 750,
    556, 278, 278, 556, 500, 1000, 556, 556, 333, 1000, 667, 333, 1000, 278, 611, 278,
    278, 278, 278, 500, 500, 350, 556, 1000, 333, 1000, 556, 333, 944, 278, 500, 667,
    278, 333, 556, 556, 556, 556, 280, 556, 333, 737, 370, 556, 584, 333, 737, 552,
    400, 549, 333, 333, 333, 576, 556, 333, 333, 333, 365, 556, 834, 834, 834, 611,
    722, 722, 722, 722, 722, 722, 1000, 722, 667, 667, 667, 667, 278, 278, 278, 278,
    722, 722, 778, 778, 778, 778, 778, 584, 778, 722, 722, 722, 722, 667, 667, 611,
    556, 556, 556, 556, 556, 556, 889, 556, 556, 556, 556, 556, 278, 278, 278, 278,
    611, 611, 611, 611, 611, 611, 611, 549, 611, 611, 611, 611, 611, 556, 611, 556,
};
// clang-format on
// Every character of Courier New is as wide as this.
constexpr int kCourierWidth = 600;
constexpr int kPerMille = 1000;

bool IsCourier(std::string_view face) {
    constexpr std::string_view kCourier = "courier";
    if (face.size() < kCourier.size())
        return false;
    for (std::size_t i = 0; i < kCourier.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(face[i])) != kCourier[i])
            return false;
    }
    return true;
}

// Width in thousandths of the character height.
long PerMilleWidth(std::string_view face, std::string_view text) {
    if (IsCourier(face))
        return static_cast<long>(text.size()) * kCourierWidth;
    long sum = 0;
    for (const char c : text) {
        const unsigned code = static_cast<unsigned char>(c);
        sum += code < 0x20 ? kBoldArialWidths[0] : kBoldArialWidths[code - 0x20];
    }
    return sum;
}

} // namespace

int LabelTextWidth(std::string_view face, int height, std::string_view text) {
    const long h = std::max(0, height);
    return static_cast<int>((PerMilleWidth(face, text) * h + kPerMille - 1) / kPerMille);
}

FittedLine FitLabelLine(std::string_view face, int height, int smallest, std::string_view text,
                        int room) {
    smallest = std::clamp(smallest, 1, std::max(1, height));
    for (int h = height; h >= smallest; --h) {
        if (LabelTextWidth(face, h, text) <= room)
            return {h, std::string(text)};
    }
    // Characters are kept from the start while their sum still fits.
    std::size_t keep = 0;
    long sum = 0;
    while (keep < text.size()) {
        sum += PerMilleWidth(face, text.substr(keep, 1));
        if ((sum * smallest + kPerMille - 1) / kPerMille > room)
            break;
        ++keep;
    }
    return {smallest, std::string(text.substr(0, keep))};
}

} // namespace mv
