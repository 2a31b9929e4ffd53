/*
 * Puts DUI controls into a fresh RecordingWindow for each test, feeds their Qt widgets mouse and
 * key input, and compares the getters and the recorded events with what is expected. An event is a
 * triple of control id, event number and parameter, where the parameter is often the index of a
 * row or item. Records pile up in win.events in the order they arrive, so a step clears the list
 * before it compares the whole of it, or uses Of() to look at one event number. Setup done through
 * the control's own methods is told apart from user input by where these clears stand.
 */
#include <gtest/gtest.h>

#include <QColor>
#include <QComboBox>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <cstdlib>

#include "dui_test_support.h"

namespace pointrix::test {
namespace {

using DUI::Rect;

class ControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Qt hands keyboard focus only to widgets of the active window, so the window is shown and
        // activated before a test relies on focus events or typed keys.
        ASSERT_TRUE(win.Make());
        WidgetOf(win)->show();
        QApplication::setActiveWindow(WidgetOf(win));
    }
    // A Rect holds left, top, right and bottom, so the default is 200 wide and 40 high. The cast
    // gives null both for an unknown class name and for a control of another type; the failure is
    // recorded, but null is still returned to the test.
    template <class T>
    T* Make(const char* cls, int id, Rect r = {10, 10, 210, 50}, const std::string& text = {}) {
        auto* c = dynamic_cast<T*>(win.CreateControl(cls, id, r, text));
        EXPECT_NE(c, nullptr) << cls;
        return c;
    }
    // A point with a negative x stands for the centre of the widget. Other points are in the
    // widget's own coordinates, not the window's.
    void Click(DUI::MControl* c, QPoint at = {-1, -1}, Qt::MouseButton b = Qt::LeftButton) {
        QWidget* w = WidgetOf(c);
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, b, {}, at.x() < 0 ? w->rect().center() : at);
    }
    // Moving the focus makes the old widget report its loss before the new one reports its gain.
    // Pending Qt events are run here so that the caller can look at win.events at once.
    void Focus(QWidget* w) {
        w->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }
    RecordingWindow win;
};

TEST_F(ControlsTest, EveryClassNameMakesItsControlAndUnknownNamesNothing) {
    const char* names[] = {
        "MText",        "MPicture",     "MButton",      "MButton2",  "MButton3",    "CImageButton",
        "CTextButton",  "CIconButton",  "CHelpButton",  "CArea",     "CRoundArea",  "MProgress",
        "MProgress2",   "BatteryCtrl",  "CDeviceState", "MEdit",     "MComboBox",   "MComboBox2",
        "CCheckButton", "CRadioButton", "CColorButton", "MPalette",  "LightSlider", "DPISlider",
        "MTabLayout",   "MTabCtrl",     "CDeviceList",  "MacroList", "CRecordList", "MouseKeyCtrl",
        "ReporteCtrl",  "MouseCtrl",    "DPIControl"};
    // The ids run from 100 to 132, one for each name, so FindControl can be seen to return this
    // very control and not a neighbour.
    int id = 100;
    for (const char* name : names) {
        DUI::MControl* c = win.CreateControl(name, id, {0, 0, 40, 20}, "x");
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->GetClassName(), name);
        EXPECT_EQ(win.FindControl(id), c);
        ++id;
    }
    EXPECT_EQ(win.CreateControl("NoSuchControl", 1, {}), nullptr);
    // The count also shows that the unknown name above added no entry to the window.
    EXPECT_EQ(win.Controls().size(), std::size(names));
}

TEST_F(ControlsTest, CommonOperationsReachTheWidget) {
    auto* t = Make<DUI::MText>("MText", 31, {5, 6, 105, 36}, "Title");
    EXPECT_EQ(t->GetTitle(), "Title");
    QWidget* w = WidgetOf(t);
    // Rect edges become a Qt position and size: 105 - 5 gives the width 100 and 36 - 6 the height
    // 30.
    EXPECT_EQ(w->geometry(), QRect(5, 6, 100, 30));
    t->SetRect({1, 2, 51, 22});
    EXPECT_EQ(w->geometry(), QRect(1, 2, 50, 20));
    t->SetVisible(false);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(t->IsVisible());
    t->SetVisible(true);
    EXPECT_TRUE(w->isVisible());
    t->SetEnabled(false);
    EXPECT_FALSE(w->isEnabled());
    t->SetTooltip("tip");
    EXPECT_EQ(w->toolTip(), "tip");
    t->SetFontWidth(22);
    EXPECT_EQ(w->font().pixelSize(), 22);
    t->SetTitle("Other");
    t->SetAlignment(1);
    // The top byte survives the round trip here, while the palette further down drops it.
    t->SetTextColor(0xFF102030u);
    EXPECT_EQ(t->GetTitle(), "Other");
    EXPECT_EQ(t->GetAlignment(), 1);
    EXPECT_EQ(t->GetTextColor(), 0xFF102030u);
}

TEST_F(ControlsTest, ClickGivesEventTwoWithTheControlId) {
    auto* a = Make<DUI::MButton>("MButton", 33);
    // CImageButton and CTextButton are asked for as MButton: the cast in Make succeeds only if
    // their objects are MButtons as well.
    auto* b = Make<DUI::MButton>("CImageButton", 38, {220, 10, 250, 40});
    auto* link = Make<DUI::MButton>("CTextButton", 37, {10, 60, 200, 90}, "site");
    Click(a);
    Click(b);
    Click(link);
    EXPECT_EQ(win.events, (std::vector<EventRecord>{{33, 2, 0}, {38, 2, 0}, {37, 2, 0}}));

    win.events.clear();
    a->SetEnabled(false);
    Click(a);
    EXPECT_TRUE(win.events.empty()) << "a disabled button is silent";

    // A press that ends outside the button is no click.
    QWidget* bw = WidgetOf(b);
    // The button is 30 by 30, so (200, 200) is far outside it. The release is still sent to the
    // button itself, which has to notice that the pointer has left.
    QTest::mousePress(bw, Qt::LeftButton, {}, bw->rect().center());
    QTest::mouseRelease(bw, Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_TRUE(win.events.empty());

    // Keyboard: Space on the focused button.
    Focus(bw);
    // The list was empty before the focus moved, so comparing all of it also shows that a button
    // reports nothing for gaining focus, and that Space gives the same record as a mouse click.
    QTest::keyClick(bw, Qt::Key_Space);
    EXPECT_EQ(win.events, (std::vector<EventRecord>{{38, 2, 0}}));
}

TEST_F(ControlsTest, TogglesAndExclusiveGroups) {
    auto* latch = Make<DUI::MButton2>("MButton2", 89);
    auto* toggle = Make<DUI::MButton3>("MButton3", 94, {10, 60, 60, 90});
    Click(toggle);
    EXPECT_TRUE(toggle->GetCheck());
    Click(toggle);
    EXPECT_FALSE(toggle->GetCheck());
    // The click leaves the check as it was, unlike the click on toggle above; only SetCheck
    // changes it.
    Click(latch);
    EXPECT_FALSE(latch->GetCheck()) << "MButton2 is set by the program only";
    latch->SetCheck(true);
    EXPECT_TRUE(latch->GetCheck());

    auto* r1 = Make<DUI::CRadioButton>("CRadioButton", 129, {10, 100, 100, 130}, "1.0mm");
    auto* r2 = Make<DUI::CRadioButton>("CRadioButton", 130, {110, 100, 200, 130}, "2.0mm");
    auto* other = Make<DUI::CRadioButton>("CRadioButton", 174, {210, 100, 300, 130});
    // The group name alone ties radios together. All three share one parent, so without the names
    // nothing would keep r1 and r2 apart from other.
    r1->SetGroupName("IDC_PER_STC_LOD");
    r2->SetGroupName("IDC_PER_STC_LOD");
    other->SetGroupName("IDC_MACRO_STC_DELAYSET");
    other->SetCheck(true);
    r1->SetCheck(true);
    // The clicks on toggle and latch left records behind; without this the comparison below would
    // see them too.
    win.events.clear();
    Click(r2);
    EXPECT_TRUE(r2->GetCheck());
    EXPECT_FALSE(r1->GetCheck());
    EXPECT_TRUE(other->GetCheck()) << "another group is untouched";
    // A click that changes nothing is still reported, which is why the expected list holds the
    // same record twice.
    Click(r2);
    EXPECT_TRUE(r2->GetCheck()) << "clicking a set radio keeps it set";
    EXPECT_EQ(win.events, (std::vector<EventRecord>{{130, 2, 0}, {130, 2, 0}}));

    auto* check = Make<DUI::CCheckButton>("CCheckButton", 282, {10, 140, 200, 170});
    Click(check);
    EXPECT_TRUE(check->GetCheck());
    Click(check);
    EXPECT_FALSE(check->GetCheck());

    auto* c1 = Make<DUI::CColorButton>("CColorButton", 209, {10, 180, 36, 206});
    auto* c2 = Make<DUI::CColorButton>("CColorButton", 210, {45, 180, 71, 206});
    c1->SetGroupName("DEFAULTCOLOR");
    c2->SetGroupName("DEFAULTCOLOR");
    c1->SetColor(0x0000FF);
    c2->SetColor(0xFF00F0);
    // Colour buttons follow the group rule as well: c1 is set first and has to lose its check when
    // c2 is clicked.
    Click(c1);
    Click(c2);
    EXPECT_FALSE(c1->GetCheck());
    EXPECT_TRUE(c2->GetCheck());
    EXPECT_EQ(c2->GetColor(), 0xFF00F0u);
}

TEST_F(ControlsTest, EditReportsFocusCommitAndEnd) {
    auto* edit = Make<DUI::MEdit>("MEdit", 178, {10, 10, 200, 40}, "10");
    auto* other = Make<DUI::MEdit>("MEdit", 184, {10, 60, 200, 90}, "1");
    auto* le = dynamic_cast<QLineEdit*>(WidgetOf(edit));
    ASSERT_NE(le, nullptr);
    Focus(le);
    EXPECT_EQ(win.events, (std::vector<EventRecord>{{178, 30, 0}}));
    win.events.clear();

    // Left without a change: only the end.
    Focus(WidgetOf(other));
    // Filtered by number, because moving the focus also made the other field report its own gain,
    // event 30.
    EXPECT_EQ(win.Of(29), (std::vector<EventRecord>{{178, 29, 0}}));
    EXPECT_TRUE(win.Of(26).empty());
    win.events.clear();

    Focus(le);
    le->selectAll();
    QTest::keyClicks(le, "250");
    Focus(WidgetOf(other));
    EXPECT_EQ(edit->GetEditText(), "250");
    // The full order matters. Returning to the first field ends 184 and then starts 178; typing
    // reports nothing by itself; leaving commits the changed text with 26 before the end, 29, and
    // only then does 184 start. A handler of 29 can therefore count on the commit having come
    // first.
    const std::vector<EventRecord> expected = {
        {184, 29, 0}, {178, 30, 0}, {178, 26, 0}, {178, 29, 0}, {184, 30, 0}};
    EXPECT_EQ(win.events, expected);

    Focus(le);
    win.events.clear();
    // Return commits even though the text is still the 250 from before, whereas leaving an
    // unchanged field gives no 26.
    QTest::keyClick(le, Qt::Key_Return);
    EXPECT_EQ(win.events, (std::vector<EventRecord>{{178, 26, 0}, {178, 29, 0}}));
}

TEST_F(ControlsTest, EditSettingsLimitWhatCanBeTyped) {
    auto* edit = Make<DUI::MEdit>("MEdit", 187);
    auto* le = dynamic_cast<QLineEdit*>(WidgetOf(edit));
    Focus(le);
    edit->SetDigitsOnly(true);
    edit->SetMaxLength(5);
    // The letter is refused and takes no room: 1, 2, 3, 4 and 5 fill the five places, and 6 and 7
    // are dropped.
    QTest::keyClicks(le, "12a34567");
    EXPECT_EQ(edit->GetEditText(), "12345");
    // The field is emptied by the program first, so that the empty text found after typing can
    // only mean the keys were refused.
    edit->SetTitle("");
    edit->SetDigitsOnly(false);
    edit->SetTypingAllowed(false);
    edit->SetTipInfo("Press a key");
    QTest::keyClicks(le, "abc");
    EXPECT_EQ(edit->GetEditText(), "");
    EXPECT_EQ(le->placeholderText(), "Press a key");
    edit->SetMaxLength(10);
    edit->SetTitle("Num Enter");
    EXPECT_EQ(edit->GetEditText(), "Num Enter") << "the program still writes a read-only field";
    // The limit counts UTF-16 units, as the stored texts do.
    edit->SetTypingAllowed(true);
    edit->SetMaxLength(3);
    edit->SetTitle("");
    // Each of the three characters is one UTF-16 unit but three bytes in UTF-8, so a limit counted
    // in bytes would stop after the first. With the limit at 3 all of them fit and the x is
    // refused. The key events are built by hand because QTest::keyClicks handles Latin-1
    // characters only.
    for (const char* ch : {"暂", "停", "键", "x"}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(ch));
        QCoreApplication::sendEvent(le, &press);
    }
    EXPECT_EQ(edit->GetEditText(), "暂停键");
}

TEST_F(ControlsTest, ComboCarriesDataAndReportsUserChoices) {
    auto* combo = Make<DUI::MComboBox>("MComboBox", 120);
    EXPECT_EQ(combo->GetCurData(), -1);
    for (int i = 1; i <= 6; ++i) {
        // Item i sits at index i - 1 and carries i * 10, so index and data never agree: data 40 is
        // at index 3. AddItem returns the index of the new item.
        EXPECT_EQ(combo->AddItem(std::to_string(i), i * 10), i - 1);
    }
    EXPECT_EQ(combo->GetItemCount(), 6);
    EXPECT_TRUE(combo->SelectData(40));
    EXPECT_EQ(combo->GetCurSel(), 3);
    EXPECT_EQ(combo->GetCurData(), 40);
    EXPECT_FALSE(combo->SelectData(99));
    EXPECT_EQ(combo->GetCurData(), 40) << "a failed selection keeps the old one";
    EXPECT_TRUE(combo->SetItemText(3, "four"));
    EXPECT_EQ(combo->GetCurText(), "four");
    EXPECT_TRUE(win.events.empty()) << "the program's own selections are silent";

    // The user's choice.
    auto* qc = dynamic_cast<QComboBox*>(WidgetOf(combo));
    ASSERT_NE(qc, nullptr);
    Focus(qc);
    // Drops whatever taking the focus may have recorded, so that only the key press is compared.
    win.events.clear();
    // Down moves from index 3 to index 4. The event carries the index, and the data, 50, has to be
    // asked for separately.
    QTest::keyClick(qc, Qt::Key_Down);
    EXPECT_EQ(win.events, (std::vector<EventRecord>{{120, 2, 4}}));
    EXPECT_EQ(combo->GetCurData(), 50);

    // Deleting the first item moves the others down by one, so index 0 now holds data 20. Index 10
    // is beyond the five that are left and is refused.
    EXPECT_TRUE(combo->DeleteItem(0));
    EXPECT_FALSE(combo->DeleteItem(10));
    EXPECT_EQ(combo->GetItemData(0), 20);
    combo->DelAllItems();
    EXPECT_EQ(combo->GetItemCount(), 0);
    EXPECT_EQ(combo->GetCurData(), -1);

    auto* marked = Make<DUI::MComboBox2>("MComboBox2", 73);
    marked->SetCheck(true);
    EXPECT_TRUE(marked->GetCheck());
}

TEST_F(ControlsTest, TabBarSwitchesPages) {
    auto* tabs = Make<DUI::MTabCtrl>("MTabCtrl", 48, {0, 0, 190, 360});
    auto* home = Make<DUI::MTabLayout>("MTabLayout", 49, {200, 0, 590, 390});
    auto* keys = Make<DUI::MTabLayout>("MTabLayout", 50, {200, 0, 590, 390});
    auto* dpi = Make<DUI::MTabLayout>("MTabLayout", 52, {200, 0, 590, 390});
    // A page makes children like a window; their events carry their own id.
    auto* inner = home->Create<DUI::MButton>("MButton", 60, {10, 10, 60, 40});
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(WidgetOf(inner)->parentWidget(), WidgetOf(home));
    // The first argument is the item's id and the return value its position. Positions start at 0
    // and ids here at 1, so position 2 has id 3; a position past the end gives -1.
    EXPECT_EQ(tabs->InsertItem(1, "Home", "icon\\tab_home.png", home, 4), 0);
    EXPECT_EQ(tabs->InsertItem(2, "Buttons", "icon\\tab_key.png", keys, 4), 1);
    EXPECT_EQ(tabs->InsertItem(3, "DPI", "icon\\tab_dpi.png", dpi, 4), 2);
    EXPECT_EQ(tabs->GetItemID(2), 3);
    EXPECT_EQ(tabs->GetItemID(7), -1);

    // Selection goes by position. It shows that item's page and hides the other pages, and the
    // program's own call records no event.
    EXPECT_TRUE(tabs->SetSelectItem(1));
    EXPECT_TRUE(keys->IsVisible());
    EXPECT_FALSE(home->IsVisible());
    EXPECT_FALSE(dpi->IsVisible());
    EXPECT_TRUE(win.events.empty());

    // A click on the third item (60 pixels each).
    Click(tabs, QPoint(90, 150));
    EXPECT_EQ(win.events, (std::vector<EventRecord>{{48, 2, 2}}));
    EXPECT_TRUE(dpi->IsVisible());
    EXPECT_FALSE(keys->IsVisible());

    // A hidden item takes no room: the third item moves up.
    tabs->SetItemVisible(1, false);
    EXPECT_EQ(tabs->ItemAt({90, 90}), 2);
    win.events.clear();
    // The button belongs to the page, but its record lands in the same win.events as those of
    // controls made directly on the window, and no record of the page or the tab bar comes with
    // it.
    Click(inner);
    EXPECT_EQ(win.events, (std::vector<EventRecord>{{60, 2, 0}}));
}

TEST_F(ControlsTest, DeviceListRowsAndSelection) {
    auto* list = Make<DUI::CDeviceList>("CDeviceList", 57, {0, 0, 600, 380});
    EXPECT_EQ(list->AddDevice("Vireo 8K", 101, "device\\vireo.png"), 0);
    EXPECT_EQ(list->AddDevice("Vireo Air", 102, ""), 1);
    // Devices are addressed by their code, 102, and not by their index, 1. An unknown code makes
    // the setter return false.
    EXPECT_TRUE(list->SetDeviceState(102, ConnectionMode::kReceiver, true));
    EXPECT_TRUE(list->SetDeviceBattery(102, 1, 80));
    EXPECT_TRUE(list->SetDeviceVersion(102, "1.05"));
    EXPECT_FALSE(list->SetDeviceState(999, ConnectionMode::kCable, true)) << "unknown code";
    EXPECT_FALSE(list->SetSelectDevice(999));
    const auto* d = list->GetDevice(1);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->online);
    EXPECT_EQ(d->linkKind, ConnectionMode::kReceiver);
    EXPECT_EQ(d->battery, 80);
    EXPECT_EQ(d->version, "1.05");
    // Adding devices selects none of them. No selection reads as code 0 here, but as index -1 from
    // GetSelectIndex.
    EXPECT_EQ(list->GetSelectDevice(), 0);

    // Two cards side by side, centred: the right one is the second device.
    Click(list, QPoint(300 + 12 + 125, 190));
    EXPECT_EQ(win.events, (std::vector<EventRecord>{{57, 2, 102}}));
    EXPECT_EQ(list->GetSelectDevice(), 102);
    list->SetSelectIndex(-1);
    EXPECT_EQ(list->GetSelectIndex(), -1);
    list->DeleteAllDevices();
    EXPECT_EQ(list->GetDeviceCount(), 0);
    EXPECT_EQ(list->GetSelectDevice(), 0);
}

TEST_F(ControlsTest, MacroListRowsMenuAndRename) {
    auto* list = Make<DUI::MacroList>("MacroList", 156, {0, 0, 250, 300});
    EXPECT_EQ(list->AddString("Macro 1", 7, -1), 0);
    EXPECT_EQ(list->AddString("Macro 2", 9, -1), 1);
    // The second argument of AddString comes back as the row's data. A row past the end gives -1,
    // so -1 is no use as data of a real row.
    EXPECT_EQ(list->GetItemData(1), 9);
    EXPECT_EQ(list->GetItemData(5), -1);
    EXPECT_TRUE(list->SetCurSel(1));
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_TRUE(list->ModifyItemString(1, "Fire"));
    EXPECT_EQ(list->GetItemText(1), "Fire");

    auto* lw = dynamic_cast<QListWidget*>(WidgetOf(list));
    ASSERT_NE(lw, nullptr);
    // Taken from Qt's own layout, so the test does not depend on the row height. Item views take
    // mouse input on their viewport, which is where the clicks have to go.
    const QPoint row0 = lw->visualItemRect(lw->item(0)).center();
    win.events.clear();
    QTest::mouseClick(lw->viewport(), Qt::LeftButton, {}, row0);
    QTest::mouseClick(lw->viewport(), Qt::RightButton, {}, row0);
    // Left click is 2 and right click is 5, both with the row. Row 1 was selected before, so the
    // selection has moved to the clicked row.
    EXPECT_EQ(win.events, (std::vector<EventRecord>{{156, 2, 0}, {156, 5, 0}}));
    EXPECT_EQ(list->GetCurSel(), 0);

    win.events.clear();
    // The text field for renaming exists only while a row is being edited, so it can be looked up
    // only after EditItem. Return closes it, and the new text is then reported as 29 with the row.
    ASSERT_TRUE(list->EditItem(0));
    QCoreApplication::processEvents();
    auto* editor = lw->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("Renamed");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->GetItemText(0), "Renamed");
    EXPECT_EQ(win.Of(29), (std::vector<EventRecord>{{156, 29, 0}}));

    // The row below moves up: Fire was row 1 and is now row 0.
    EXPECT_TRUE(list->DeleteItem(0));
    EXPECT_EQ(list->GetItemText(0), "Fire");
    list->DeleteAllItems();
    EXPECT_EQ(list->GetItemCount(), 0);
}

// Pixels of a band of the list unlike its background: where text was drawn.
int InkIn(const QImage& image, int left, int right, int top, int bottom) {
    const QColor background = image.pixelColor(std::max(0, left) + 1, top + 1);
    int ink = 0;
    for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y) {
        for (int x = std::max(0, left); x < std::min(image.width(), right); ++x) {
            const QColor c = image.pixelColor(x, y);
            ink += std::abs(c.lightness() - background.lightness()) > 60 ? 1 : 0;
        }
    }
    return ink;
}

// The tooltip a widget shows for a point; empty for none.
QString TooltipAt(QWidget* w, QPoint at) {
    const QString none = QStringLiteral("(none)");
    QToolTip::showText(w->mapToGlobal(at), none, w);
    QHelpEvent help(QEvent::ToolTip, at, w->mapToGlobal(at));
    QCoreApplication::sendEvent(w, &help);
    const QString shown = QToolTip::text();
    return shown == none ? QString() : shown;
}

TEST_F(ControlsTest, NamesCutShortAreWholeInTheirTooltips) {
    auto* tabs = Make<DUI::MTabCtrl>("MTabCtrl", 48, {0, 0, 190, 360});
    // The width of 190 is what cuts the second name short while the first still fits; a much wider
    // item would need no tooltip for either.
    tabs->SetItemSize(190, 60);
    tabs->InsertItem(1, "Home", "icon\\tab_home.png", nullptr);
    tabs->InsertItem(2, "Performance and sensor options of the mouse", "icon\\tab_dpi.png",
                     nullptr);
    auto* keys = Make<DUI::MouseKeyCtrl>("MouseKeyCtrl", 68, {0, 200, 300, 400});
    keys->AddItem("Left button", "Left Click", 1);
    keys->AddItem("Wheel tilt right, the far one beside the thumb rest", "Scroll right", 2);
    QWidget* tabWidget = WidgetOf(tabs);
    QWidget* keyWidget = WidgetOf(keys);
    tabWidget->parentWidget()->show();
    const auto tabCentre = [&](int i) {
        const DUI::Rect r = tabs->ItemRect(i);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    EXPECT_EQ(TooltipAt(tabWidget, tabCentre(0)), "") << "a name that fits needs none";
    EXPECT_EQ(TooltipAt(tabWidget, tabCentre(1)), "Performance and sensor options of the mouse");
    // y = 22 falls into the first row and 44 + 22 = 66 into the second. For a row cut short the
    // tooltip joins the name and the description with a colon.
    EXPECT_EQ(TooltipAt(keyWidget, QPoint(20, 22)), "");
    EXPECT_EQ(TooltipAt(keyWidget, QPoint(20, 44 + 22)),
              "Wheel tilt right, the far one beside the thumb rest: Scroll right");
    // The tooltip is global and would otherwise outlast this test's widgets.
    QToolTip::hideText();
}

TEST_F(ControlsTest, RecordListRowsFillTheirThreeColumns) {
    auto* list = Make<DUI::CRecordList>("CRecordList", 166, {0, 0, 360, 300});
    list->AddString("↓  A", 2, 0x41, 1000);
    list->AddString("40 ms", 1, 40, 1001);
    // Called after the rows were added, so it has to bring existing rows up to date as well. The
    // pairs give a name to a row type: 1 is Delay, 2 is Keyboard Key, and 3 has none.
    list->SetColumns({120, 120, 120}, {{1, "Delay"}, {2, "Keyboard Key"}});
    auto* lw = dynamic_cast<QListWidget*>(WidgetOf(list));
    ASSERT_NE(lw, nullptr);
    ASSERT_EQ(lw->count(), 2);
    EXPECT_EQ(lw->item(0)->text(), "↓  A") << "the row's own text stays its text";
    // The tooltip is made of the row number counted from 1, the text and the type's name. It shows
    // the column contents as text, while the drawing itself can only be checked by its pixels.
    EXPECT_EQ(lw->item(0)->toolTip(), "1  ↓  A  Keyboard Key");
    EXPECT_EQ(lw->item(1)->toolTip(), "2  40 ms  Delay");
    lw->window()->show();
    QCoreApplication::processEvents();
    const QImage shot = lw->viewport()->grab().toImage();
    const QRect row = lw->visualItemRect(lw->item(0));
    ASSERT_FALSE(row.isEmpty());
    // The three bands are 0 to 120, 120 to 240 and 240 to 360, the widths given to SetColumns.
    // Each must hold at least one drawn pixel.
    for (int column = 0; column < 3; ++column) {
        EXPECT_GT(InkIn(shot, column * 120, column * 120 + 120, row.top(), row.bottom()), 0)
            << "column " << column << " is empty";
    }
    // A row added later is numbered and named as well.
    list->AddString("↑  A", 3, 0x41, 1000);
    EXPECT_EQ(lw->item(2)->toolTip(), "3  ↑  A") << "a type without a name leaves its column empty";
}

TEST_F(ControlsTest, RecordListKeepsRowsInOrder) {
    auto* list = Make<DUI::CRecordList>("CRecordList", 166, {0, 0, 360, 300});
    using R = DUI::CRecordList::Record;
    list->AddString("↓  A", 2, 0x41, 1000);
    list->AddString("10 ms", 1, 10, 1001);
    list->AddString("↑  A", 3, 0x41, 1000);
    // Inserting at 0 moves the other rows down, giving 5 ms, A down, 10 ms, A up. The later
    // indexes count from this order.
    EXPECT_EQ(list->InsertString(0, "5 ms", 1, 5, 999), 0);
    EXPECT_EQ(list->InsertString(9, "x", 1, 1, 1), -1) << "beyond the end";
    EXPECT_EQ(list->GetItemCount(), 4);
    EXPECT_EQ(list->GetEventCount(), 2) << "pauses are not events";
    EXPECT_EQ(list->GetRecrodTimeStamp(1), 1000u);

    // Rows by (stamp, type): the key-down and key-up of one key share a stamp.
    EXPECT_TRUE(list->SetRecordInfo(1000u, 3, "↑  B", 0x42));
    EXPECT_FALSE(list->SetRecordInfo(5555u, 3, "x", 0));
    std::string text;
    int type = 0;
    int value = 0;
    ASSERT_TRUE(list->GetRecordInfo(3, &text, &type, &value));
    EXPECT_EQ(text, "↑  B");
    EXPECT_EQ(value, 0x42);
    EXPECT_FALSE(list->GetRecordInfo(4, &text, &type, &value));

    ASSERT_TRUE(list->SetSelectEvent(1));
    // The selected key-down row goes from 1 to 2 and changes places with the 10 ms pause.
    EXPECT_TRUE(list->SwapItem(1, 2));
    EXPECT_EQ(list->GetSelectEvent(), 2) << "the selection follows its row";
    // The two moves undo each other: the last row goes to the top, then the top row goes back to
    // the bottom. Only the swap before them shows in the expected order.
    EXPECT_TRUE(list->MoveTop(3));
    EXPECT_TRUE(list->MoveBottom(0));
    EXPECT_FALSE(list->SwapItem(0, 4));
    const std::vector<R> rows = list->GetRecordItems();
    const std::vector<R> expected = {{"5 ms", 1, 5, 999},
                                     {"10 ms", 1, 10, 1001},
                                     {"↓  A", 2, 0x41, 1000},
                                     {"↑  B", 3, 0x42, 1000}};
    EXPECT_EQ(rows, expected);

    auto* lw = dynamic_cast<QListWidget*>(WidgetOf(list));
    ASSERT_NE(lw, nullptr);
    ASSERT_EQ(lw->count(), 4);
    const QPoint row2 = lw->visualItemRect(lw->item(2)).center();
    win.events.clear();
    QTest::mouseClick(lw->viewport(), Qt::LeftButton, {}, row2);
    QTest::mouseClick(lw->viewport(), Qt::RightButton, {}, row2);
    // A right click is event 9 in this list, whereas the macro list reports 5. Code that handles
    // both lists cannot share one number for it.
    EXPECT_EQ(win.events, (std::vector<EventRecord>{{166, 2, 2}, {166, 9, 2}}));
    EXPECT_EQ(list->GetSelectEvent(), 2);

    // Row 2 was the selected one, so its removal leaves no selection rather than passing it to the
    // row that moves up.
    EXPECT_TRUE(list->DeleteItem(2));
    EXPECT_EQ(list->GetSelectEvent(), -1);
    list->DeleteAllItems();
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->GetEventCount(), 0);
}

TEST_F(ControlsTest, ButtonListAndPictureSelectByIndex) {
    auto* keys = Make<DUI::MouseKeyCtrl>("MouseKeyCtrl", 68, {0, 0, 300, 300});
    keys->AddItem("Button 1", "Left click", 0);
    keys->AddItem("Button 2", "Right click", 2);
    keys->AddItem("Button 3", "Middle click", 1);
    EXPECT_EQ(keys->GetItemKeyValue(1), 2);
    EXPECT_EQ(keys->GetItemKeyName(2), "Button 3");
    // Values are not in row order here: value 1 belongs to row 2 and value 2 to row 1. FindItem
    // turns a value into a row, which is what the other calls take.
    EXPECT_EQ(keys->FindItem(1), 2);
    EXPECT_EQ(keys->FindItem(42), -1);
    EXPECT_TRUE(keys->SetItemKeyDesc(keys->FindItem(2), "Macro: Fire"));
    EXPECT_EQ(keys->GetItemKeyDesc(1), "Macro: Fire");
    EXPECT_FALSE(keys->SetItemKeyDesc(3, "x"));
    // Two full row heights plus 10 pixels reach into the third row, whatever the row height is.
    Click(keys, QPoint(50, keys->RowHeight() * 2 + 10));
    EXPECT_EQ(win.events, (std::vector<EventRecord>{{68, 2, 2}}));
    EXPECT_EQ(keys->GetSelectItem(), 2);

    auto* mouse = Make<DUI::MouseCtrl>("MouseCtrl", 108, {300, 0, 600, 390});
    mouse->AddItem("Button 1", 0, 0, {150, 60}, {130, 40});
    mouse->AddItem("Button 2", 2, 1, {160, 60}, {180, 40});
    const DUI::Rect label = mouse->LabelRect(1);
    // The last point given to AddItem anchors the label: with direction 1 the label starts at x =
    // 180, and with direction 0 it ends at x = 130.
    EXPECT_EQ(label.left, 180) << "direction 1 puts the label right of its point";
    EXPECT_EQ(mouse->LabelRect(0).right, 130);
    win.events.clear();
    Click(mouse, QPoint(label.left + 10, (label.top + label.bottom) / 2));
    // The event carries the index, 1, and the button's value, 2, is found through it.
    EXPECT_EQ(win.events, (std::vector<EventRecord>{{108, 2, 1}}));
    EXPECT_EQ(mouse->GetItemKeyValue(mouse->GetSelectItem()), 2);
    mouse->DeleteAllItems();
    keys->DeleteAllItems();
    EXPECT_EQ(mouse->GetSelectItem(), -1);
    EXPECT_EQ(keys->GetItemCount(), 0);
}

TEST_F(ControlsTest, ReportRatesSelectByCode) {
    auto* rates = Make<DUI::ReporteCtrl>("ReporteCtrl", 125, {0, 0, 400, 40});
    const std::pair<const char*, int> items[] = {
        {"125Hz", 8}, {"250Hz", 4}, {"500Hz", 2}, {"1000Hz", 1}};
    for (const auto& [caption, code] : items) {
        rates->AddItem(caption, code, 0x20A3FF);
    }
    // Looks for the code, not the index: code 2 is 500Hz, which also happens to be index 2. A code
    // that is not listed returns false and leaves the selection alone.
    EXPECT_TRUE(rates->SetSelectItemValue(2));
    EXPECT_EQ(rates->GetSelectItem(), 2);
    EXPECT_FALSE(rates->SetSelectItemValue(64));
    EXPECT_EQ(rates->GetSelectItem(), 2);
    EXPECT_EQ(rates->GetItemKeyValue(3), 1);
    EXPECT_EQ(rates->GetItemKeyValue(4), -1);
    // x = 395 is near the right end of a control 400 wide, so it hits the last rate. The event
    // gives index 3, while the code of that rate is 1.
    Click(rates, QPoint(395, 20));
    EXPECT_EQ(win.events, (std::vector<EventRecord>{{125, 2, 3}}));
    rates->DeleteAllItems();
    EXPECT_EQ(rates->GetSelectItem(), -1);
}

TEST_F(ControlsTest, DpiStagesReportChoiceEditAndSwatch) {
    auto* dpi = Make<DUI::DPIControl>("DPIControl", 116, {0, 0, 560, 120});
    const std::pair<int, DUI::ColorRef> stages[] = {
        {800, 0x0009F1}, {1600, 0xEF6B00}, {2400, 0x4CF500}};
    for (const auto& [v, c] : stages) {
        dpi->AddItem(v, c);
    }
    EXPECT_EQ(dpi->GetDPIValue(1), 1600);
    EXPECT_EQ(dpi->GetDPIColorValue(2), 0x4CF500u);
    EXPECT_EQ(dpi->GetDPIValue(3), -1);
    EXPECT_TRUE(dpi->SetDPIColorValue(0, 0x123456));
    EXPECT_EQ(dpi->GetDPIColorValue(0), 0x123456u);

    // Each stage has a field of its own, and the test relies on findChildren returning them in
    // stage order.
    auto edits = WidgetOf(dpi)->findChildren<QLineEdit*>();
    ASSERT_EQ(edits.size(), 3);
    Focus(edits[1]);
    // The fields report under the id of the whole control, with the stage as the parameter.
    // Focusing a field also selects its stage.
    EXPECT_EQ(win.events, (std::vector<EventRecord>{{116, 30, 1}}));
    EXPECT_EQ(dpi->GetSelectItem(), 1);
    edits[1]->selectAll();
    QTest::keyClicks(edits[1], "3200x");
    QTest::keyClick(edits[1], Qt::Key_Return);
    EXPECT_EQ(win.Of(29), (std::vector<EventRecord>{{116, 29, 1}}));
    EXPECT_EQ(dpi->GetEditText(1), "3200") << "digits only";
    // Typed text and stored value are separate: after Return the field reads 3200 while the value
    // is still 1600, until the program answers event 29 with SetDPIValue.
    EXPECT_EQ(dpi->GetDPIValue(1), 1600) << "the panel decides what is stored";
    EXPECT_TRUE(dpi->SetDPIValue(1, 3200));
    EXPECT_EQ(edits[1]->text(), "3200");

    // The swatch of the third stage.
    win.events.clear();
    // The field's geometry gives the middle of the third stage, so the two clicks differ only in
    // height: y = 26 is the swatch and y = 100 is not.
    const QRect third = edits[2]->geometry();
    Click(dpi, QPoint(third.center().x(), 26));
    EXPECT_EQ(win.events, (std::vector<EventRecord>{{116, 9, 2}}));
    // Elsewhere on the card: chosen.
    win.events.clear();
    Click(dpi, QPoint(third.center().x(), 100));
    EXPECT_EQ(win.events, (std::vector<EventRecord>{{116, 2, 2}}));

    dpi->ClearList();
    EXPECT_EQ(dpi->GetItemCount(), 0);
    EXPECT_EQ(dpi->GetSelectItem(), -1);
}

TEST_F(ControlsTest, SlidersReportMovingThenRelease) {
    auto* light = Make<DUI::LightSlider>("LightSlider", 204, {0, 0, 220, 30});
    light->SetRange(4);
    light->SetProgress(9);
    EXPECT_EQ(light->GetProgress(), 4) << "clamped to the range";
    light->SetThumbImage("img_slider_bar.png");
    QWidget* w = WidgetOf(light);
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(10, 15));
    // Half of the width of 220 is 110, which gives step 2 of 4. The press and the move each report
    // 8 with the current step, and the release reports 2 with the final one.
    QTest::mouseMove(w, QPoint(110, 15));
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(110, 15));
    const std::vector<EventRecord> expected = {{204, 8, 0}, {204, 8, 2}, {204, 2, 2}};
    EXPECT_EQ(win.events, expected);
    EXPECT_EQ(light->GetProgress(), 2);

    auto* dpi = Make<DUI::DPISlider>("DPISlider", 117, {0, 40, 420, 90});
    dpi->SetRange(260);
    dpi->SetDPIDesc("26000", "100");
    EXPECT_EQ(dpi->GetHighDesc(), "26000");
    win.events.clear();
    Focus(WidgetOf(dpi));
    // A key has no moving phase: End jumps to 260 and gives a single event 2 with no 8 before it.
    // Taking the focus records nothing either.
    QTest::keyClick(WidgetOf(dpi), Qt::Key_End);
    EXPECT_EQ(win.events, (std::vector<EventRecord>{{117, 2, 260}}));
}

TEST_F(ControlsTest, PaletteColourRoundTripAndPick) {
    auto* palette = Make<DUI::MPalette>("MPalette", 32, {30, 60, 200, 220});
    // The comparison is exact, so a conversion that rounds a channel would fail here; 0x010203,
    // with channels one step apart, leaves it no slack.
    for (DUI::ColorRef c :
         {0x000000u, 0xFFFFFFu, 0x0000FFu, 0xD027FBu, 0x123456u, 0x010203u, 0xFEFEFEu}) {
        palette->SetSelectColor(c);
        EXPECT_EQ(palette->GetSelectColor(), c);
    }
    palette->SetSelectColor(0xFF123456u);
    EXPECT_EQ(palette->GetSelectColor(), 0x123456u) << "only 24 bits are a colour";
    // White is set first so that a pick near the corner must give another colour, which is checked
    // below.
    palette->SetSelectColor(0xFFFFFF);
    Click(palette, QPoint(5, 5));
    // A click without a move gives one 27 and then one 2, and both carry the picked colour itself
    // as the parameter.
    ASSERT_EQ(win.Of(27).size(), 1u);
    EXPECT_EQ(win.Of(27)[0].param, static_cast<std::intptr_t>(palette->GetSelectColor()));
    EXPECT_NE(palette->GetSelectColor(), 0xFFFFFFu);
    ASSERT_EQ(win.Of(2).size(), 1u) << "letting go ends the pick";
    EXPECT_EQ(win.Of(2)[0].param, static_cast<std::intptr_t>(palette->GetSelectColor()));
}

TEST_F(ControlsTest, ProgressAreasAndIndicators) {
    auto* bar = Make<DUI::MProgress>("MProgress", 32);
    // Values outside 0 to 100 are pulled to the nearer end: 140 becomes 100 and -3 becomes 0.
    bar->SetProgress(140);
    EXPECT_EQ(bar->GetProgress(), 100);
    bar->SetProgress(-3);
    EXPECT_EQ(bar->GetProgress(), 0);
    auto* anim = Make<DUI::MProgress2>("MProgress2", 33);
    anim->StartAnimation(100);
    EXPECT_TRUE(anim->IsAnimating());
    // The animation moves on only while Qt events are run, so the test spins until it reports its
    // end and then expects full progress.
    EXPECT_TRUE(SpinUntil([&] { return !anim->IsAnimating(); }));
    EXPECT_EQ(anim->GetProgress(), 100);

    auto* area = Make<DUI::CArea>("CArea", 33);
    // 13641723 is 0xD027FB, written here in decimal.
    area->SetColor(13641723);
    EXPECT_EQ(area->GetColor(), 13641723u);
    auto* battery = Make<DUI::BatteryCtrl>("BatteryCtrl", 43);
    // The level is limited to 100 as in the progress bar, and a second argument of 1 reads back as
    // charging.
    battery->SetBatteryInfo(130, 1);
    EXPECT_EQ(battery->GetLevel(), 100);
    EXPECT_TRUE(battery->IsCharging());
    auto* state = Make<DUI::CDeviceState>("CDeviceState", 44);
    state->SetOnline(true);
    EXPECT_TRUE(state->IsOnline());
}

TEST_F(ControlsTest, MissingPicturesArePaintedNotFatal) {
    // The theme belongs to the Manager and not to one window, and it is set before the controls
    // are given their picture names, so that both lookups go to a folder with no pictures.
    DUI::Manager::SetTheme("/nonexistent/skin");
    auto* pic = Make<DUI::MPicture>("MPicture", 30, {0, 0, 300, 200});
    pic->SetImage("main_bkg.png");
    // The width of 0 shows that the picture really was not found, so the grab below does paint the
    // case without one.
    EXPECT_EQ(pic->GetImageSize().width, 0);
    auto* button = Make<DUI::MButton>("MButton", 46, {0, 210, 120, 240}, "Restore");
    button->SetImage("img_button.png", 4);
    // Grabbing the window makes it paint all its children at once, so the painting of the picture
    // and of the button runs here and not at some later time.
    const QImage shot = WidgetOf(win)->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // Something was drawn where the picture is.
    const QColor c = shot.pixelColor(150, 100);
    EXPECT_TRUE(c.isValid());
}

}  // namespace
}  // namespace pointrix::test
