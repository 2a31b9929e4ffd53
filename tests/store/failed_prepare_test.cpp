// A statement SQLite cannot prepare (here: its table dropped behind the
// store's back) is reported through the trace hook with SQLite's reason,
// and the operation fails instead of reporting success.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "store_fixture.h"

namespace pointrix::test {
namespace {

class FailedPrepare : public StoreTest {};

TEST_F(FailedPrepare, IsTracedWithTheReasonAndTheOperationFails) {
    store::ProfileInfo info;
    info.name = "kept";
    const int profile = db_.AddProfile(info);
    ASSERT_GT(profile, 0);
    const int macro = db_.CreateMacro("m");
    ASSERT_GT(macro, 0);
    {
        RawDb raw(File());
        ASSERT_TRUE(raw.ok());
        ASSERT_TRUE(
            raw.Exec("DROP TABLE t_light_data; DROP TABLE t_macrorecord; "
                     "DROP TABLE t_key_macro_data"));
    }
    // The store's connection reads the changed schema on its next statement.
    std::string name;
    ASSERT_TRUE(db_.GetProfileName(profile, name));
    struct Case {
        const char* what;
        const char* table;
        std::function<bool()> run;  // true when the operation claimed success
    };
    const std::vector<Case> cases = {
        {"add a light", "t_light_data",
         [&] {
             store::LightSetting light;
             light.profile = profile;
             return db_.AddLight(light) != 0;
         }},
        {"update a light", "t_light_data",
         [&] { return db_.UpdateLight(1, store::LightSetting{}); }},
        {"count lights", "t_light_data", [&] { return db_.CountLights(profile) != 0; }},
        {"add an event", "t_macrorecord",
         [&] {
             store::MacroEvent event;
             event.macro_id = macro;
             return db_.AddMacroEvent(event) != 0;
         }},
        {"delete events", "t_macrorecord", [&] { return db_.DeleteMacroEvents(macro); }},
        {"remove buttons", "t_key_macro_data",
         [&] { return db_.DeleteButtonAssignments(profile); }},
    };
    for (const Case& c : cases) {
        trace_.clear();
        EXPECT_FALSE(c.run()) << c.what;
        const std::string trace = TraceText();
        EXPECT_NE(trace.find("cannot prepare"), std::string::npos) << c.what << ": " << trace;
        EXPECT_NE(trace.find(std::string("no such table: ") + c.table), std::string::npos)
            << c.what << ": " << trace;
    }
    // What the dropped tables did not hold is still there and still works.
    name.clear();
    EXPECT_TRUE(db_.GetProfileName(profile, name));
    EXPECT_EQ(name, "kept");
    trace_.clear();
    EXPECT_TRUE(db_.RenameMacro(macro, "renamed"));
    EXPECT_EQ(TraceText(), "");
}

TEST_F(FailedPrepare, AClosedStoreIsNotReportedAsARefusedStatement) {
    db_.Close();
    trace_.clear();
    EXPECT_EQ(db_.CountLights(1), 0);
    EXPECT_FALSE(db_.RenameProfile(1, "x"));
    EXPECT_EQ(TraceText(), "");
}

}  // namespace
}  // namespace pointrix::test
