#pragma once
// A printing view for the print job driver's tests: it names a number of
// pages, writes the page number on each page and records the hooks called.
#include <string>
#include <vector>

#include "platform/DC.h"
#include "platform/PrintJob.h"

namespace pftest {

class PagesClient : public pf::PrintJobClient {
public:
    explicit PagesClient(int pages, bool prepares = true) : m_pages(pages), m_prepares(prepares) {}

    bool OnPreparePrinting(pf::PrintInfo& info) override {
        calls.push_back("prepare");
        info.dialog.minPage = 1;
        info.dialog.maxPage = m_pages;
        return m_prepares && pf::DoPreparePrinting(info);
    }
    void OnPrepareDC(pf::DC& dc, pf::PrintInfo& info) override {
        (void)dc;
        calls.push_back("dc " + std::to_string(info.currentPage));
    }
    void OnPrint(pf::DC& dc, pf::PrintInfo& info) override {
        calls.push_back("page " + std::to_string(info.currentPage));
        dc.TextOut(100, 100, "Sheet number " + std::to_string(info.currentPage));
    }
    void OnEndPrinting(pf::PrintInfo& info) override {
        (void)info;
        calls.push_back("end");
    }

    std::vector<std::string> calls;

private:
    int m_pages;
    bool m_prepares;
};

}  // namespace pftest
