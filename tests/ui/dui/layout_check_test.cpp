// The layout check against small windows with one planted fault each.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QComboBox>

#include <filesystem>

#include "dui_test_support.h"
#include "support/temp_dir.h"
#include "ui/dui/layout_check.h"

namespace pointrix::test {
namespace {

using DUI::Rect;

// One window to build and the finding expected from it. The test creates the 600 by 400 window
// itself, so build only adds controls.
struct LayoutCase {
    const char* name;
    std::function<void(RecordingWindow&)> build;
    // Empty: the layout passes; otherwise the one problem expected.
    std::string control;
    std::string what;
    std::string text;
};

// Must stay above Cases(), which already runs while the file's globals are being set up. Globals
// of one file are initialised in order, so the text exists by then.
const std::string kLong = "A caption much longer than its control";

// Built on the first call, which comes from the test registration before main. No widget may be
// created at that point, so each case holds a function that the test body calls later.
const std::vector<LayoutCase>& Cases() {
    static const std::vector<LayoutCase> cases = {
        {"a text that fits",
         [](RecordingWindow& w) {
             w.CreateControl("MText", 11, {10, 10, 300, 40}, "Buttons");
         },
         "", "", ""},
        {"a label too narrow for its text",
         [](RecordingWindow& w) {
             // Rectangles are left, top, right, bottom, so this label is only 60 wide.
             w.CreateControl("MText", 12, {10, 10, 70, 40}, kLong);
         },
         "MText_12", "cut short", kLong},
        {"a hidden label is not looked at",
         [](RecordingWindow& w) {
             // The same rectangle and text as the failing label above; only being hidden makes it
             // pass.
             w.CreateControl("MText", 13, {10, 10, 70, 40}, kLong)->SetVisible(false);
         },
         "", "", ""},
        {"wrapped lines taller than the box",
         [](RecordingWindow& w) {
             // 110 wide but only 16 high, so the wrapped lines run out of height and the finding
             // differs from a single line cut short.
             w.CreateControl("MText", 14, {10, 10, 120, 26}, kLong)->SetWordWrap(true);
         },
         "MText_14", "lines do not fit", kLong},
        {"wrapped lines with room",
         [](RecordingWindow& w) {
             w.CreateControl("MText", 15, {10, 10, 200, 120}, kLong)->SetWordWrap(true);
         },
         "", "", ""},
        {"a push button too narrow",
         [](RecordingWindow& w) {
             w.CreateControl("MButton", 16, {10, 10, 60, 40}, "Restore factory settings");
         },
         "MButton_16", "cut short", "Restore factory settings"},
        {"a short push button text",
         [](RecordingWindow& w) {
             w.CreateControl("MButton", 26, {10, 10, 64, 40}, "Restore");
         },
         "", "", ""},
        {"two buttons over each other",
         [](RecordingWindow& w) {
             w.CreateControl("MButton", 17, {10, 10, 200, 40}, "One");
             // The two share the area from 150 to 200 across and 20 to 40 down. The finding is
             // filed under the first button and names the second one.
             w.CreateControl("MButton", 18, {150, 20, 350, 50}, "Two");
         },
         "MButton_17", "covers MButton_18", "One"},
        {"a text over a picture is fine",
         [](RecordingWindow& w) {
             // The text lies wholly on the picture. Pictures serve as background, so this overlap
             // is not reported.
             w.CreateControl("MPicture", 19, {0, 0, 400, 300});
             w.CreateControl("MText", 20, {10, 10, 300, 40}, "Buttons");
         },
         "", "", ""},
        {"a control past the window's edge",
         [](RecordingWindow& w) {
             // Ends at 700 in a window 600 wide. The text itself has 200 to stand in, so only the
             // position is at fault.
             w.CreateControl("MText", 21, {500, 10, 700, 40}, "Edge");
         },
         "MText_21", "outside its parent", "Edge"},
        {"a drop-down choice wider than the field",
         [](RecordingWindow& w) {
             auto* combo =
                 dynamic_cast<DUI::MComboBox*>(w.CreateControl("MComboBox", 22, {10, 10, 110, 40}));
             // A choice that fits, so the finding has to name the long one and not just the first
             // in the list.
             combo->AddItem("Fire", 1);
             combo->AddItem(kLong, 2);
         },
         "MComboBox_22", "cut short", kLong},
        {"a tab name fits by a smaller font",
         [](RecordingWindow& w) {
             auto* tabs =
                 dynamic_cast<DUI::MTabCtrl*>(w.CreateControl("MTabCtrl", 23, {0, 0, 190, 120}));
             tabs->SetItemSize(190, 60);
             tabs->InsertItem(1, "Performance & DPI", "icon\\tab_dpi.png", nullptr);
         },
         "", "", ""},
        {"a button list row too narrow for both texts",
         [](RecordingWindow& w) {
             auto* keys = dynamic_cast<DUI::MouseKeyCtrl*>(
                 w.CreateControl("MouseKeyCtrl", 24, {0, 0, 90, 200}));
             // 90 wide for two texts side by side. The test looks at the first finding, which is
             // for the left text.
             keys->AddItem("Wheel tilt right", "Scroll right", 1);
         },
         "MouseKeyCtrl_24", "cut short", "Wheel tilt right"},
        {"a long button name in a list row with room",
         [](RecordingWindow& w) {
             auto* keys = dynamic_cast<DUI::MouseKeyCtrl*>(
                 w.CreateControl("MouseKeyCtrl", 25, {0, 0, 300, 200}));
             // The same row as before in a list 300 wide, which shows that the width alone made
             // the difference.
             keys->AddItem("Wheel tilt right", "Scroll right", 1);
         },
         "", "", ""},
    };
    return cases;
}

// The parameter is an index into Cases(), not the case itself.
class LayoutCheckTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(LayoutCheckTest, FindsThePlantedFaultAndNothingElse) {
    const LayoutCase& c = Cases()[GetParam()];
    SCOPED_TRACE(c.name);
    RecordingWindow win;
    ASSERT_TRUE(win.Make(600, 400));
    c.build(win);
    // In Qt a child hidden explicitly stays hidden when its window is shown, so the hidden label
    // keeps its meaning.
    WidgetOf(win)->show();
    const std::vector<DUI::LayoutProblem> problems = DUI::CheckLayout(win);
    // Every finding goes into the failure messages, so an unexpected one can be read without a
    // debugger.
    std::string all;
    for (const DUI::LayoutProblem& p : problems) {
        all += DUI::DescribeProblem(p) + "\n";
    }
    if (c.control.empty()) {
        EXPECT_TRUE(problems.empty()) << all;
        return;
    }
    // More than one finding is accepted, as a single fault can affect two texts; the checks below
    // look at the first.
    ASSERT_GE(problems.size(), 1u) << "nothing found";
    const DUI::LayoutProblem& p = problems.front();
    EXPECT_EQ(p.control, c.control) << all;
    EXPECT_EQ(p.what, c.what) << all;
    EXPECT_EQ(p.text, c.text) << all;
    // Names are made of class and id, so the part after the underscore in "MText_12" must equal
    // the id 12.
    EXPECT_EQ(p.controlId, std::stoi(c.control.substr(c.control.find('_') + 1)));
    // Only these two findings compare a needed size with an available one. Overlaps and controls
    // outside the window are left out here.
    if (c.what == "cut short" || c.what == "lines do not fit") {
        EXPECT_GT(p.needed, p.available) << all;
        EXPECT_GT(p.available, 0) << all;
    }
    const std::string line = DUI::DescribeProblem(p);
    EXPECT_NE(line.find(c.control), std::string::npos) << line;
    EXPECT_NE(line.find(c.text), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutCheckTest, ::testing::Range<std::size_t>(0, Cases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& param) {
                             // Test names may contain only letters, digits and underscores, so "a
                             // push button too narrow" becomes "a_push_button_too_narrow". Two
                             // cases must not end up with the same name.
                             std::string name = Cases()[param.param].name;
                             for (char& ch : name) {
                                 // The cast matters because isalnum is undefined for negative
                                 // values, which a plain char can hold.
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

// A drop-down's open list: saved as a picture, and each row against the
// list's width (planted: a list held narrower than its longest choice).
TEST(OpenListCheckTest, ARowWiderThanItsListIsCutShortAndAWideEnoughListPasses) {
    RecordingWindow win;
    ASSERT_TRUE(win.Make(600, 400));
    auto* combo =
        dynamic_cast<DUI::MComboBox*>(win.CreateControl("MComboBox", 31, {10, 10, 400, 40}));
    combo->AddItem("Fire", 1);
    combo->AddItem(kLong, 2);
    // Gets no choices, to show that such a control is left out of the result.
    auto* empty =
        dynamic_cast<DUI::MComboBox*>(win.CreateControl("MComboBox", 32, {10, 60, 400, 90}));
    ASSERT_NE(empty, nullptr);
    WidgetOf(win)->show();
    TempDir dir;
    // Gives the file for each control id: 31 is saved as list-31.png in the temporary folder.
    auto picture = [&dir](int id) {
        return (dir / ("list-" + std::to_string(id) + ".png")).string();
    };

    std::vector<DUI::OpenListCheck> lists = DUI::CheckOpenLists(win, picture);
    // The empty one opens nothing when clicked, so it is not looked at.
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].control, "MComboBox_31");
    EXPECT_EQ(lists[0].controlId, 31);
    EXPECT_TRUE(lists[0].opened);
    EXPECT_TRUE(lists[0].saved);
    EXPECT_GT(std::filesystem::file_size(dir / "list-31.png"), 0u);
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(lists[0].problems.empty()) << DUI::DescribeProblem(lists[0].problems.front());
    auto* widget = dynamic_cast<QComboBox*>(WidgetOf(combo));
    ASSERT_NE(widget, nullptr);
    EXPECT_FALSE(widget->view()->isVisible()) << "the list is closed again";

    // Caps the window that holds the open list, not the field, so the long choice fits in the
    // field but no longer in its list.
    widget->view()->window()->setMaximumWidth(120);
    lists = DUI::CheckOpenLists(win, picture);
    ASSERT_EQ(lists.size(), 1u);
    ASSERT_EQ(lists[0].problems.size(), 1u);
    const DUI::LayoutProblem& p = lists[0].problems.front();
    EXPECT_EQ(p.control, "MComboBox_31");
    EXPECT_EQ(p.text, kLong);
    EXPECT_EQ(p.what, "cut short in its list");
    EXPECT_GT(p.needed, p.available);
    EXPECT_GT(p.available, 0);
    // The available width must come from the capped list; the field's own 390 would be far above
    // 120.
    EXPECT_LE(p.available, 120);
}

}  // namespace
}  // namespace pointrix::test
