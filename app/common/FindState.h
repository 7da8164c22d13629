#pragma once
// What the searching views of the program share: the data, scripts,
// protocol and form fields pages of every open map search with one find
// text, one replace text and one set of options, so a text looked for on
// one page is offered again by the Find dialog of any other. The program
// owns the one state and hands it to every page it makes; a page made on
// its own (as in a test) keeps one of its own.
#include <string>

struct FindState {
    std::string findText;     // the last text searched for
    std::string replaceText;  // the last replacement
    bool matchCase = false;
    // The dialogs search forward only; the flag is kept for what they read.
    bool searchDown = true;
    // The last dialog opened was a Find (not a Replace) dialog: it names
    // the "Finished searching" box, also after the dialog has closed.
    bool findOnly = true;
};
