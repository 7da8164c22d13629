#include "MODEL/WfAppModel.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "MODEL/DllModule.h"
#include "MODEL/MapReadAhead.h"
#include "foundation/IniFile.h"
#include "foundation/TextCase.h"
#include "foundation/VFont.h"
#include "fsm/MolInterface.h"
#include "platform/FileSystem.h"
#include "platform/Prompt.h"

QUARVIN_IMPLEMENT_CLASS(WfAppModel, VObject)

namespace {

// ------------------------------------------------------------------ words
// An enumerated setting: the word of each value (null where a value has no
// word), the value that any other word reads as, and the value whose word is
// written for a value without one.
struct WordTable {
    const char* const* words;
    int count;
    int readOther;
    int writeOther;
};

constexpr const char* kWorkflowTypeWords[] = {nullptr, "REQUEST", "OFFER"};
constexpr const char* kToolBoxPosWords[] = {"Left", "Right"};
constexpr const char* kIconBarResWords[] = {"VGA", "EGA", "Super VGA"};
constexpr const char* kLinkLabelWords[] = {"None", "Standard", "Substitution"};
constexpr const char* kTitleWords[] = {"None", "Short", "Long"};
constexpr const char* kParticipantWords[] = {"None", "RoleAccess", "Initialization", "Both"};
constexpr const char* kRoleNameWords[] = {nullptr, "Short", "Long"};
constexpr const char* kCycleTimeWords[] = {"None", "PerQuadrant", "Total", "Both"};
constexpr const char* kDataIndicatorWords[] = {"None", "MissingInfo", "DataTable",
                                               "FollowupsReminders"};
constexpr const char* kWfStyleWords[] = {"Phased", "Iconic"};
constexpr const char* kRolesDlgWords[] = {"Short", "Long"};
constexpr const char* kValueDisplayWords[] = {"None", "ShowCycleTime", "ShowValue"};

template <size_t N>
constexpr WordTable Words(const char* const (&words)[N], int readOther, int writeOther) {
    return WordTable{words, static_cast<int>(N), readOther, writeOther};
}

// The workflow type alone is compared after turning the value to upper case.
constexpr WordTable kWorkflowType = Words(kWorkflowTypeWords, 1, 1);
constexpr WordTable kToolBoxPos = Words(kToolBoxPosWords, 0, 0);
constexpr WordTable kIconBarRes = Words(kIconBarResWords, 0, 0);
constexpr WordTable kLinkLabels = Words(kLinkLabelWords, 1, 1);
constexpr WordTable kTitle = Words(kTitleWords, 2, 2);
// Customer and performer fall back to role access, observers to none.
constexpr WordTable kCustomer = Words(kParticipantWords, 1, 1);
constexpr WordTable kObservers = Words(kParticipantWords, 0, 0);
constexpr WordTable kRoleNames = Words(kRoleNameWords, 2, 2);
constexpr WordTable kCycleTimes = Words(kCycleTimeWords, 0, 0);
constexpr WordTable kDataIndicator = Words(kDataIndicatorWords, 0, 0);
constexpr WordTable kWfStyle = Words(kWfStyleWords, 1, 1);
constexpr WordTable kRolesDlgNames = Words(kRolesDlgWords, 0, 1);
// Any value but 1 and 2 shows no figure and is written as "None"; a word
// the writer never produces reads as the start-up value, the cycle time.
constexpr WordTable kValueDisplay = Words(kValueDisplayWords, 1, 0);

int ReadWord(const WordTable& table, const std::string& value) {
    for (int i = 0; i < table.count; ++i) {
        if (table.words[i] != nullptr && value == table.words[i]) return i;
    }
    return table.readOther;
}

const char* WriteWord(const WordTable& table, int value) {
    if (value >= 0 && value < table.count && table.words[value] != nullptr) {
        return table.words[value];
    }
    return table.words[table.writeOther];
}

// ---------------------------------------------------------------- numbers

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The leading decimal integer of a text (blanks and a sign allowed before
// it); 0 when there is none. Values beyond 32 bits stop at the limit.
int32_t LeadingInteger(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 2147483648LL) value = 2147483648LL;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) value = 2147483647LL;
    return static_cast<int32_t>(value);
}

// The leading decimal number of a text, decimals and an exponent allowed;
// 0 when there is none. Read the same whatever the user's locale.
double LeadingNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    size_t start = i;
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0.0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < text.size() && IsDigit(text[j])) {
            i = j;
            while (i < text.size() && IsDigit(text[i])) ++i;
        }
    }
    double value = 0.0;
    auto result = std::from_chars(text.data() + start, text.data() + i, value);
    if (result.ec == std::errc::result_out_of_range) value = HUGE_VAL;
    return negative ? -value : value;
}

// A number cut toward zero into a 16-bit field, as a whole-number setting
// stores it. Values that no 32-bit integer holds read as 0.
uint16_t CutToU16(double value) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) return 0;
    return static_cast<uint16_t>(static_cast<int32_t>(value));
}

std::string Decimal(long long value) {
    return std::to_string(value);
}

// --------------------------------------------------------- settings file
// One open of the settings file: reads answer whether the key is present
// (a key with an empty value is not), writes go straight to the file.
class Settings {
public:
    explicit Settings(const char* section = WfAppModel::kMainSection)
        : m_file(WfAppModel::kSettingsFile, WfAppModel::kSettingsVariable), m_section(section) {}

    bool Get(const char* key, std::string& out) {
        VString value;
        if (m_file.GetString(m_section, key, value) != 1) return false;
        out = value.Str();
        return true;
    }
    bool Put(const char* key, const char* value) {
        return m_file.WriteString(m_section, key, value);
    }
    bool Put(const char* key, const std::string& value) { return Put(key, value.c_str()); }

    // Field readers: a missing key leaves the field as it is.
    bool Text(const char* key, VString& field) {
        std::string value;
        if (!Get(key, value)) return false;
        field.Assign(value.c_str());
        return true;
    }
    // "ON" exactly is on; any other word is off.
    void OnOff(const char* key, int32_t& field) {
        std::string value;
        if (Get(key, value)) field = value == "ON" ? 1 : 0;
    }
    // "TRUE" exactly is on; any other word is off.
    void TrueFalse(const char* key, int32_t& field) {
        std::string value;
        if (Get(key, value)) field = value == "TRUE" ? 1 : 0;
    }
    template <typename T>
    void Word(const char* key, const WordTable& table, T& field) {
        std::string value;
        if (Get(key, value)) field = static_cast<T>(ReadWord(table, value));
    }
    void Integer(const char* key, int16_t& field) {
        std::string value;
        if (Get(key, value)) field = static_cast<int16_t>(LeadingInteger(value));
    }
    void WholeNumber(const char* key, uint16_t& field) {
        std::string value;
        if (Get(key, value)) field = CutToU16(LeadingNumber(value));
    }
    // Pieces of a comma-separated value read in order into the numbers;
    // numbers without a piece are 0. Answers whether the key was present.
    bool Numbers(const char* key, std::array<int16_t, 4>& numbers,
                 const std::array<int16_t, 4>& start) {
        std::string value;
        if (!Get(key, value)) return false;
        numbers = start;
        size_t pos = 0;
        for (size_t n = 0; n < numbers.size(); ++n) {
            size_t comma = value.find(',', pos);
            numbers[n] = static_cast<int16_t>(LeadingInteger(value.substr(pos, comma - pos)));
            if (comma == std::string::npos) break;
            pos = comma + 1;
        }
        return true;
    }

    void PutOnOff(const char* key, int32_t flag) { Put(key, flag != 0 ? "ON" : "OFF"); }
    void PutTrueFalse(const char* key, int32_t flag) { Put(key, flag != 0 ? "TRUE" : "FALSE"); }
    void PutWord(const char* key, const WordTable& table, int value) {
        Put(key, WriteWord(table, value));
    }
    bool PutNumber(const char* key, long long value) { return Put(key, Decimal(value)); }
    // Each key's value in order, with one write of the file.
    bool PutAll(const std::vector<std::pair<std::string, std::string>>& values) {
        return m_file.WriteStrings(m_section, values);
    }

private:
    IniFile m_file;
    const char* m_section;
};

// ---------------------------------------------------------- display keys
// The thirteen display values in their fixed order: the order of an option
// set's section, read until the first missing key.
struct DisplayKey {
    const char* key;
    int32_t DisplayOptions::*flag;   // an on/off value, or
    uint16_t DisplayOptions::*code;  // a value with words
    const WordTable* words;
};

constexpr DisplayKey kDisplayKeys[] = {
    {"ShowCOS", &DisplayOptions::ShowCOS, nullptr, nullptr},
    {"ShowTitle", nullptr, &DisplayOptions::ShowTitle, &kTitle},
    {"ShowCustomer", nullptr, &DisplayOptions::ShowCustomer, &kCustomer},
    {"ShowPerformer", nullptr, &DisplayOptions::ShowPerformer, &kCustomer},
    {"ShowObservers", nullptr, &DisplayOptions::ShowObservers, &kObservers},
    {"ShowRoleNames", nullptr, &DisplayOptions::ShowRoleNames, &kRoleNames},
    {"ShowLinkLabels", nullptr, &DisplayOptions::ShowLinkLabels, &kLinkLabels},
    {"ShowNormalLinks", &DisplayOptions::ShowNormalLinks, nullptr, nullptr},
    {"ShowExceptionLinks", &DisplayOptions::ShowExceptionLinks, nullptr, nullptr},
    {"CycleTimes", nullptr, &DisplayOptions::CycleTimes, &kCycleTimes},
    {"ShowTextObjects", &DisplayOptions::ShowTextObjects, nullptr, nullptr},
    {"PageBreaks", &DisplayOptions::PageBreaks, nullptr, nullptr},
    {"DataIndicator", nullptr, &DisplayOptions::DataIndicator, &kDataIndicator},
};

const DisplayKey& FindDisplayKey(const char* key) {
    for (const DisplayKey& entry : kDisplayKeys) {
        if (std::string(entry.key) == key) return entry;
    }
    return kDisplayKeys[0];  // not reached: every caller names a key of the table
}

// Reads one display key; answers whether it was present.
bool ReadDisplay(Settings& settings, const DisplayKey& entry, DisplayOptions& values) {
    std::string value;
    if (!settings.Get(entry.key, value)) return false;
    if (entry.flag != nullptr) {
        values.*entry.flag = value == "ON" ? 1 : 0;
    } else {
        values.*entry.code = static_cast<uint16_t>(ReadWord(*entry.words, value));
    }
    return true;
}

bool ReadDisplay(Settings& settings, const char* key, DisplayOptions& values) {
    return ReadDisplay(settings, FindDisplayKey(key), values);
}

void WriteDisplay(Settings& settings, const DisplayKey& entry, const DisplayOptions& values) {
    if (entry.flag != nullptr) {
        settings.PutOnOff(entry.key, values.*entry.flag);
    } else {
        settings.PutWord(entry.key, *entry.words, values.*entry.code);
    }
}

void WriteDisplay(Settings& settings, const char* key, const DisplayOptions& values) {
    WriteDisplay(settings, FindDisplayKey(key), values);
}

// ------------------------------------------------------------------ fonts
// Key prefixes of the six font records, by DefaultFontKind.
constexpr const char* kFontPrefixes[kDefaultFontCount] = {"Font",     "TextFont",  "COSFont",
                                                          "RoleFont", "LabelFont", "CycleFont"};

std::string FontKey(int kind, const char* part) {
    return std::string(kFontPrefixes[kind]) + part;
}

void ReadFont(Settings& settings, int kind, FontSetting& font) {
    settings.Text(FontKey(kind, "Face").c_str(), font.face);
    settings.WholeNumber(FontKey(kind, "Size").c_str(), font.size);
    settings.OnOff(FontKey(kind, "Bold").c_str(), font.bold);
    settings.OnOff(FontKey(kind, "Italic").c_str(), font.italic);
    settings.WholeNumber(FontKey(kind, "CharSet").c_str(), font.charSet);
}

void WriteFont(Settings& settings, int kind, const FontSetting& font) {
    settings.Put(FontKey(kind, "Face").c_str(), font.face.GetText());
    settings.PutNumber(FontKey(kind, "Size").c_str(), font.size);
    settings.PutOnOff(FontKey(kind, "Bold").c_str(), font.bold);
    settings.PutOnOff(FontKey(kind, "Italic").c_str(), font.italic);
    settings.PutNumber(FontKey(kind, "CharSet").c_str(), font.charSet);
}

// ---------------------------------------------------------------- margins
// Margins are kept in inches and stored in hundredths. They are written
// rounded to the nearest hundredth, so that a margin set is the margin read
// back (0.29 inches is 28.99999... hundredths in single precision).
long long MarginInHundredths(float inches) {
    double hundredths = static_cast<double>(inches) * 100.0;
    if (!std::isfinite(hundredths)) return 0;
    if (hundredths > 1.0e9) hundredths = 1.0e9;
    if (hundredths < -1.0e9) hundredths = -1.0e9;
    return std::llround(hundredths);
}

void ReadMargin(Settings& settings, const char* key, float& inches) {
    std::string value;
    if (settings.Get(key, value)) inches = static_cast<float>(LeadingNumber(value) / 100.0);
}

std::string OptionKey(int n) {
    return "Option " + std::to_string(n);
}
std::string RecentFileKey(int n) {
    return "LastFile" + std::to_string(n);
}

}  // namespace

// ================================================================= model

WfAppModel::WfAppModel() : m_options(GetAppOptions()) {
    Construct();
}

WfAppModel::WfAppModel(AppOptions& options) : m_options(options) {
    Construct();
}

void WfAppModel::Construct() {
    InitBaseTemplates();
    LoadSettings();
    LoadRecentFiles();
    ScanScriptExtensions();
    walker = std::make_unique<WalkerDll>();
    formsGenerator = std::make_unique<FormsGenDll>();
}

WfAppModel::~WfAppModel() {
    // A reading under way still reads the options, templates and libraries.
    m_readAhead.reset();
    DeleteMolecules();
    // The options outlive the model; only the set names it read go with it.
    m_options.ClearOptionSetNames();
    scriptExtensionModules.clear();
    scriptExtensions.clear();
    walker.reset();
    formsGenerator.reset();
    // The open processes belong to their documents.
    openProcesses.RemoveAll();
}

int32_t WfAppModel::Free() {
    delete this;
    return 1;
}

// ---------------------------------------------------------- LoadSettings

void WfAppModel::LoadSettings() {
    Settings settings;
    AppOptions& o = m_options;
    std::string value;

    if (settings.Get("WorkflowType", value)) {
        value = UpperCase(value, CaseRule::kAscii);
        o.WorkflowType = static_cast<uint16_t>(ReadWord(kWorkflowType, value));
    }

    ScanMolecules();

    settings.Text("MapAuthor", MapAuthor);
    settings.Text("MapPath", MapPath);

    settings.OnOff("ToolbarStandard", o.ToolbarStandard);
    settings.OnOff("ToolbarProcess", o.ToolbarProcess);
    settings.OnOff("ToolbarMap", o.ToolbarMap);
    settings.OnOff("ToolbarData", o.ToolbarData);
    settings.OnOff("ToolbarScripts", o.ToolbarScripts);
    settings.OnOff("ToolbarProtocol", o.ToolbarProtocol);
    settings.OnOff("ToolbarFields", o.ToolbarFields);
    settings.Word("ToolBoxPos", kToolBoxPos, o.ToolBoxPos);

    settings.Numbers("IconBarRect", o.IconBarRect, {0, 0, 0, 0});
    if (settings.Text("IconBarSet", o.IconBarSet) &&
        o.IconBarSet.GetLength() > AppOptions::kIconBarSetMax) {
        o.IconBarSet.Assign(o.IconBarSet.Str().substr(0, AppOptions::kIconBarSetMax).c_str());
    }
    settings.Numbers("AppRect", o.AppRect, {10, 10, 590, 433});
    settings.TrueFalse("AppMaximized", o.AppMaximized);

    settings.TrueFalse("InputCompletion", o.InputCompletion);
    settings.TrueFalse("UseCurrency", o.UseCurrency);
    settings.Word("IconBarRes", kIconBarRes, o.IconBarRes);
    settings.OnOff("StatusBar", o.StatusBar);
    settings.OnOff("KeepTools", o.KeepTools);

    // The option-set list. A missing "Option n" closes its gap: the names
    // after it move up one place, and the default set moves with them so it
    // keeps naming the same set (or none, when its own key is the missing one).
    settings.WholeNumber("NumberOfOptions", o.NumberOfOptions);
    settings.WholeNumber("DefaultOption", o.DefaultOption);
    const int count = o.NumberOfOptions;
    const int defaultOption = o.DefaultOption;
    o.ClearOptionSetNames();
    int shiftedDefault = defaultOption;
    for (int n = 1; n <= count; ++n) {
        if (settings.Get(OptionKey(n).c_str(), value)) {
            o.AddOptionSetName(value.c_str());
        } else if (n == defaultOption) {
            shiftedDefault = 0;
        } else if (n < defaultOption && defaultOption <= count && shiftedDefault > 0) {
            --shiftedDefault;
        }
    }
    o.DefaultOption = static_cast<uint16_t>(shiftedDefault);
    o.NumberOfOptions = static_cast<uint16_t>(o.optionSetNames.GetSize());

    ReadDisplay(settings, "ShowLinkLabels", o);
    ReadDisplay(settings, "ShowCOS", o);
    ReadDisplay(settings, "ShowTitle", o);
    ReadDisplay(settings, "ShowCustomer", o);
    ReadDisplay(settings, "ShowPerformer", o);
    ReadDisplay(settings, "ShowObservers", o);
    ReadDisplay(settings, "ShowRoleNames", o);
    ReadDisplay(settings, "CycleTimes", o);
    ReadDisplay(settings, "DataIndicator", o);

    settings.Integer("PWfWidth", o.PWfWidth);
    settings.Integer("PWfHeight", o.PWfHeight);
    settings.Integer("NWfWidth", o.NWfWidth);
    settings.Integer("NWfHeight", o.NWfHeight);
    settings.Word("WfStyle", kWfStyle, o.WfStyle);

    ReadDisplay(settings, "ShowTextObjects", o);
    ReadDisplay(settings, "ShowNormalLinks", o);
    ReadDisplay(settings, "ShowExceptionLinks", o);
    settings.OnOff("ShowFormLabel", o.ShowFormLabel);

    // The figure shown for workflows is read back like every other option,
    // so a saved choice survives the next start.
    settings.Word("WorkflowValueDisplay", kValueDisplay, o.WorkflowValueDisplay);

    for (int kind : {kDefaultFont, kTextFont, kRoleFont, kCosFont, kLabelFont, kCycleFont}) {
        ReadFont(settings, kind, o.fonts[kind]);
    }

    settings.OnOff("Border", o.Border);
    settings.OnOff("Header", o.Header);
    settings.OnOff("Footer", o.Footer);
    ReadDisplay(settings, "PageBreaks", o);

    ReadMargin(settings, "TopMargin", o.TopMargin);
    ReadMargin(settings, "LeftMargin", o.LeftMargin);
    ReadMargin(settings, "BottomMargin", o.BottomMargin);
    ReadMargin(settings, "RightMargin", o.RightMargin);
    ClampMargins(o.TopMargin, o.LeftMargin, o.BottomMargin, o.RightMargin);

    settings.Integer("PrintZoom", o.PrintZoom);
    // Durations are divided by the working day, so it is at least one hour.
    settings.Integer("HoursPerDay", o.HoursPerDay);
    if (o.HoursPerDay < 1) o.HoursPerDay = 1;

    if (!settings.Text("TemplateFile", o.TemplateFile)) o.TemplateFile.Assign(kDefaultTemplateFile);
    ResolveTemplateFile(o.TemplateFile);

    settings.Word("RolesDlgNames", kRolesDlgNames, o.RolesDlgNames);
    settings.OnOff("ActDataExpertMode", o.ActDataExpertMode);
}

void WfAppModel::ResolveTemplateFile(VString& path) {
    const std::string& text = path.Str();
    size_t nameStart = text.find_last_of("\\/:");
    bool hasDirectory = text.find_first_of("\\/") != std::string::npos;
    bool hasDrive = text.size() >= 2 && text[1] == ':' &&
                    ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= 'a' && text[0] <= 'z'));
    // A full path is a native absolute path, or a drive with a directory.
    if (!text.empty() && text[0] == '/') return;
    if (hasDrive && hasDirectory) return;
    std::string name = nameStart == std::string::npos ? text : text.substr(nameStart + 1);
    std::string full = pf::ProgramFolder() + name;
    path.Assign(full.c_str());
}

// ----------------------------------------------------------------- saving

void WfAppModel::SaveAllSettings() {
    SaveGeneral();
    SaveOptions();
    SaveFonts();
    SavePageSetup();
}

void WfAppModel::SaveGeneral() {
    Settings settings;
    settings.PutWord("WorkflowType", kWorkflowType, m_options.WorkflowType);
    settings.PutTrueFalse("InputCompletion", m_options.InputCompletion);
    settings.Put("MapAuthor", MapAuthor.GetText());
    settings.Put("MapPath", MapPath.GetText());
}

void WfAppModel::SaveOptions() {
    Settings settings;
    const AppOptions& o = m_options;
    settings.PutOnOff("ToolbarStandard", o.ToolbarStandard);
    settings.PutOnOff("ToolbarProcess", o.ToolbarProcess);
    settings.PutOnOff("ToolbarMap", o.ToolbarMap);
    settings.PutOnOff("ToolbarData", o.ToolbarData);
    settings.PutOnOff("ToolbarScripts", o.ToolbarScripts);
    settings.PutOnOff("ToolbarProtocol", o.ToolbarProtocol);
    settings.PutOnOff("ToolbarFields", o.ToolbarFields);
    settings.PutWord("ToolBoxPos", kToolBoxPos, o.ToolBoxPos);
    settings.PutWord("IconBarRes", kIconBarRes, o.IconBarRes);
    settings.PutOnOff("StatusBar", o.StatusBar);
    settings.PutOnOff("KeepTools", o.KeepTools);

    // Only names that exist are written, and the count says how many, so a
    // count that ran ahead of the list can never bring back a stale key.
    int names = o.optionSetNames.GetSize();
    if (o.NumberOfOptions < names) names = o.NumberOfOptions;
    settings.PutNumber("NumberOfOptions", names);
    settings.PutNumber("DefaultOption", o.DefaultOption);
    for (int n = 1; n <= names; ++n) {
        const VString* name = o.optionSetNames.At(n - 1);
        settings.Put(OptionKey(n).c_str(), name != nullptr ? name->GetText() : "");
    }

    WriteDisplay(settings, "ShowLinkLabels", o);
    WriteDisplay(settings, "ShowCOS", o);
    WriteDisplay(settings, "ShowTitle", o);
    WriteDisplay(settings, "ShowCustomer", o);
    WriteDisplay(settings, "ShowPerformer", o);
    WriteDisplay(settings, "ShowObservers", o);
    WriteDisplay(settings, "ShowRoleNames", o);
    WriteDisplay(settings, "CycleTimes", o);
    WriteDisplay(settings, "ShowTextObjects", o);
    WriteDisplay(settings, "ShowNormalLinks", o);
    WriteDisplay(settings, "ShowExceptionLinks", o);
    WriteDisplay(settings, "DataIndicator", o);

    settings.PutNumber("PWfWidth", o.PWfWidth);
    settings.PutNumber("PWfHeight", o.PWfHeight);
    settings.PutNumber("NWfWidth", o.NWfWidth);
    settings.PutNumber("NWfHeight", o.NWfHeight);
    settings.PutWord("WfStyle", kWfStyle, o.WfStyle);
    settings.PutOnOff("ShowFormLabel", o.ShowFormLabel);
    settings.PutWord("WorkflowValueDisplay", kValueDisplay, o.WorkflowValueDisplay);
    WriteDisplay(settings, "PageBreaks", o);
    settings.PutTrueFalse("UseCurrency", o.UseCurrency);
    settings.PutWord("RolesDlgNames", kRolesDlgNames, o.RolesDlgNames);
    settings.PutOnOff("ActDataExpertMode", o.ActDataExpertMode);
}

void WfAppModel::SaveFonts() {
    Settings settings;
    for (int kind = 0; kind < kDefaultFontCount; ++kind) {
        WriteFont(settings, kind, m_options.fonts[kind]);
    }
}

void WfAppModel::SavePageSetup() {
    Settings settings;
    const AppOptions& o = m_options;
    settings.PutOnOff("Border", o.Border);
    settings.PutOnOff("Header", o.Header);
    settings.PutOnOff("Footer", o.Footer);
    settings.PutNumber("TopMargin", MarginInHundredths(o.TopMargin));
    settings.PutNumber("LeftMargin", MarginInHundredths(o.LeftMargin));
    settings.PutNumber("BottomMargin", MarginInHundredths(o.BottomMargin));
    settings.PutNumber("RightMargin", MarginInHundredths(o.RightMargin));
    settings.PutNumber("PrintZoom", o.PrintZoom);
}

// ----------------------------------------------------------- option sets

int32_t WfAppModel::LoadOptionSet(GeneralSettings& record) {
    Settings settings(record.name.GetText());
    for (const DisplayKey& entry : kDisplayKeys) {
        if (!ReadDisplay(settings, entry, record)) return 0;
    }
    return 1;
}

void WfAppModel::SaveOptionSet(const GeneralSettings& record) {
    Settings settings(record.name.GetText());
    for (const DisplayKey& entry : kDisplayKeys) WriteDisplay(settings, entry, record);
}

// ------------------------------------------------------------------ fonts

int32_t WfAppModel::SetFontRecord(int kind, const VFont* font) {
    if (font == nullptr) return 0;
    FontSetting& record = m_options.fonts[kind];
    record.face.Assign(font->GetFaceName().c_str());
    record.size = static_cast<uint16_t>(font->GetSize());
    record.bold = font->IsBold() ? 1 : 0;
    record.italic = font->IsItalic() ? 1 : 0;
    return 1;
}

int32_t WfAppModel::GetFontRecord(int kind, VFont* font) const {
    const FontSetting& record = m_options.fonts[kind];
    if (font == nullptr || record.face.IsEmpty()) return 0;
    font->SetFace(record.face.GetText());
    font->SetSize(record.size);
    font->SetBold(record.bold != 0);
    font->SetItalic(record.italic != 0);
    return 1;
}

// ----------------------------------------------------------- recent files

int32_t WfAppModel::LoadRecentFiles() {
    recentFiles.DeleteAll();
    Settings settings;
    std::string value;
    if (!settings.Get("LastFiles", value)) return 1;
    int32_t count = LeadingInteger(value);
    if (count > kMaxRecentFiles) count = kMaxRecentFiles;  // no keys beyond the fourth
    for (int n = 1; n <= count; ++n) {
        // Paths keep their case: the file system tells "Plan.ztm" from "plan.ztm".
        if (settings.Get(RecentFileKey(n).c_str(), value)) {
            recentFiles.Add(new VPathString(value.c_str()));
        }
    }
    return 1;
}

int32_t WfAppModel::SaveRecentFiles() {
    if (recentSavesHeld) {
        recentSavePending = true;
        return 1;
    }
    recentSavePending = false;
    Settings settings;
    int32_t count = recentFiles.GetSize();
    // The count and the names in one write of the file: each write waits
    // for the disk, and every open saves the list.
    std::vector<std::pair<std::string, std::string>> values;
    values.emplace_back("LastFiles", Decimal(count));
    for (int n = 1; n <= count; ++n) {
        const auto* path = recentFiles.At(n - 1);
        values.emplace_back(RecentFileKey(n), path != nullptr ? path->GetText() : "");
    }
    return settings.PutAll(values) ? 1 : -1;
}

namespace {

// The settings file keeps one value per line, read back without the blanks
// at its ends: a path with a line break would be refused there while the
// count still counted it, and one ending in a blank would come back as
// another file's name. (Names from the file system never hold a line
// break: the platform writes it as a name escape.)
bool SettingsCanKeep(const char* path) {
    if (std::strpbrk(path, "\r\n") != nullptr) return false;
    const std::size_t n = std::strlen(path);
    return n == 0 || (path[0] != ' ' && path[0] != '\t' && path[n - 1] != ' ' && path[n - 1] != '\t');
}

}  // namespace

int32_t WfAppModel::AddRecentFile(const char* path) {
    if (path == nullptr) return 0;
    if (!SettingsCanKeep(path)) return 0;
    for (int i = 0; i < recentFiles.GetSize(); ++i) {
        const auto* entry = recentFiles.At(i);
        if (entry != nullptr && EqualNoCase(entry->GetText(), path)) {
            delete recentFiles.RemoveAt(i);
            break;
        }
    }
    recentFiles.InsertAt(0, new VPathString(path));
    while (recentFiles.GetSize() > kMaxRecentFiles) {
        delete recentFiles.RemoveAt(recentFiles.GetSize() - 1);
    }
    return SaveRecentFiles();
}

bool WfAppModel::TellNotRecent(pf::Window* parent, const char* path) {
    constexpr int32_t kStrNotRecent = 29104;       // a line break
    constexpr int32_t kStrNotRecentBlank = 29115;  // a blank at an end
    if (path == nullptr || SettingsCanKeep(path)) return false;
    const int32_t id = std::strpbrk(path, "\r\n") != nullptr ? kStrNotRecent : kStrNotRecentBlank;
    pf::MessageBox(parent, LoadedString(id).Str(), "", pf::kMbOk | pf::kMbIconInformation);
    return true;
}

int32_t WfAppModel::RemoveRecentFile(const char* path) {
    if (path == nullptr) return 0;
    for (int i = 0; i < recentFiles.GetSize(); ++i) {
        const auto* entry = recentFiles.At(i);
        if (entry != nullptr && EqualNoCase(entry->GetText(), path)) {
            delete recentFiles.RemoveAt(i);
            break;
        }
    }
    return SaveRecentFiles();
}
