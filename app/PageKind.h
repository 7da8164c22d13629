#pragma once
// The kind of a document page: it chooses the menu of the child frame and
// the toolbar the main frame shows while the page is the active view.
namespace pf {
class View;
}

enum class PageKind { kNone = -1, kMap = 0, kData = 1, kScripts = 2, kProtocol = 3, kFields = 4 };

// The kind of a view (kNone for a view that is no page, or null).
PageKind KindOfPage(const pf::View* view);
