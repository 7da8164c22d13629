#pragma once
// The undo operations of a document. Each code is also the string-table id
// of the text the Undo menu item shows while the operation is the one to
// undo. The kind says how a page records the operation with the undo
// manager.
#include <cstdint>

namespace undo {

enum Operation : int32_t {
    kDelete = 5600,
    kCut = 5605,
    kPaste = 5610,
    kCreate = 5615,
    kMove = 5620,
    kFontChangeUnused = 5625,  // no page records it
    kFontChange = 5630,
    kResize = 5635,
    kRelink = 5640,
    kLinkResize = 5645,
    kLinkStyle = 5646,
    kGroup = 5647,
    kUngroup = 5648,
    kSelect = 5650,       // no page records it
    kZoom = 5651,         // no page records it
    kCollapse = 5652,     // no page records it
    kExpand = 5653,       // no page records it
    kNothingText = 5654,  // menu text with nothing to undo
    kRedoText = 5655,     // menu text after an undo
    kDataDelete = 5656,
    kDataCut = 5657,
    kDataPaste = 5658,
    kFormsDelete = 5659,
    kFormsCut = 5660,
    kFormsPaste = 5661,
    kFormsEditable = 5662,
    kFormsMustFill = 5663,
    kFormsReadOnly = 5664,
    kFormsInherited = 5665,
    kFormsHide = 5666,
    kSettingsProtocolPaste = 5667,
    kSettingsNamesPaste = 5668,
    kDataRemove = 5669,
    // Shows the text of kFontChange; no page records it.
    kFontChangeAlias = 10000,
};

enum class Kind {
    kNone,           // not recorded, or only a menu text
    kBracketed,      // shapes recorded between Begin and End of the operation
    kWhole,          // one shape, recorded as an operation of its own
    kDataEdit,       // the data view's marker, ending a pending operation
    kFormsEdit,      // the forms view's marker, an operation of its own
    kSettingsPaste,  // the settings view's marker, an operation of its own
};

// The kind of an operation code; kNone for a code no page records.
constexpr Kind KindOf(int32_t operation) {
    switch (operation) {
        case kDelete:
        case kCut:
        case kPaste:
        case kCreate:
        case kMove:
        case kFontChange:
        case kUngroup:
            return Kind::kBracketed;
        case kResize:
        case kRelink:
        case kLinkResize:
        case kLinkStyle:
        case kGroup:
            return Kind::kWhole;
        case kDataDelete:
        case kDataCut:
        case kDataPaste:
        case kDataRemove:
            return Kind::kDataEdit;
        case kSettingsProtocolPaste:
        case kSettingsNamesPaste:
            return Kind::kSettingsPaste;
        default:
            return operation >= kFormsDelete && operation <= kFormsHide ? Kind::kFormsEdit
                                                                        : Kind::kNone;
    }
}

// The string id of the operation's Undo menu text.
constexpr int32_t TextIdOf(int32_t operation) {
    return operation == kFontChangeAlias ? kFontChange : operation;
}

// The tag of every item of an undo snapshot.
inline constexpr int32_t kSnapshotTag = 300;
// The markers of the pages that keep their undo data themselves.
inline constexpr int32_t kFormsOrSettingsMarker = 1;
inline constexpr int32_t kDataMarker = 2;

}  // namespace undo
