#pragma once
// The progress of a consistency check or of a generation run: a modeless
// dialog over the main window that the run moves step by step and polls
// for the designer's Cancel.

#include <cstdint>

#include "check/CheckRun.h"
#include "platform/Dialog.h"

class GenerateProgressDlg : public pf::Dialog, public CheckProgress {
public:
    static constexpr int kTemplateId = 396;
    static constexpr int kProgressBar = 1137;
    static constexpr int kCaption = 1375;
    static constexpr int kCheckTitleId = 26305;
    static constexpr int kCancelCheckId = 26306;

    // Mode 0 checks, any other generates. The caller then makes the window
    // (Create).
    GenerateProgressDlg(pf::Window* parent, int32_t mode);

    // Makes the modeless window over the parent.
    bool CreateModeless();

    bool OnInitDialog() override;
    void OnCancel() override;

    // Nothing once cancelled; the value is kept within 0..100.
    void SetProgress(int32_t value, int32_t captionId) override;
    // Lets pending window events run; answers whether the run was cancelled.
    int32_t PumpMessages() override;

    int32_t IsCancelled() const { return m_cancelled; }
    int32_t GetMode() const { return m_mode; }

private:
    pf::Window* m_parentWindow;
    int32_t m_mode;
    int32_t m_cancelled = 0;
};
