#pragma once
// The built-in workflow icons of the model, over the application's bitmap
// table (icon index 1..7).
#include "MODEL/ModelServices.h"

class CQuarvinApp;

class ProgramIcons : public BuiltInIcons {
public:
    explicit ProgramIcons(CQuarvinApp& app) : m_app(app) {}
    VBitMap* GetBuiltInIcon(int32_t index) override;

private:
    CQuarvinApp& m_app;
};
