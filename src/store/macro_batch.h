#pragma once

#include <vector>

#include "records.h"
#include "settings_database.h"
#include "transaction_group.h"

namespace pointrix::store {

// Many new macros with their events as one transaction (one commit for a
// whole file): each macro in a savepoint of its own, so a refused one leaves
// nothing of itself and keeps the others. The statements are prepared once.
class MacroBatch {
  public:
    explicit MacroBatch(SettingsDatabase& db);
    MacroBatch(const MacroBatch&) = delete;
    MacroBatch& operator=(const MacroBatch&) = delete;

    bool started() const { return group_.started(); }
    // The new macro's id, stored under it with every event; 0 when the macro
    // or one of its events was refused (then none of it is kept).
    int Add(const Macro& macro, const std::vector<MacroEvent>& events);
    // Commits what was added; false when nothing of it could be kept.
    bool Finish();

  private:
    bool StoreAll(const Macro& macro, const std::vector<MacroEvent>& events, int& id);

    SettingsDatabase& db_;
    TransactionGroup group_;
    SQLiteStatement macroInsert_;
    SQLiteStatement eventInsert_;
};

}  // namespace pointrix::store
