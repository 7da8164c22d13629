#pragma once
// The program's entry points for the libraries it loads
// (GetMainInterface, GetBusProcess, GetAllBusProcess of
// platform/InterfaceAbi.h). They are plain exported functions, so they can
// only find the model through the one place this file keeps: the
// application makes an InterfaceExports over its model at start and
// destroys it at the end; without one the open processes are none. This is
// the program's only such place: outside libraries call by name, not
// through anything handed to them.

class WfAppModel;

class InterfaceExports {
public:
    explicit InterfaceExports(WfAppModel* model);
    ~InterfaceExports();
    InterfaceExports(const InterfaceExports&) = delete;
    InterfaceExports& operator=(const InterfaceExports&) = delete;

    // The model the entry points read now, or null.
    static WfAppModel* Current();

private:
    WfAppModel* m_previous;
};
