/*
 * Turns each engine message into a heap entry the list owns, storing a null text as empty.
 */
#include "script/ScriptErrors.h"

QUARVIN_IMPLEMENT_CLASS(ScriptErrors, VOrdCollect)

void ScriptErrors::Add(int32_t kind, int32_t line, int32_t code, const char* text) {
    auto* entry = new ScriptError;
    entry->kind = kind;
    entry->line = line;
    entry->code = code;
    entry->text.Assign(text != nullptr ? text : "");
    // Qualified, because the four-argument Add hides the inherited one.
    VOrdCollect::Add(entry);
}

ScriptError* ScriptErrors::GetAt(int32_t index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return At(index);
}
