#pragma once
// Durations edited in a spin box: a text of days, hours and minutes, each
// number followed by its unit word ("0 days 0 hours 0 mins"); the arrows
// step the field under the caret. `SpinBox` speaks to a "spinbox" control
// (extlib/rdx) of a dialog (Attach) or of its own (Create) and hands it the
// two callbacks; `ParseDuration` reads such texts for it and for the pages.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "extlib/rdx/SpinControl.h"
#include "platform/Window.h"

// Where the three numbers of a duration text start and end (the end is where
// the unit word begins).
struct DurationPositions {
    int daysStart = 0;
    int daysEnd = 0;
    int hoursStart = 0;
    int hoursEnd = 0;
    int minutesStart = 0;
    int minutesEnd = 0;
};

// True when the text holds three non-negative numbers; the values come back
// normalised (minutes below 60, hours below the working day). Numbers are
// held at 999999999, so no text can overflow them.
bool ParseDuration(std::string_view text, DurationPositions* positions, int& days, int& hours,
                   int& mins, int hoursPerDay);

class SpinBox {
public:
    SpinBox();
    ~SpinBox();
    SpinBox(const SpinBox&) = delete;
    SpinBox& operator=(const SpinBox&) = delete;

    bool Create(uint32_t style, std::string_view title, const pf::Rect& rect, pf::Window* parent,
                int id);
    bool Attach(int id, pf::Window* parent);
    pf::Window* GetWindow() const { return m_control; }

    // The working-day length of the page's process (8 until it is told).
    void SetHoursPerDay(int hours) { m_hoursPerDay = hours > 0 ? hours : 8; }
    int GetHoursPerDay() const { return m_hoursPerDay; }
    void SetUnitWords(std::string_view days, std::string_view hours, std::string_view mins);

    // Shows the duration as given (30 hours stay 30 hours). False without
    // the duration style, or when the text would not read back.
    bool SetDuration(int days, int hours, int mins);
    // Reads the text, normalised; false without the duration style or for a
    // text that is no duration.
    bool GetDuration(int& days, int& hours, int& mins) const;

    // The two callbacks, as the control calls them.
    bool CheckText(const std::string& text) const;
    bool StepText(uint32_t& selection, std::string& text, int16_t direction, uint16_t step) const;

private:
    void Init();
    bool HasDurationStyle() const;
    std::string Format(int days, int hours, int mins) const;

    std::unique_ptr<rdx::SpinControl> m_own;
    pf::Window* m_control = nullptr;
    std::string m_days = "days";
    std::string m_hours = "hours";
    std::string m_mins = "mins";
    int m_hoursPerDay = 8;
    rdx::SpinCallbacks m_callbacks;
};
