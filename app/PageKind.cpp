/*
 * Tells which kind of page a view is by testing its runtime type against the page classes in turn.
 */
#include "app/PageKind.h"

#include "dataforms/DataView.h"
#include "dataforms/FormsView.h"
#include "mapview/MapView.h"
#include "protocol/SettingsView.h"
#include "script/views/ScriptView.h"

PageKind KindOfPage(const pf::View* view) {
    // A dynamic_cast of null yields null, so a null view fails each test and ends at kNone.
    if (dynamic_cast<const MapView*>(view) != nullptr) return PageKind::kMap;
    if (dynamic_cast<const DataView*>(view) != nullptr) return PageKind::kData;
    if (dynamic_cast<const ScriptView*>(view) != nullptr) return PageKind::kScripts;
    if (dynamic_cast<const SettingsView*>(view) != nullptr) return PageKind::kProtocol;
    if (dynamic_cast<const FormsView*>(view) != nullptr) return PageKind::kFields;
    return PageKind::kNone;
}
