#include "macro_batch.h"

namespace pointrix::store {

MacroBatch::MacroBatch(SettingsDatabase& db) : db_(db), group_(db) {}

int MacroBatch::Add(const Macro& macro, const std::vector<MacroEvent>& events) {
    if (!group_.started() || group_.Lost()) {
        return 0;
    }
    TransactionGroup one(db_);
    int id = 0;
    const bool stored = one.started() && StoreAll(macro, events, id);
    return one.Finish(stored) ? id : 0;
}

bool MacroBatch::StoreAll(const Macro& macro, const std::vector<MacroEvent>& events, int& id) {
    id = db_.InsertMacro(macroInsert_, macro);
    if (id <= 0) {
        return false;
    }
    for (MacroEvent event : events) {
        event.macro_id = id;
        if (db_.InsertMacroEvent(eventInsert_, event) <= 0) {
            return false;
        }
    }
    return true;
}

bool MacroBatch::Finish() {
    macroInsert_.Finalize();
    eventInsert_.Finalize();
    return group_.Finish(true);
}

}  // namespace pointrix::store
