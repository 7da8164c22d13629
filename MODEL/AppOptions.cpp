#include "MODEL/AppOptions.h"

#include <cmath>

AppOptions::AppOptions()
    : fonts{FontSetting("Arial", 10), FontSetting("Arial", 10), FontSetting("Arial", 8),
            FontSetting("Arial", 8),  FontSetting("Arial", 8),  FontSetting("Arial", 10)} {}

AppOptions::~AppOptions() = default;

void AppOptions::ClearOptionSetNames() {
    optionSetNames.DeleteAll();
    NumberOfOptions = 0;
}

void AppOptions::AddOptionSetName(const char* name) {
    optionSetNames.Add(new VString(name));
    NumberOfOptions = static_cast<uint16_t>(optionSetNames.GetSize());
}

AppOptions& GetAppOptions() {
    // Built on first use, so the defaults hold before anything reads the
    // settings file; never destroyed before the program ends.
    static AppOptions options;
    return options;
}

namespace {
bool ClampMargin(float& value) {
    float clamped = value;
    if (std::isnan(value) || value < 0.0f) {
        clamped = 0.0f;
    } else if (value > 3.0f) {
        clamped = 3.0f;
    }
    // A NaN never compares equal, so test it on its own.
    bool changed = std::isnan(value) || clamped != value;
    value = clamped;
    return changed;
}
}  // namespace

bool ClampMargins(float& top, float& left, float& bottom, float& right) {
    bool changed = ClampMargin(top);
    changed = ClampMargin(left) || changed;
    changed = ClampMargin(bottom) || changed;
    changed = ClampMargin(right) || changed;
    return changed;
}
