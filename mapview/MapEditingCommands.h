/*
 * Compile-time numbers link menu items and message texts to code, and one function,
 * OnShapeCommand, takes such a command id together with the view it applies to. Its false result
 * tells the caller that the id was not one of the shape commands, so ids must stay distinct across
 * both command groups. The constants have internal linkage, so several sources can include them
 * without clashing definitions.
 */
#pragma once
// The command ids and message texts of the map view's editing commands, the
// map clipboard, the picture export and the shapes' popup commands
// (resources/mapediting.rc holds the texts).
#include <cstdint>

namespace pf {
// A forward declaration is enough here, because CmdUI is only passed by pointer.
class CmdUI;
}
class MapView;

namespace mapcmd {

// Edit and Map menu commands.
constexpr int kCmdUndo = 57643;
constexpr int kCmdCut = 57635;
constexpr int kCmdCopy = 57634;
constexpr int kCmdPaste = 57637;
constexpr int kCmdDelete = 32810;
constexpr int kCmdSelectAll = 57642;
constexpr int kCmdSelectObject = 32824;
constexpr int kCmdFont = 32826;
constexpr int kCmdGroup = 32938;
constexpr int kCmdUngroup = 32939;
// The values do not follow the order of the names: 32795 expands, 32796 expands all, but collapse
// all is 32832. Compare ids by name, not by range.
constexpr int kCmdCollapse = 32794;
constexpr int kCmdExpand = 32795;
constexpr int kCmdCollapseAll = 32832;
constexpr int kCmdExpandAll = 32796;
constexpr int kCmdExpandToWindow = 33040;
constexpr int kCmdProperties = 32822;
constexpr int kCmdExportMap = 32771;

// The shapes' popup commands.
constexpr int kCmdCancelMenu = 32873;
constexpr int kCmdToSquare = 32900;
constexpr int kCmdToStraight = 32901;
constexpr int kCmdToCurve = 32902;
constexpr int kCmdOriginLabel = 32903;
constexpr int kCmdTargetLabel = 32904;
constexpr int kCmdHideLabel = 32949;
constexpr int kCmdAny = 32933;
constexpr int kCmdAll = 32934;
constexpr int kCmdIconTitle = 33010;
constexpr int kCmdGroupTitle = 33009;
constexpr int kCmdShowAllLabels = 32966;
constexpr int kCmdHideAllLabels = 32967;
// Separate from kCmdExpand (32795), so a handler can tell the popup command from the menu one by
// id alone.
constexpr int kCmdGroupExpand = 32941;
constexpr int kCmdGroupCollapse = 32942;
constexpr int kCmdGroupToWindow = 33042;

// Messages.
constexpr int32_t kStrWarning = 8020;
constexpr int32_t kStrWarningCaption = 7008;
constexpr int32_t kStrDeleteWorkflow = 7013;
// The Links variant is often the plain id plus one, as 7013 and 7014, but this is no rule: 7017
// plus one is kStrDeleteText.
constexpr int32_t kStrDeleteWorkflowLinks = 7014;
constexpr int32_t kStrDeleteConditional = 7015;
constexpr int32_t kStrDeleteConditionalLinks = 7016;
constexpr int32_t kStrDeleteLink = 7017;
constexpr int32_t kStrDeleteText = 7018;
constexpr int32_t kStrDeleteComponent = 7019;
constexpr int32_t kStrDeleteSeveral = 7021;
constexpr int32_t kStrDeleteLinkElse = 7027;
constexpr int32_t kStrDataInUse = 7028;
constexpr int32_t kStrDeleteRendezvous = 7035;
constexpr int32_t kStrDeleteRendezvousLinks = 7036;
constexpr int32_t kStrDeleteSplitter = 7037;
constexpr int32_t kStrDeleteSplitterLinks = 7038;
constexpr int32_t kStrDeleteGroup = 7045;
constexpr int32_t kStrDeleteGroupLinks = 7046;
constexpr int32_t kStrDeleteComponentAlone = 7410;
constexpr int32_t kStrDeleteComponentLinks = 7411;
constexpr int32_t kStrGroupOpenInWindow = 399;
constexpr int32_t kStrNotPasteable = 8040;
constexpr int32_t kStrRenamed = 8045;
constexpr int32_t kStrStraysDropped = 8046;
constexpr int32_t kStrDamagedBlock = 8047;

// Font size limits in points, not message ids like the constants above.
constexpr int32_t kMinFontPoints = 4;
constexpr int32_t kMaxFontPoints = 72;

// The shapes' popup commands (MapShapeCommands.cpp); false for any other id.
bool OnShapeCommand(MapView& view, int id, pf::CmdUI* ui);

}  // namespace mapcmd
