// The label layout language (*.etk) and the label frame.
#include "morvelan/core/label_geometry.h"
#include "morvelan/core/label_printer.h"
#include "morvelan/core/label_text.h"
#include "morvelan/core/module_tile.h"
#include "morvelan/core/text_font.h"
#include "platform/ini_file.h"
#include "platform/regular_file.h"
#include "platform/win_path.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace mv {
namespace {

// Coordinates beyond this are cut to it, so no sum of them overflows.
constexpr long kCoordinateLimit = 100000;
// A drawing line is read into this many bytes (the zero included).
constexpr std::uint32_t kLayoutLineBuffer = 255;
// Pen widths in drawing units: layout drawings, the title texts and the write-in lines use the
// thinner pen, the four box outlines the thicker one.
constexpr int kLayoutPen = 3;
constexpr int kBoxPen = 5;
// The label lines in the first box end this far below the frame's top.
constexpr int kTitleTop = 15;

// A leading decimal number as the classic conversion reads it; anything else is 0.
int Number(const std::vector<std::string>& fields, std::size_t index) {
    if (index >= fields.size())
        return 0;
    errno = 0;
    // strtol skips leading blanks and reads the leading digits, so "12mm" gives 12 and "abc" gives
    // 0; the clamp comes before the narrowing cast, so "250000" becomes 100000 and never wraps.
    const long v = std::strtol(fields[index].c_str(), nullptr, 10);
    return static_cast<int>(std::clamp(v, -kCoordinateLimit, kCoordinateLimit));
}

// A missing field reads as empty, so trailing fields of a drawing line may be left out.
std::string Field(const std::vector<std::string>& fields, std::size_t index) {
    return index < fields.size() ? fields[index] : std::string();
}

// A negative count or height from a layout file becomes 0 and anything above 999 becomes 999, so a
// loop runs at most 999 times and the cursor never moves up.
int Capped(int value) { return std::clamp(value, 0, kLayoutLimit); }

} // namespace

// Every comma starts a new field and nothing is trimmed: n commas give n+1 fields, "" gives one
// empty field, and "L,,5" gives {"L", "", "5"}.
std::vector<std::string> SplitLayoutLine(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t comma = line.find(',', pos);
        fields.push_back(line.substr(pos, comma == std::string::npos ? std::string::npos
                                                                     : comma - pos));
        if (comma == std::string::npos)
            break;
        pos = comma + 1;
    }
    return fields;
}

// The first character of the first field picks the command. File x counts from the frame's left
// edge (20, the same as kLabelFrameLeft), and file y counts downward from y0 because it is
// subtracted.
void CLabelPrinter::DrawLayoutLine(Canvas& dc, const std::string& line, int y0) {
    const std::vector<std::string> f = SplitLayoutLine(line);
    if (f.empty() || f[0].empty())
        return;
    const int x = 20;
    switch (f[0][0]) {
    case 'C': {
        // The circle's bounding box: "C,100,50,10" at y0 = -300 gives {110, -340, 130, -360}.
        const int cx = Number(f, 1), cy = Number(f, 2), r = Number(f, 3);
        dc.ellipse(RECT{cx - r + x, y0 - cy + r, cx + r + x, y0 - cy - r});
        break;
    }
    case 'L':
        dc.moveTo(Number(f, 1) + x, y0 - Number(f, 2));
        dc.lineTo(Number(f, 3) + x, y0 - Number(f, 4));
        break;
    case 'R': {
        // With the null brush the rectangle is an outline only; the previous brush is put back
        // afterwards.
        const BrushDesc old = dc.selectBrush(BrushDesc::null());
        dc.rectangle(RECT{Number(f, 1) + x, y0 - Number(f, 2), Number(f, 3) + x,
                          y0 - Number(f, 4)});
        dc.selectBrush(old);
        break;
    }
    // Fields are: 1 alignment, 2 x, 3 y, 4 angle (multiplied by ten), 5 height (stored negated), 6
    // weight, 7 face and 8 text. A comma inside the text ends the text.
    case 'T': {
        const std::string align = Field(f, 1);
        // Only L, M or R change the horizontal alignment, and the vertical bits read back from the
        // canvas are kept. Any other letter leaves the alignment of an earlier T line in force.
        if (!align.empty() && (align[0] == 'L' || align[0] == 'M' || align[0] == 'R')) {
            const unsigned horizontal =
                align[0] == 'L' ? TA_LEFT : (align[0] == 'M' ? TA_CENTER : TA_RIGHT);
            const unsigned previous = dc.setTextAlign(TA_LEFT | TA_TOP);
            dc.setTextAlign((previous & TA_VERTMASK) | horizontal);
        }
        const std::string weight = Field(f, 6);
        FontDesc font;
        font.face = Field(f, 7);
        font.height = -Number(f, 5);
        // A missing weight field or any weight other than 'N' gives bold.
        font.weight = !weight.empty() && weight[0] == 'N' ? FW_NORMAL : FW_BOLD;
        font.escapement = Number(f, 4) * 10;
        dc.selectFont(font);
        dc.textOut(Number(f, 2) + x, y0 - Number(f, 3), Field(f, 8));
        break;
    }
    default:
        break;
    }
}

// Reads the INI-style file: [MAIN] C is the element count. Section "E<k>" holds E, the height in
// label steps, L, the line count, and B, the picture flag. Section "E<k>T" holds the drawing lines
// L1 to Ln.
bool CLabelPrinter::DrawLabelFile(Canvas& dc, int& y, const std::string& path,
                                  CModuleTile* tile) {
    const std::string file = resolvePath(path);
    if (!canReadRegularFile(file))
        return false;
    BitmapRef slider;
    slider.file = resolvePath(joinPath(joinPath(context_.programDir, "bmp"), "schieber.bmp"));
    const bool haveSlider = canReadRegularFile(slider.file);

    // A missing count reads as 0, which draws nothing but still returns true.
    const int count = Capped(iniReadInt(file, "MAIN", "C", 0));
    for (int k = 1; k <= count && !failed_; ++k) {
        // A page ended by the previous element opens only when another element follows, so no
        // empty trailing page is produced.
        StartPendingPage();
        const std::string element = "E" + std::to_string(k);
        // Height, lines and picture are read on every page, drawn or not, so a skipped element
        // still moves the cursor by its own height.
        const int height = Capped(iniReadInt(file, element, "E", 0));
        const int lines = Capped(iniReadInt(file, element, "L", 0));
        const int picture = iniReadInt(file, element, "B", 0);
        if (Drawn()) {
            // Saving and restoring the state keeps the pen, font and alignment set by the layout
            // lines out of the frame drawing that follows.
            dc.saveState();
            dc.setBkMode(TRANSPARENT);
            dc.setTextColor(0);
            dc.selectPen(PenDesc{PS_SOLID, kLayoutPen, 0});
            // The picture is drawn only when B is exactly 1 and the bitmap file is readable;
            // otherwise it is skipped without an error.
            if (picture == 1 && haveSlider)
                dc.stretchBitmap(RECT{250, y, 250 + 350, y - 230}, slider);
            const std::string textSection = element + "T";
            for (int i = 1; i <= lines; ++i) {
                const std::string line =
                    iniReadString(file, textSection, "L" + std::to_string(i), "",
                                  kLayoutLineBuffer);
                DrawLayoutLine(dc, line, y);
            }
            dc.restoreState();
            // Mode 1 draws no write-in lines; whether the boxes are outlined depends on boxes_.
            DrawLabelFrame(dc, 20, y, boxes_, 1, tile);
        }
        // For example, a height of 2 moves the cursor down 250 units (25 mm).
        y -= height * kLabelStep;
        // With a printable height of 2970, y = -2750 gives 2750 + 250 = 3000, which is more than
        // 2970, so the page ends, y returns to 0 and the next element starts a new page.
        if (state_.printableHeight < std::abs(y) + kPageReserve) {
            y = 0;
            EndPageNow();
            state_.newPage = 1;
        }
    }
    return true;
}

void CLabelPrinter::DrawLabelFrame(Canvas& dc, int x, int y, int boxes, int mode,
                                   const CModuleTile* tile) {
    dc.saveState();
    dc.setBkMode(TRANSPARENT);
    dc.setTextColor(0);
    dc.selectBrush(BrushDesc::null());
    // Only a boxes value of 1 outlines the four boxes; any other value draws the texts without
    // them.
    if (boxes == 1) {
        dc.selectPen(PenDesc{PS_SOLID, kBoxPen, 0});
        dc.rectangle(RECT{x, y, x + kTitleBoxRight, y - kTitleBoxDepth});
        dc.rectangle(RECT{x + kLineBoxLeft, y, x + kLineBoxRight, y - kBoxDepth});
        dc.rectangle(RECT{x + kPinBoxLeft, y, x + kPinBoxRight, y - kBoxDepth});
        dc.rectangle(RECT{x + kNameBoxLeft, y, x + kNameBoxRight, y - kBoxDepth});
    }
    dc.selectPen(PenDesc{PS_SOLID, kLayoutPen, 0});
    // Rotated texts end near the label's top and run down into the first box.
    dc.setTextAlign(TA_RIGHT | TA_TOP);
    // A line of blanks is an empty line: the project file keeps an empty line as one blank.
    const auto written = [tile](std::size_t i) {
        // A null tile, an empty line or a line of blanks counts as unwritten.
        return tile && tile->m_Lines[i].find_first_not_of(' ') != std::string::npos;
    };
    const bool has1 = written(0);
    const bool has2 = written(1);
    const bool has3 = written(2);
    const bool anyText = has1 || has2 || has3;
    // A line too long for the first box is made smaller, down to half its height, then cut.
    const auto title = [&dc, x, y](int dx, int height, const std::string& text) {
        // The room is 185 - 15 - 5 = 165 units. At height 42 the sizes tried run from 42 down to
        // 21; a line that fits none of them is cut at 21.
        const FittedLine line = FitLabelLine("Arial", height, height / 2, text,
                                             kTitleBoxDepth - kTitleTop - kLabelTextInset);
        dc.selectFont(TextFont("Arial", line.height, 800, 900));
        dc.textOut(x + dx, y - kTitleTop, line.text);
    };
    if (has3) {
        title(80, 42, tile->m_Lines[2]);
    } else if (anyText) {
        if (has1)
            title(100, 24, tile->m_Lines[0]);
        if (has2)
            title(50, 24, tile->m_Lines[1]);
    }
    if (mode == 0) {
        if (!anyText) {
            // Without any label text, a horizontal line across the first box, 10 units inside its
            // edges, gives a place to write.
            dc.moveTo(x + 10, y - 92);
            dc.lineTo(x + 110, y - 92);
        }
        dc.selectFont(TextFont("Arial", 18, 800, 900));
        const int at = y - kWriteInDepth;
        // Each span lies 10 units inside its box: 140..210, 230..580 and 600..850.
        const int spans[3][2] = {{150, 200}, {240, 570}, {610, 840}};
        for (const auto& s : spans) {
            dc.moveTo(x + s[0], at);
            dc.lineTo(x + s[1], at);
        }
    }
    dc.restoreState();
}

} // namespace mv
