#pragma once
// The program's branding texts, for the About box and the splash screen.
// Each call answers a zero-terminated Windows-1252 text that lives as long
// as the program; the credits and the notices are lines separated by line
// feeds. In the credits a line starting with a blank is a name, any other
// line a heading.

extern "C" {
const char* GetKRLTitle();
const char* GetKRLVersion();
// May be empty.
const char* GetKRLBuild();
const char* GetKRLCredits();
const char* GetKRLTrademarks();
const char* GetKRLNotices();
}
