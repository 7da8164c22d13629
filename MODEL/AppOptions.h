#pragma once
// The application options: one record for the whole run, holding the
// defaults of new maps and the preferences of the editor. It starts with the
// built-in defaults below, is filled from the settings file when the
// application model is built, and reaches the file again only through the
// model's save operations. Pages, dialogs and windows read and set its
// fields directly.

#include <array>
#include <cstdint>

#include "MODEL/GeneralSettings.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VOwnedCollect.h"
#include "foundation/VString.h"

// One of the six default font records, as the settings file keeps it.
struct FontSetting {
    VString face;
    uint16_t size = 10;    // points
    int32_t bold = 0;      // flag
    int32_t italic = 0;    // flag
    uint16_t charSet = 0;  // kept and written back; nothing else uses it

    FontSetting() = default;
    FontSetting(const char* faceName, uint16_t points) : face(faceName), size(points) {}
};

// The six records, in the order in which new processes copy them.
enum DefaultFontKind : int {
    kDefaultFont = 0,  // component names
    kTextFont = 1,     // annotations
    kCosFont = 2,      // conditions of satisfaction
    kRoleFont = 3,     // role labels
    kLabelFont = 4,    // link labels
    kCycleFont = 5,    // cycle times
    kDefaultFontCount = 6
};

struct AppOptions : DisplayOptions {
    AppOptions();
    ~AppOptions();
    AppOptions(const AppOptions&) = delete;
    AppOptions& operator=(const AppOptions&) = delete;

    // General.
    uint16_t WorkflowType = 1;  // 1 request, 2 offer
    int32_t InputCompletion = 1;
    int32_t UseCurrency = 1;
    int16_t HoursPerDay = 8;
    VString TemplateFile;
    int32_t RolesDlgNames = 1;  // 1 long, 0 short role names
    int32_t ActDataExpertMode = 0;
    int32_t WorkflowValueDisplay = 1;  // 1 cycle time, 2 value, other none
    int16_t newDocumentCounter = 1;    // not stored

    // Editor window.
    int32_t ToolbarStandard = 1;
    int32_t ToolbarProcess = 0;
    int32_t ToolbarMap = 0;
    int32_t ToolbarData = 0;
    int32_t ToolbarScripts = 0;
    int32_t ToolbarProtocol = 0;
    int32_t ToolbarFields = 0;
    int32_t ToolBoxPos = 0;  // 0 left, 1 right
    int32_t KeepTools = 0;
    int32_t ShowFormLabel = 1;
    int32_t StatusBar = 1;
    uint16_t IconBarRes = 0;  // 0 VGA, 1 EGA, 2 Super VGA
    std::array<int16_t, 4> AppRect{10, 10, 590, 433};
    std::array<int16_t, 4> IconBarRect{0, 0, 0, 0};
    int32_t AppMaximized = 1;
    VString IconBarSet;  // at most kIconBarSetMax characters

    // Display of new maps: the thirteen values of DisplayOptions.

    // Display option sets. NumberOfOptions always equals the number of
    // names; whoever changes the list keeps the two equal.
    uint16_t NumberOfOptions = 0;
    uint16_t DefaultOption = 0;  // 1-based position in optionSetNames; 0 none
    VOwnedCollect<VString> optionSetNames;

    // Workflow defaults.
    int16_t PWfWidth = 160;
    int16_t PWfHeight = 80;
    int16_t NWfWidth = 120;
    int16_t NWfHeight = 60;
    int16_t WfStyle = 1;  // 0 phased, 1 iconic

    // Page setup.
    int32_t Border = 0;
    int32_t Header = 1;
    int32_t Footer = 1;
    float TopMargin = 0.5f;  // inches, within 0..3 after loading
    float LeftMargin = 0.5f;
    float BottomMargin = 0.5f;
    float RightMargin = 0.5f;
    int16_t PrintZoom = 100;  // percent

    // Default fonts, indexed by DefaultFontKind.
    std::array<FontSetting, kDefaultFontCount> fonts;

    static constexpr int kIconBarSetMax = 79;

    // Empties optionSetNames (deleting the names) and sets NumberOfOptions 0.
    void ClearOptionSetNames();
    // Appends a copy of the name and keeps NumberOfOptions equal to the list.
    void AddOptionSetName(const char* name);
};

// The one record of the run. It exists from the first call on, holding the
// defaults, and lives until the program ends.
AppOptions& GetAppOptions();

// Brings each margin (inches) into 0..3: below 0, or not a number, becomes 0;
// above 3 becomes 3. Answers whether any value changed.
bool ClampMargins(float& top, float& left, float& bottom, float& right);
