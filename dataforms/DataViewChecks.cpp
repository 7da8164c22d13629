// The checks that guard a row of the data view before its values reach the
// item behind it.
#include "MODEL/BPRole.h"
#include "MODEL/BoundData.h"
#include "MODEL/Participant.h"
#include "MODEL/RoleTable.h"
#include "MODEL/WfAnchor.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "dataforms/DataItemChecks.h"
#include "dataforms/DataView.h"
#include "foundation/TextCase.h"
#include "foundation/VString.h"
#include "platform/Prompt.h"

namespace {

// Tests one list row, asks the user about conflicts and moves the accepted cell values into the
// BoundData item behind the row. ValidateRow drives it: the name first, then the Indexed rule
// across tables, then the value check for the row's type, stopping at the first failure. The
// checks write to the list and to the item as they go, so a trimmed name or a default value shows
// at once. The Identity check can also add roles to the process and offer an item's new roles to
// workflow participants. False from a check sends the user back to a cell.
std::string Text(int id) {
    return LoadedString(id).GetText();
}

// "Sub ...\r\ndim QA530 as double\r\nQA530 = %s\r\nend sub\r\n"
constexpr int kNumericProbe = 22364;

// The cell's text trimmed, written back when trimming changed it.
std::string TrimCell(CRListBox& list, int column, int row) {
    const std::string text = list.GetCellText(column, row);
    std::string trimmed = dataitem::Trimmed(text);
    if (trimmed != text) list.SetCellText(column, row, trimmed.c_str());
    return trimmed;
}

}  // namespace

// Works from the list's cells, and a row without an item passes unchecked. CheckItemName has
// already stored the name when a later check fails, and type and Indexed are stored before the
// value check, so after false the item can hold some new values beside old ones. When names is
// given, it replaces the list's Name column in the duplicate search.
bool DataView::ValidateRow(int row, bool processTable, const std::vector<std::string>* names) {
    // Set because the check itself moves the current cell and the tree selection. Every way out of
    // the method has to clear it again.
    m_suppressSelection = true;
    bool ok = true;
    bool duplicate = false;
    int duplicateRow = 0;
    BoundData* item = RowItem(row);
    if (item == nullptr) {
        m_suppressSelection = false;
        return true;
    }
    if (!CheckItemName(row, processTable, duplicate, duplicateRow, names)) {
        ok = false;
        // For a duplicate, CheckItemName leaves the flag set only if the other row is the one to
        // change; otherwise the cell returns to the checked row.
        m_list.SetCurrentCell(kColName, duplicate ? duplicateRow : row);
    } else if (!CheckIndexedType(row, 0)) {
        ok = false;
        m_list.SetCurrentCell(kColName, row);
    } else {
        // Read only now, because CheckIndexedType may have unticked Indexed. The Type column's
        // choices count from 0 and the types from 1: choice 3, which RefreshRoleNames treats as
        // Identity, becomes type 4.
        const int32_t type = m_list.GetCellChoice(kColType, row) + 1;
        item->SetType(type);
        item->SetIndexed(m_list.IsCellChecked(kColIndexed, row) ? 1 : 0);
        bool valueOk = true;
        switch (type) {
            case BoundData::kNumeric:
                valueOk = CheckNumericValue(row);
                break;
            case BoundData::kDate:
                valueOk = CheckDateValue(row);
                break;
            case BoundData::kIdentity:
                valueOk = CheckIdentityRoles(row);
                break;
            default:
                // The remaining types accept the cell text as it stands, untrimmed. Multiple is
                // forced off here, while the Identity check takes it from its column.
                item->SetLength(BoundData::kCharacterLength);
                item->SetInitialValue(m_list.GetCellText(kColValue, row).c_str());
                item->SetMultiple(0);
                break;
        }
        if (!valueOk) {
            ok = false;
            m_list.SetCurrentCell(kColValue, row);
        }
    }
    if (!ok) {
        // The tree goes back to the table being checked.
        for (DataTreeNode* node : m_nodes) {
            if (node->workflow == m_shownWorkflow && node->item != 0) {
                m_tree.SelectItem(node->item);
                break;
            }
        }
        // The failed check moved the current cell, so the view's own copy of the position is read
        // back from the list.
        m_list.GetCurrentCell(m_curColumn, m_curRow);
    }
    m_suppressSelection = false;
    if (!ok) {
        m_rowsChanged = true;
        SetModified();
        RefreshControls();
    }
    return ok;
}

// Runs the tests from cheap to broad and keeps the first error found, so the user gets one
// message. The error codes double as string ids for that message. The text rules hold for every
// table; component and role names are compared only for the process's own table.
bool DataView::CheckItemName(int row, bool processTable, bool& duplicate, int& duplicateRow,
                             const std::vector<std::string>* names) {
    duplicate = false;
    const std::string name = TrimCell(m_list, kColName, row);
    int32_t error = dataitem::CheckNameText(name);
    std::string message;
    if (error == 0 && processTable && m_process != nullptr) {
        for (int32_t c = 0; c < m_process->GetComponentCount() && error == 0; ++c) {
            auto* anchor = dynamic_cast<WfAnchor*>(m_process->GetComponentAt(c));
            if (anchor != nullptr && EqualNoCase(name, anchor->GetShortName().GetText()))
                error = dataitem::kNameIsComponent;
        }
        RoleTable* roles = m_process->GetRoleTable();
        for (int32_t r = 0; r < roles->GetCount() && error == 0; ++r)
            if (EqualNoCase(name, roles->GetAt(r)->GetShortName())) error = dataitem::kNameIsRole;
    }
    if (error == 0 && m_process != nullptr) {
        if (ScriptContext* engine = m_process->GetScriptEngine()) {
            if (engine->CheckDataName(name.c_str(), processTable ? 1 : 0) != 0) {
                error = 22340;
                VString text;
                text.Format(Text(22340).c_str(), name.c_str());
                message = text.GetText();
            }
        }
    }
    if (error == 0) {
        // The list's last row is the blank one and is left out, whereas a given names vector is
        // searched to its end. Its indexes must match the row numbers, because the checked row is
        // skipped by index.
        const int last = names != nullptr ? static_cast<int>(names->size()) : RowCount() - 1;
        for (int other = 0; other < last; ++other) {
            if (other == row) continue;
            const std::string otherName =
                names != nullptr ? dataitem::Trimmed((*names)[static_cast<size_t>(other)])
                                 : m_list.GetCellText(kColName, other);
            if (otherName.empty() || !EqualNoCase(otherName, name)) continue;
            duplicate = true;
            duplicateRow = other;
            error = dataitem::kNameDuplicate;
            break;
        }
    }
    if (error == dataitem::kNameDuplicate) {
        const int answer =
            pf::MessageBox(this, Text(error), Text(7002), pf::kMbYesNo | pf::kMbIconQuestion);
        // Yes: the upper of the two rows is to be changed; No: the lower.
        if (answer == pf::IDYES) {
            // Clearing duplicate makes ValidateRow go to the checked row instead of duplicateRow.
            // With row 5 checked and its twin in row 2, Yes leaves the flag set and leads to row
            // 2, and No clears it and leads to row 5. With the two swapped, Yes clears it, so the
            // upper row is again the one to edit.
            if (duplicateRow > row) duplicate = false;
        } else if (duplicateRow < row) {
            duplicate = false;
        }
        return false;
    }
    if (error != 0) {
        Error(message.empty() ? Text(error) : message);
        return false;
    }
    // The item gets the name only after every test has passed, and in its trimmed form.
    if (BoundData* item = RowItem(row)) item->SetName(name.c_str());
    return true;
}

// Keeps one rule: indexed items of the same name in different tables have the same type. The mode
// selects the way out of a conflict: 1 offers to untick Indexed, 2 offers to take the other item's
// type, and 0, used by ValidateRow, offers the type first and unticking after that. False means
// the conflict stands.
bool DataView::CheckIndexedType(int row, int mode) {
    if (!m_list.IsCellChecked(kColIndexed, row)) return true;
    const std::string name = TrimCell(m_list, kColName, row);
    if (name.empty()) return true;
    if (m_currentNode == nullptr) return false;
    const int32_t type = m_list.GetCellChoice(kColType, row) + 1;
    BoundData* other = nullptr;
    for (DataTreeNode* node : m_nodes) {
        if (node == m_currentNode || other != nullptr) continue;
        BoundDataTable* table = GetNodeTable(node);
        if (table == nullptr) continue;
        for (BoundData* candidate : *table) {
            if (candidate->GetIndexed() != 0 && candidate->GetType() != type &&
                EqualNoCase(name, candidate->GetName().GetText())) {
                other = candidate;
                break;
            }
        }
    }
    if (other == nullptr) return true;
    BoundData* item = RowItem(row);
    const int32_t otherType = other->GetType();
    // An Identity item may serve as a source elsewhere in the process, and those links must go
    // before its type changes. The test reads the type stored in the item, not the cell, because
    // in mode 0 the cell's choice has not reached the item yet.
    auto sourcesAllowRemoval = [&]() {
        if (item == nullptr || item->GetType() != BoundData::kIdentity ||
            m_process->IsDataItemUsedAsSource(item, m_shownWorkflow) == 0)
            return true;
        if (Ask(7212, 7214) != pf::IDYES) return false;
        m_process->RemoveSourcesOfDataItem(item, m_shownWorkflow);
        return true;
    };
    if (mode == 2) {
        if (Ask(7226, 7229) != pf::IDYES) return false;
        if (!sourcesAllowRemoval()) return false;
        TakeType(row, otherType);
        return true;
    }
    if (mode == 1) {
        if (Ask(7226, 7227) != pf::IDYES) return false;
        m_list.SetCellCheck(kColIndexed, row, false);
        if (item != nullptr) item->SetIndexed(0);
        m_rowsChanged = true;
        SetModified();
        return true;
    }
    if (Ask(7226, 7214) == pf::IDYES && sourcesAllowRemoval()) {
        TakeType(row, otherType);
        return true;
    }
    // Reached when the type was declined, or when the user would not give up the item's sources.
    // Yes returns to the row with the conflict in place; No settles it by dropping Indexed.
    if (Ask(7228) == pf::IDYES) return false;
    m_rowsChanged = true;
    SetModified();
    m_list.SetCellCheck(kColIndexed, row, false);
    if (item != nullptr) item->SetIndexed(0);
    return true;
}

// An empty cell becomes "0" before the tests, so the item never receives an empty number from
// here. The length is set even when the value is refused, but the initial value changes only on
// success. Without a process or a script engine, the size and character tests alone decide.
bool DataView::CheckNumericValue(int row) {
    BoundData* item = RowItem(row);
    if (item == nullptr) return true;
    item->SetLength(BoundData::kNumericLength);
    std::string text = TrimCell(m_list, kColValue, row);
    if (text.empty()) {
        text = "0";
        m_list.SetCellText(kColValue, row, text.c_str());
    }
    if (text.size() > dataitem::kNumericLimit) {
        Error(dataitem::kNumericTooLong);
        return false;
    }
    // The value is compiled as script text: a line break or a statement
    // separator would let it add code of its own.
    if (text.find_first_of("\r\n:'") != std::string::npos) {
        Error(dataitem::kNumericInvalid);
        return false;
    }
    if (m_process != nullptr) {
        if (ScriptContext* engine = m_process->GetScriptEngine()) {
            // The value must compile as the right side of a numeric
            // assignment. The script language takes statements only inside a
            // procedure, so the assignment goes into the probe procedure of
            // the string table (the value put in place of its "%s", never
            // read as a format).
            std::string probe = Text(kNumericProbe);
            // With 12.5 in the cell, the probe's line "QA530 = %s" becomes "QA530 = 12.5". A
            // nonzero answer from CompileText counts as a refusal.
            const size_t at = probe.find("%s");
            if (at != std::string::npos) probe.replace(at, 2, text);
            if (engine->CompileText(probe.c_str()) != 0) {
                Error(dataitem::kNumericInvalid);
                return false;
            }
        }
    }
    item->SetInitialValue(text.c_str());
    return true;
}

// An empty cell is filled with the text for no date, which then has to pass the same validity test
// as a typed date. The item keeps its old initial value when the test fails.
bool DataView::CheckDateValue(int row) {
    BoundData* item = RowItem(row);
    if (item == nullptr) return true;
    item->SetLength(BoundData::kDateLength);
    std::string text = TrimCell(m_list, kColValue, row);
    if (text.empty()) {
        text = dataitem::kNoDate;
        m_list.SetCellText(kColValue, row, text.c_str());
    }
    if (!dataitem::IsValidDate(text)) {
        Error(dataitem::kDateInvalid);
        return false;
    }
    item->SetInitialValue(text.c_str());
    return true;
}

// Brings the cell's role list into a form the role table can parse, in two loops that each change
// the text and try again. Afterwards the cell is rewritten from the roles found. The view is
// marked as modified whatever the outcome, and OnRolesChanged calls this for rows nobody has
// edited.
bool DataView::CheckIdentityRoles(int row) {
    BoundData* item = RowItem(row);
    if (item == nullptr || m_process == nullptr) return true;
    item->SetLength(BoundData::kIdentityLength);
    item->SetMultiple(m_list.IsCellChecked(kColMultiple, row) ? 1 : 0);
    bool result = true;
    std::string text = TrimCell(m_list, kColValue, row);
    const std::string anyone = Text(11200);
    // "Anyone" beside other roles: keep it alone, or drop it.
    while (!text.empty()) {
        // Repeats because the word can occur more than once: each No cuts out one entry. After Yes
        // the text is the word alone, so the next round takes the equality branch and ends the
        // loop.
        int32_t start = 0, end = 0;
        if (!dataitem::MatchText(text, anyone, false, true, false, start, end)) break;
        if (EqualNoCase(text, anyone)) {
            text = anyone;
            m_list.SetCellText(kColValue, row, text.c_str());
            break;
        }
        if (pf::MessageBox(this, Text(286), Text(7008), pf::kMbYesNo | pf::kMbIconQuestion) ==
            pf::IDYES) {
            text = anyone;
        } else {
            text =
                dataitem::CutListEntry(text, static_cast<size_t>(start), static_cast<size_t>(end));
        }
        m_list.SetCellText(kColValue, row, text.c_str());
    }
    RoleTable* table = m_process->GetRoleTable();
    bool gaveUp = false;
    while (!text.empty() && !gaveUp) {
        std::vector<int32_t> indices;
        std::string error;
        // A nonzero result means that the whole list was understood. Otherwise error names the
        // entry that stopped the parser, and an empty error means there is no entry to offer as a
        // new role.
        if (table->ParseRoleList(text.c_str(), indices, error) != 0) break;
        error = dataitem::Trimmed(error);
        if (error.empty()) {
            Error(7208);
            gaveUp = true;
            break;
        }
        VString question;
        question.Format(Text(224).c_str(), error.c_str());
        if (pf::MessageBox(this, question.GetText(), Text(7002),
                           pf::kMbYesNo | pf::kMbIconQuestion) == pf::IDYES) {
            const int32_t id = table->NextId();
            const std::string shortName = Text(216) + std::to_string(id);
            auto role = std::make_unique<BPRole>(error, id, shortName, std::string());
            if (error.size() > 64 || table->FindClash(role.get()) != 0 ||
                dataitem::CheckNameText(shortName) != 0) {
                VString refusal;
                refusal.Format(
                    "Role with long name '%s' and default short name '%s' \ncannot be added to "
                    "Business Process Role Table.\n%s",
                    error.c_str(), shortName.c_str(),
                    error.size() > 64 ? "Please enter no more than 64 characters."
                                      : "This name duplicates role name");
                Error(refusal.GetText());
                gaveUp = true;
                result = false;
                break;
            }
            // The table takes over the role here, so the next parse finds the name and moves on to
            // the following unknown entry.
            table->Add(role.release());
            continue;
        }
        // The unknown entry leaves the list, as a whole entry.
        size_t start = 0, end = 0;
        if (!dataitem::FindListEntry(text, error, start, end)) {
            Error("The role '" + error + "' cannot be found in the list to remove it.");
            gaveUp = true;
            result = false;
            break;
        }
        text = dataitem::CutListEntry(text, start, end);
    }
    if (gaveUp) result = false;
    m_rowsChanged = true;
    SetModified();
    if (!gaveUp) {
        // The cell is rebuilt from the roles themselves, so a short name typed by the user is
        // replaced by the name JoinNames gives. An empty list becomes the "Anyone" entry.
        RoleSet parsed(table);
        std::vector<int32_t> indices;
        std::string ignored;
        // Entries may name a role by its short name: the parser finds both.
        if (!text.empty() && table->ParseRoleList(text.c_str(), indices, ignored) != 0)
            for (int32_t index : indices)
                if (index >= 0) parsed.AddRole(table->GetAt(index));
        text = parsed.GetCount() > 0 && !text.empty() ? parsed.JoinNames() : anyone;
        m_list.SetCellText(kColValue, row, text.c_str());
        if (text == anyone) {
            item->GetRoles().RemoveAll();
            item->EnsureAnyoneRole();
            item->SetInitRole(nullptr);
        } else if (item->GetRoles().GetCount() == 0) {
            // Roles are taken from the cell only while the item has none; an item that still holds
            // roles keeps them and its initial role. The first role becomes the initial one, and
            // participants are asked only in this case.
            item->GetRoles().AddAll(parsed);
            item->SetInitRole(item->GetRoles().GetAt(0));
            OfferRolesToParticipants(m_shownWorkflow, item);
        }
    } else {
        m_list.SetCellText(kColValue, row, text.c_str());
    }
    return result;
}

// Goes through the three participants of every workflow in the process and asks about each one
// that takes its identity from the item and lacks some of its roles. Participants whose allowed
// roles already cover the item's are skipped without a question. A null workflow stands for the
// process's own table.
void DataView::OfferRolesToParticipants(WfWorkflow* workflow, BoundData* item) {
    if (m_process == nullptr || item == nullptr) return;
    const std::string anyone = Text(11200);
    for (int32_t c = 0; c < m_process->GetComponentCount(); ++c) {
        auto* owner = dynamic_cast<WfWorkflow*>(m_process->GetComponentAt(c));
        if (owner == nullptr) continue;
        Participant* parts[] = {&owner->GetCustomer(), &owner->GetPerformer(),
                                &owner->GetObservers()};
        const int titles[] = {8301, 8302, 8303};
        for (int p = 0; p < 3; ++p) {
            Participant& part = *parts[p];
            RoleSet& allowed = part.GetAllowedRoles();
            if (!part.UsesDataItem(workflow, item) || item->GetRoles().IsSubsetOf(allowed))
                continue;
            VString name;
            owner->GetDisplayName(name, 1);
            const std::string title = Text(titles[p]);
            VString question;
            question.Format(Text(7217).c_str(), name.GetText(), title.c_str(), title.c_str());
            if (pf::MessageBox(this, question.GetText(), Text(7008),
                               pf::kMbYesNo | pf::kMbIconQuestion) != pf::IDYES)
                continue;
            // "Anyone" must not stand beside named roles, so it is removed when it is the only
            // entry. Allowed roles of just "Anyone" and an item with Clerk and Manager give Clerk
            // and Manager.
            if (allowed.GetCount() == 1 && allowed.NameAt(0) == anyone) allowed.RemoveAll();
            allowed.AddAll(item->GetRoles());
        }
    }
}
