// Where a pair's label frame puts its boxes and its write-in line, from the frame's left edge
// and its top (0.1 mm, y up); the board labels fill the boxes.
#pragma once

namespace mv {

// Every label frame stands at this x.
constexpr int kLabelFrameLeft = 20;
// Depth of the first box, of the other three, and of the write-in line below the top.
constexpr int kTitleBoxDepth = 185;
constexpr int kBoxDepth = 230;
constexpr int kWriteInDepth = 115;
// Left and right edges of the boxes after the frame's left edge: the first holds the label
// lines large, the second the boards' own label lines, the third their pin lists, the fourth
// their type names.
constexpr int kTitleBoxRight = 120;
constexpr int kLineBoxLeft = 140;
constexpr int kLineBoxRight = 210;
constexpr int kPinBoxLeft = 230;
constexpr int kPinBoxRight = 580;
constexpr int kNameBoxLeft = 600;
constexpr int kNameBoxRight = 850;
// Texts keep this far from a box's edge and from the write-in line.
constexpr int kLabelTextInset = 5;

} // namespace mv
