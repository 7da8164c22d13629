// The journey harness: runs the built program as a user starts it, on a
// virtual X display of its own with a fresh home folder, gives it mouse and
// key input at the X level, and takes screenshots. The journeys read what
// the program wrote with outside tools (poppler, libwmf) through RunTool.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace journey {

// A screenshot, 8-bit RGB, row by row.
struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;  // width * height * 3
  struct Px {
    int r, g, b;
  };
  Px At(int x, int y) const;
  // How many pixels of the rectangle (clipped to the image) satisfy pred.
  int Count(int x, int y, int w, int h, const std::function<bool(int, int, int)>& pred) const;
};

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// Where the tabs of the program's first window sit (1024 x 768 at the
// screen's top-left corner, the map window maximised in it): their row, and
// the middle of each.
constexpr int kTabY = 61;
constexpr int kMapTabX = 50, kDataTabX = 150, kScriptsTabX = 250, kProtocolTabX = 351,
              kFieldsTabX = 450;

// Runs a shell command and answers its standard output; the exit status
// goes to *exitStatus when given.
// How many pixels of the rectangle differ between the two pictures.
int Differences(const Image& a, const Image& b, const Rect& r);
std::string RunTool(const std::string& shellCommand, int* exitStatus = nullptr);
bool WaitForFile(const std::string& path, int timeoutMs = 10000);
std::string ReadFile(const std::string& path);
// The program folder of this build (the program, its libraries, and the
// benchmarks when they are built) and the journeys' fixture folder.
std::string BinDir();
std::string DataDir();

// One run of the built program on its own Xvfb display with a fresh HOME.
class Session {
 public:
  // Starts Xvfb (1280x1024x24) on a free display, makes a fresh empty HOME
  // (also the working folder; no Documents, no settings) under the build
  // tree's journey/<suite>.<test>/, starts the program with args and waits
  // until its main window is mapped (it sits at 0,0).
  explicit Session(std::vector<std::string> args = {});
  // With waitForMain false the program is started and not waited for (a
  // message box may come before its main window); WaitForMainWindow waits.
  Session(std::vector<std::string> args, bool waitForMain);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  const std::string& Home() const { return m_home; }
  const std::string& Dir() const { return m_dir; }
  const std::string& Display() const { return m_display; }  // ":N"

  // Starts the program again (same HOME and display) and waits for its
  // main window.
  void Start(std::vector<std::string> args = {});
  // Until the program's main window is mapped (adds a failure after 30 s).
  void WaitForMainWindow();
  bool Running();
  bool WaitForExit(int timeoutMs = 10000);  // true when the program ended
  int ExitStatus() const { return m_exitStatus; }
  void Kill();
  std::string Log();  // the program's stdout and stderr so far

  // A second run of the program beside the first, on the same display and
  // HOME, as a user who starts it twice (its output goes to program2.log);
  // not waited for. Input goes to the topmost window, whichever program's.
  void StartSecond(std::vector<std::string> args = {});
  bool SecondRunning();
  void KillSecond();
  std::string SecondLog();

  // Input at the X level, in screen coordinates.
  void Move(int x, int y);
  void Click(int x, int y, int button = 1);
  void DoubleClick(int x, int y);
  void Press(int x, int y, int button = 1);
  void Release(int x, int y, int button = 1);
  void Drag(int x1, int y1, int x2, int y2);  // press, move in steps, release
  void Wheel(int x, int y, int notches);      // > 0 scrolls down, < 0 up
  void Key(const std::string& keys);          // xdotool syntax: "ctrl+s", "Return"
  void Type(const std::string& text);
  // Waits ms, then until the program and the X server are idle (at most
  // ten seconds more): on a loaded machine a fixed pause is not enough.
  void Settle(int ms = 400);
  // Until the program's main thread and the X server have been waiting,
  // using next to no processor time, for a few looks in a row, or until
  // timeoutMs; true when they were idle.
  bool WaitIdle(int timeoutMs = 10000);

  // Top-level windows (main window, dialogs, message boxes) by title.
  bool WaitForWindow(const std::string& titlePart, int timeoutMs = 8000);
  bool WaitWindowGone(const std::string& titlePart, int timeoutMs = 8000);
  std::string ActiveWindowTitle();
  std::vector<std::string> WindowTitles();  // mapped top-level windows
  Rect WindowRect(const std::string& titlePart);

  // The text on the clipboard ("" when none within two seconds).
  std::string Clipboard();
  // The text of the message box that has the keys: its title, text and
  // buttons as the box copies them (Ctrl+C).
  std::string MessageText();

  // Writes <Dir()>/<name>.png and answers its pixels.
  Image Screenshot(const std::string& name);

  // Runs an X tool on this session's display ("xdotool ...").
  std::string X(const std::string& command, int* exitStatus = nullptr);

 private:
  void StartProgram(const std::vector<std::string>& args);
  int Launch(const std::vector<std::string>& args, const std::string& log);
  void FocusTopWindow();
  void Reap();
  struct Win {
    std::string id, title;
  };
  std::vector<Win> Windows();

  std::string m_dir, m_home, m_display;
  int m_xvfbPid = -1;
  int m_pid = -1;
  int m_secondPid = -1;
  int m_exitStatus = -1;
  int m_runs = 0;
};

}  // namespace journey
