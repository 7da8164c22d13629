#pragma once
// The progress bar: a position within a range (0..100 unless set).
#include "platform/Window.h"

namespace pf {

class ProgressCtrl : public Window {
public:
    bool Create(uint32_t style, const Rect& rect, Window* parent, int id);

    void SetRange(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    int SetPos(int pos);  // answers the previous position
    int GetPos() const;
    int OffsetPos(int delta);
    int SetStep(int step);
    int StepIt();
};

}  // namespace pf
