#pragma once
// The question of Delete at a place of the Fields page that has places
// below it: the place's own specification only, or with all below.
#include "platform/DDX.h"
#include "platform/Dialog.h"

class DeleteSpecDlg : public pf::Dialog {
public:
    static constexpr int kTemplate = 298;
    static constexpr int kWithAllBelow = 1231;
    static constexpr int kThisOnly = 1232;

    explicit DeleteSpecDlg(pf::Window* parent) : pf::Dialog(kTemplate, parent) {}

    // 0 this specification only, 1 with all below.
    int choice = 0;

    void DoDataExchange(pf::DataExchange* dx) override { pf::DDX_Radio(dx, kThisOnly, choice); }
};
