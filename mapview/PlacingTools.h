#pragma once
// The placing tools: a press where nothing lies makes a new node there (the
// model object added to the process under the next free identifier, its
// shape added to the view), moves it at least 2 units inside the map and
// records its creation, labels included, as one undo step; the pointer
// tool's press then selects it and lets it be dragged at once, without a
// move of its own to undo. A press on a shape acts as the pointer's.
#include <cstdint>
#include <memory>

#include "mapview/MapTool.h"

class WfBusProcess;
class WfComponent;

class PlacingTool : public MapTool {
public:
    static constexpr int32_t kCreateUndo = 5615;

    PlacingTool(MapView* view, int32_t cursorId);

    MapShape* FindShape(VLocation& point, int32_t part, const MapShape* skip,
                        bool anchorsOnly) override;

protected:
    // The new model object; null when none can be made.
    virtual std::unique_ptr<WfComponent> MakeModel() = 0;
    // Nothing placed (a text tool with texts hidden): the press acts as one
    // on empty map.
    virtual bool MayPlace() { return true; }
    // The new shape of the model; the view's own by default.
    virtual std::unique_ptr<MapShape> MakeShape(WfComponent* model);
    // What follows the placing of the new shape, before its undo is
    // recorded.
    virtual void AfterPlacing(MapShape* shape) { (void)shape; }
    // The new node taken away again: the process's modified flag goes back
    // to what it was before the press.
    void RestoreModified(WfBusProcess* process) const;

    int32_t m_modifiedBefore = 0;
};

// A workflow loop (cursor 140).
class LoopTool : public PlacingTool {
public:
    explicit LoopTool(MapView* view) : PlacingTool(view, 140) {}

protected:
    std::unique_ptr<WfComponent> MakeModel() override;
    void AfterPlacing(MapShape* shape) override;
};

// A process component (cursor 213): the component at the index of the
// application's list; a node embedding the component's library when it has
// one (icon 2), else an external-function node (icon 0).
class IconTool : public PlacingTool {
public:
    IconTool(MapView* view, int32_t index) : PlacingTool(view, 213), m_index(index) {}
    int32_t GetIndex() const { return m_index; }

protected:
    std::unique_ptr<WfComponent> MakeModel() override;
    std::unique_ptr<MapShape> MakeShape(WfComponent* model) override;
    void AfterPlacing(MapShape* shape) override;

private:
    int32_t m_index = 0;
};

// A conditional (cursor 139).
class DiamondTool : public PlacingTool {
public:
    explicit DiamondTool(MapView* view) : PlacingTool(view, 139) {}

protected:
    std::unique_ptr<WfComponent> MakeModel() override;
};

// A rendezvous (cursor 268).
class RendezvousTool : public PlacingTool {
public:
    explicit RendezvousTool(MapView* view) : PlacingTool(view, 268) {}

protected:
    std::unique_ptr<WfComponent> MakeModel() override;
};

// A splitter (cursor 269).
class SplitterTool : public PlacingTool {
public:
    explicit SplitterTool(MapView* view) : PlacingTool(view, 269) {}

protected:
    std::unique_ptr<WfComponent> MakeModel() override;
};

// An annotated text (cursor 143): after the release its "Annotated Text"
// sheet opens; cancelling it takes the new text away again and leaves no
// undo entry, and the map's modified flag as it was.
class TextTool : public PlacingTool {
public:
    explicit TextTool(MapView* view) : PlacingTool(view, 143) {}

    bool OnButtonUp(int32_t x, int32_t y, unsigned keys, bool revert) override;

protected:
    std::unique_ptr<WfComponent> MakeModel() override;
    bool MayPlace() override;
    void AfterPlacing(MapShape* shape) override;

private:
    int32_t m_createdText = 0;
    MapShape* m_newText = nullptr;
};
