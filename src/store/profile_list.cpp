#include "profile_list.h"

namespace pointrix::store {

std::vector<std::string> DefaultProfileNames(const std::string& profileWord) {
    std::vector<std::string> names;
    for (int n = 1; n <= kProfilesOfNewDatabase; ++n) {
        names.push_back(profileWord + " " + std::to_string(n));
    }
    return names;
}

bool ApplyFactoryValues(SettingsDatabase& db, int profile, const FactoryValues& values) {
    return db.RunInTransaction([&] {
        for (const auto& [key, value] : values) {
            if (!db.SetConfigValue(profile, key, value)) {
                return false;
            }
        }
        return true;
    });
}

int InitializeProfileList(SettingsDatabase& db, std::span<const std::string> names,
                          const FactoryValues& factoryValues) {
    std::vector<ProfileInfo> profiles;
    // A store that is complete needs no write (a read-only one stays usable);
    // otherwise the write lock is taken before looking again, so two programs
    // starting at once create the profiles once.
    if (db.LoadProfiles(profiles) >= 1 && db.GetActiveProfile() >= 1) {
        return db.GetActiveProfile();
    }
    // All or nothing: a store left with some of its profiles, or profiles
    // without their factory values, would look ready and never be completed.
    const bool kept = db.RunInTransaction([&] {
        if (db.LoadProfiles(profiles) < 1) {
            int first = 0;
            for (const std::string& name : names) {
                ProfileInfo info;
                info.name = name;
                const int id = db.AddProfile(info);
                if (id == 0 || !ApplyFactoryValues(db, id, factoryValues)) {
                    return false;
                }
                if (first == 0) {
                    first = id;
                }
            }
            if (first != 0 && !db.SetActiveProfile(first)) {
                return false;
            }
        }
        return db.GetActiveProfile() >= 1 || db.SetActiveProfile(1);
    });
    return kept ? db.GetActiveProfile() : 0;
}

std::string ProfileDisplayName(const std::string& storedName, const std::string& profileWord) {
    static const std::string kLatinPrefix = "Profile";
    static const std::string kChinesePrefix = "配置";
    for (const std::string* prefix : {&kLatinPrefix, &kChinesePrefix}) {
        if (storedName.compare(0, prefix->size(), *prefix) == 0) {
            return profileWord + " " + storedName.substr(prefix->size());
        }
    }
    return storedName;
}

}  // namespace pointrix::store
