#pragma once
// "Act Data" of a link: the complete-by and respond-by dates and the body
// that the generated script gives the act the link triggers at its target
// workflow. In Novice mode the dates are durations typed in spin boxes and
// the body is plain text; in Expert mode all three are script expressions
// (a date is a ZtDate call on a quoted digit string). The page converts
// between the forms when the mode changes. The second page of every link
// sheet; the General pages tell it the act the target end names.
#include <cstdint>
#include <memory>
#include <string>

#include "app/common/SpinBox.h"
#include "platform/PropertySheet.h"

class MapLink;
class ShapeView;
class WfBusProcess;
class WfLink;
namespace pf {
class Font;
}

class LnkActDataDlg : public pf::PropertyPage {
public:
    static constexpr int kNarrowTemplate = 397;
    static constexpr int kWideTemplate = 398;
    static constexpr int32_t kPageIndex = 1;

    static constexpr int kEnable = 1055;
    static constexpr int kNovice = 1382;
    static constexpr int kExpert = 1383;
    static constexpr int kCompleteBySpin = 1378;
    static constexpr int kRespondBySpin = 1379;
    static constexpr int kCompleteByEdit = 1012;
    static constexpr int kRespondByEdit = 1013;
    static constexpr int kCompleteByExpression = 1380;
    static constexpr int kRespondByExpression = 1381;
    static constexpr int kBody = 1011;
    static constexpr int kValidate = 1006;
    static constexpr int kModeLabel = 1384;
    static constexpr int kCompleteByLabel = 1385;
    static constexpr int kRespondByLabel = 1386;
    static constexpr int kBodyLabel = 1387;
    // Texts of the check.
    static constexpr int kCompleteByError = 323;
    static constexpr int kRespondByError = 324;
    static constexpr int kBodyError = 325;

    static constexpr int kMaxDays = 999;

    // wide: the form of the sheet of a link between two workflows.
    LnkActDataDlg(MapLink* shape, bool wide);
    ~LnkActDataDlg() override;

    // The General pages set it whenever the target selection changes (0: the
    // target names no act).
    void SetTargetAct(uint8_t act) { m_targetAct = act; }
    uint8_t GetTargetAct() const { return m_targetAct; }

    bool OnInitDialog() override;
    void DoDataExchange(pf::DataExchange* dx) override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnOK() override;
    // Writes the page into the link; nothing before it was filled or when
    // nothing changed.
    void ApplyChanges();

    bool IsInitialised() const { return m_initialised != 0; }
    bool IsDirty() const { return m_dirty != 0; }
    SpinBox& GetCompleteBySpin() { return m_completeBySpin; }
    SpinBox& GetRespondBySpin() { return m_respondBySpin; }

    // The conversions, at a working day of that many hours.
    // 0 valid; 1 unreadable or more than maxDays days; 2 hours of 24 or
    // more; 3 minutes of 60 or more.
    static int32_t CheckDuration(const std::string& text, int hoursPerDay, int maxDays = kMaxDays);
    // The duration as a ZtDate expression; the zero expression for a text
    // that is empty or fails the check.
    static std::string DurationToExpression(const std::string& duration, int hoursPerDay);
    // The duration a ZtDate expression gives, normalised; the zero duration
    // for any other expression.
    static std::string ExpressionToDuration(const std::string& expression, int hoursPerDay);
    // The duration with its values carried at 60 minutes and the working day
    // and held at 999 days; the zero duration when it fails the check.
    static std::string NormaliseDuration(const std::string& duration, int hoursPerDay);
    static std::string FormatDuration(int days, int hours, int mins);
    static std::string FormatExpression(int days, int hours, int mins);
    // A plain-text body as a string of the script language: trimmed, one
    // enclosing quote at either end dropped, every quote inside doubled, in
    // quotes. Empty stays empty.
    static std::string QuoteBody(const std::string& text);
    // The plain text of a quoted body: trimmed, a leading and a trailing
    // quote dropped, doubled quotes made single.
    static std::string UnquoteBody(const std::string& text);

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    int HoursPerDay() const;
    void Touch();
    void UpdateControls();
    void ShowInSpin(int id, const std::string& text);
    void SetText(int id, const std::string& text);
    void NormaliseDurations();
    void ChangeMode();
    void Validate();

    int m_mode = 0;
    int m_enabled = 0;
    std::string m_completeByDuration;
    std::string m_respondByDuration;
    std::string m_completeByExpression;
    std::string m_respondByExpression;
    std::string m_body;
    int32_t m_initialised = 0;
    std::unique_ptr<pf::Font> m_font;
    ShapeView* m_view = nullptr;
    MapLink* m_shape = nullptr;
    WfBusProcess* m_process = nullptr;
    WfLink* m_link = nullptr;
    uint8_t m_targetAct = 0;
    int32_t m_targetIsWorkflow = 0;
    SpinBox m_completeBySpin;
    SpinBox m_respondBySpin;
    std::string m_zeroDuration;
    std::string m_zeroExpression;
    int32_t m_dirty = 0;
    int32_t m_loading = 0;
    // The mode radio was used: the application's default mode of new links
    // follows the page when it is applied.
    bool m_modeChosen = false;
};
