// The library's README tables against the library itself: the tables are what
// the rest of the system is checked against, so they must say exactly what
// the library does.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "wfpn/WfpnDefinition.h"

using namespace wfpn;

namespace {

// Splits one table row at its bars and trims the spaces, so "| a | b c |" gives "a" and "b c".
// Text before the first bar is thrown away, and a blank cell between bars becomes an empty string,
// which keeps the later columns at their index.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    std::string cell;
    std::getline(in, cell, '|');  // before the first bar
    while (std::getline(in, cell, '|')) {
        size_t b = cell.find_first_not_of(' ');
        size_t e = cell.find_last_not_of(' ');
        cells.push_back(b == std::string::npos ? "" : cell.substr(b, e - b + 1));
    }
    // Spaces after the closing bar would read as one more cell, so an empty last cell is dropped.
    // A blank last column goes the same way and leaves the row one cell short, so such a column
    // needs a visible mark.
    if (!cells.empty() && cells.back().empty()) cells.pop_back();
    return cells;
}

// The rows of every table under a "### " heading of the README.
std::map<std::string, std::vector<std::vector<std::string>>> ReadTables() {
    // This file lives in tests/extlib/wfpn/, the README in extlib/wfpn/.
    // The test's own folder (its data folder's parent), absolute whatever
    // path the compiler was given for this file.
    std::string here = QUARVIN_TEST_DATA;
    here = here.substr(0, here.find_last_of('/'));
    // If the file can't be opened the loop doesn't run and the map stays empty; the tests then
    // fail on their heading and size checks.
    std::ifstream file(here + "/../../../extlib/wfpn/README.md");
    std::map<std::string, std::vector<std::vector<std::string>>> tables;
    std::string line, heading;
    int rowInTable = 0;
    while (std::getline(file, line)) {
        if (line.rfind("### ", 0) == 0) {
            heading = line.substr(4);
            rowInTable = 0;
        } else if (line.rfind("| ", 0) == 0 && !heading.empty()) {
            // The first bar line after a heading holds the captions: the counter is 0 there and
            // the line is skipped. The "|---" rule doesn't start with "| ", so it neither counts
            // nor lands among the rows.
            if (rowInTable++ >= 1) tables[heading].push_back(Cells(line));
        } else if (line.rfind("|---", 0) == 0) {
            // the rule under the column captions
        }
    }
    return tables;
}

// One line of a transition table. An anyOf of 0 sets no condition on the options; otherwise one
// common bit is enough.
struct Row {
    std::string from, act, to;
    uint32_t anyOf = 0;
    int special = 0;  // 1 unless sent back to negotiation, 2 sent back
};

// Reads the fourth column into a mask and a special case. "0x100 or 0x2000, sent back" gives anyOf
// 0x2100 and special 2.
std::vector<Row> TransitionRows(const std::vector<std::vector<std::string>>& rows) {
    std::vector<Row> result;
    for (const auto& cells : rows) {
        if (cells.size() != 4) continue;
        Row row{cells[0], cells[1], cells[2]};
        std::string when = cells[3];
        // The comma is part of both searched texts, so ", sent back" can't match inside ", unless
        // sent back".
        if (when.find(", unless sent back") != std::string::npos)
            row.special = 1;
        else if (when.find(", sent back") != std::string::npos)
            row.special = 2;
        // With no comma, find returns npos and the whole text stays.
        when = when.substr(0, when.find(','));
        if (when != "always") {
            std::stringstream in(when);
            std::string word;
            while (in >> word) {
                // A word that isn't a hex number makes stoul throw, which fails the test instead
                // of passing over a mistyped condition.
                if (word != "or") row.anyOf |= static_cast<uint32_t>(std::stoul(word, nullptr, 16));
            }
        }
        result.push_back(row);
    }
    return result;
}

using Triple = std::tuple<std::string, std::string, std::string>;

// Filters the table for one setting and keeps its order, since the result is compared element by
// element with the library's list.
std::vector<Triple> Expected(const std::vector<Row>& rows, uint32_t options, bool groupOn) {
    // Dissatisfaction leads back to negotiation only with both options on and the
    // report-completion group off. This picks between the rows marked 1 and 2, so at most one of
    // such a pair is expected.
    bool back = (options & option::kPerformerEarlyCompletion) && (options & option::kNegotiation) &&
                !groupOn;
    std::vector<Triple> result;
    for (const Row& row : rows) {
        if (row.anyOf != 0 && (options & row.anyOf) == 0) continue;
        if (row.special == 1 && back) continue;
        if (row.special == 2 && !back) continue;
        result.emplace_back(row.from, row.act, row.to);
    }
    return result;
}

// The library's transitions in the table's wording. Code 0 stands for the start as a source and
// for an unchanged state as a target.
std::vector<Triple> Actual(const WfpnDefinition& def) {
    std::vector<Triple> result;
    for (const Transition& t : def.GetTransitions()) {
        result.emplace_back(t.from == 0 ? "(start)" : def.GetStateText(t.from, 2),
                            def.GetActText(t.act, 1),
                            t.to == 0 ? "(same)" : def.GetStateText(t.to, 2));
    }
    return result;
}

// Option sets worth comparing: none, all, each alone, each missing, and a
// deterministic spread of mixtures.
std::vector<uint32_t> OptionSets() {
    std::vector<uint32_t> bits;
    for (int b = 0; b < 32; ++b) {
        if (option::kAll & (1u << b)) bits.push_back(1u << b);
    }
    std::vector<uint32_t> sets{0, option::kAll};
    for (uint32_t bit : bits) {
        sets.push_back(bit);
        sets.push_back(option::kAll & ~bit);
    }
    // A fixed seed and wrapping unsigned arithmetic give the same mixtures on each run, so a
    // failure can be repeated.
    uint32_t seed = 12345;
    for (int i = 0; i < 40; ++i) {
        seed = seed * 1103515245u + 12345u;
        sets.push_back(seed & option::kAll);
    }
    // Turns on both options that sending back needs, with little else to hide a difference.
    sets.push_back(option::kPerformerEarlyCompletion | option::kNegotiation |
                   option::kCustomerReview);
    return sets;
}

}  // namespace

TEST(WfpnReadme, TransitionTablesAreTheLibrarys) {
    auto tables = ReadTables();
    for (auto [protocol, protocolName] :
         {std::pair{kStandard, "Standard"}, {kClassic, "Classic"}}) {
        for (auto [type, typeName] : {std::pair{kRequest, "request"}, {kOffer, "offer"}}) {
            std::string heading = std::string("Transitions: ") + protocolName + " " + typeName;
            // Checked before the lookup below, because operator[] would quietly add an empty
            // table.
            ASSERT_TRUE(tables.count(heading)) << heading;
            std::vector<Row> rows = TransitionRows(tables[heading]);
            // Rows without exactly four cells are skipped while parsing; this catches a table that
            // lost many of them.
            ASSERT_GT(rows.size(), 20u) << heading;
            for (uint32_t options : OptionSets()) {
                for (bool groupOn : {false, true}) {
                    WfpnDefinition def(type, protocol);
                    def.SwitchOptionOff(0xFFFFFFFF);
                    def.SwitchOptionOn(options);
                    // Set in both cases, because the group is on in a new object.
                    def.SetActGroupEnabled(def.ActGroupAt(kReportCompletionGroup), groupOn);
                    def.EndOptionSwitches();
                    // The Classic protocol ignores the options: its table says
                    // "always" throughout.
                    EXPECT_EQ(Actual(def), Expected(rows, options, groupOn))
                        << heading << " options 0x" << std::hex << options << " group " << groupOn;
                }
            }
        }
    }
}

TEST(WfpnReadme, ActAndStateTablesAreTheLibrarys) {
    auto tables = ReadTables();
    for (auto [type, typeName] : {std::pair{kRequest, "request"}, {kOffer, "offer"}}) {
        WfpnDefinition def(type, kStandard);
        // A missing heading yields an empty table here, which the size check then reports.
        const auto& acts = tables[std::string("Acts of the ") + typeName + " type"];
        ASSERT_EQ(acts.size(), static_cast<size_t>(kActCount));
        for (const auto& cells : acts) {
            ASSERT_EQ(cells.size(), 7u);
            uint8_t code = static_cast<uint8_t>(std::stoul(cells[1], nullptr, 16));
            EXPECT_EQ(def.ActAt(std::stoi(cells[0])), code);
            EXPECT_EQ(cells[2], def.GetActText(code, 1));
            EXPECT_EQ(cells[3], def.GetActText(code, 2));
            EXPECT_EQ(cells[4], def.GetActText(code, 3));
            const std::map<std::string, int32_t> categories{
                {"customer", kCustomer}, {"performer", kPerformer}, {"system", kSystem}};
            // A category word outside the map makes at() throw, so a misspelling fails the test.
            EXPECT_EQ(categories.at(cells[5]), def.GetActCategory(code)) << cells[2];
            EXPECT_EQ(cells[6] == "yes", def.IsActMarked(code)) << cells[2];
        }
        const auto& states = tables[std::string("States of the ") + typeName + " type"];
        ASSERT_EQ(states.size(), static_cast<size_t>(kStateCount));
        // No act is written "-", which also keeps the last column from being dropped as blank by
        // Cells.
        auto actName = [&](uint8_t act) { return act ? std::string(def.GetActText(act, 2)) : "-"; };
        for (const auto& cells : states) {
            ASSERT_EQ(cells.size(), 11u);
            uint8_t s = static_cast<uint8_t>(std::stoul(cells[1], nullptr, 16));
            EXPECT_EQ(def.StateAt(std::stoi(cells[0])), s);
            EXPECT_EQ(cells[2], def.GetStateText(s, 1));
            EXPECT_EQ(cells[3], def.GetStateText(s, 2));
            EXPECT_EQ(cells[4], def.GetStateText(s, 3));
            EXPECT_EQ(cells[5], def.GetStatusText(def.GetStatusOfState(s), 2));
            EXPECT_EQ(cells[6] == "yes", def.IsClosedState(s));
            EXPECT_EQ(cells[7] == "yes", def.IsStateMarked(s));
            EXPECT_EQ(cells[8], actName(def.GetFirstAct(s)));
            EXPECT_EQ(cells[9], actName(def.GetAutoAct(s)));
            // The last column joins up to two script acts, as in "A, B"; with neither it is "-".
            std::string script = actName(def.GetScriptActA(s));
            if (def.GetScriptActB(s)) script += ", " + actName(def.GetScriptActB(s));
            EXPECT_EQ(cells[10], script);
        }
    }
}
