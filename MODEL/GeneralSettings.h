#pragma once
// The thirteen display values of a map, and the named display option set that
// carries them between the settings file, the option pages, the map view and
// each business process.

#include <cstdint>

#include "foundation/VString.h"

// The display values alone, in their fixed order. The application options
// hold one copy (the display of new maps); each option set holds another.
// The defaults here are those of new maps; a named set starts from its own.
struct DisplayOptions {
    int32_t ShowCOS = 0;             // flag
    uint16_t ShowTitle = 2;          // 0 None, 1 Short, 2 Long
    uint16_t ShowCustomer = 0;       // 0 None, 1 RoleAccess, 2 Initialization, 3 Both
    uint16_t ShowPerformer = 0;      // as ShowCustomer
    uint16_t ShowObservers = 0;      // as ShowCustomer
    uint16_t ShowRoleNames = 2;      // 1 Short, 2 Long
    uint16_t ShowLinkLabels = 1;     // 0 None, 1 Standard, 2 Substitution
    int32_t ShowNormalLinks = 1;     // flag
    int32_t ShowExceptionLinks = 1;  // flag
    uint16_t CycleTimes = 0;         // 0 None, 1 PerQuadrant, 2 Total, 3 Both
    int32_t ShowTextObjects = 1;     // flag
    int32_t PageBreaks = 1;          // flag
    uint16_t DataIndicator = 0;      // 0 None, 1 MissingInfo, 2 DataTable, 3 FollowupsReminders

    // Copies the thirteen values (and nothing else) from another record.
    void CopyDisplayFrom(const DisplayOptions& other) { *this = other; }
};

// One display option set: a name followed by the thirteen values. The
// settings file keeps each set as a section named after it.
struct GeneralSettings : DisplayOptions {
    VString name;

    GeneralSettings() { SetDefaults(*this); }
    explicit GeneralSettings(const char* setName) : name(setName) { SetDefaults(*this); }
    GeneralSettings(const GeneralSettings& other) = default;
    GeneralSettings& operator=(const GeneralSettings& other) = default;

    // The thirteen values of a fresh set; the name does not change.
    static void SetDefaults(GeneralSettings& record);
    // Name and values.
    static void CopyFrom(GeneralSettings& target, const GeneralSettings& source);
    // True when the thirteen values are equal; the names are not compared.
    static bool Equals(const GeneralSettings& a, const GeneralSettings& b);
};

// Value comparison of the thirteen display values.
bool DisplayValuesEqual(const DisplayOptions& a, const DisplayOptions& b);
