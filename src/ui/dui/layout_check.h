// Whether every text of ours fits its control and no control lies over
// another: what the translator's preview and the language tests ask of
// every page.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace DUI {

class MWindow;

struct LayoutProblem {
    std::string control;  // class and id, "MText_2301"
    int controlId = -1;
    std::string text;  // the text concerned
    std::string
        what;  // "cut short", "lines do not fit", "outside the control", "covers MButton_12" ...
    int needed = 0;     // pixels: the text's width (its height for wrapped lines), or the far edge
    int available = 0;  // pixels the control has for it
};

// Paints the window's shown controls now and checks each: every text drawn
// in the font it was drawn with against its box (single lines by width,
// wrapped ones by height too), each box against its control and each control
// against its parent; every choice of a drop-down against its field; and no
// two shown sibling controls that carry text or take input overlapping.
// Texts a control cuts by design (names users give, whole in the tooltip)
// pass.
std::vector<LayoutProblem> CheckLayout(MWindow& window);

// One drop-down's list as it showed when opened.
struct OpenListCheck {
    std::string control;  // "MComboBox_296"
    int controlId = -1;
    bool opened = false;  // the list came up
    bool saved = false;   // its picture was written
    std::vector<LayoutProblem> problems;
};

// Opens the list of each shown drop-down of the window in turn, as a click
// would, saves its picture as the PNG `pictureFor(control id)` names, checks
// that every row fits inside the list (a list too narrow for a choice cuts it,
// whatever the field shows) and closes it again.
std::vector<OpenListCheck> CheckOpenLists(
    MWindow& window, const std::function<std::string(int controlId)>& pictureFor);

// One line: control, text, the problem and the widths.
std::string DescribeProblem(const LayoutProblem& problem);

}  // namespace DUI
